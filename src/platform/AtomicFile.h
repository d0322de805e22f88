#pragma once

// A file written piece by piece under a temporary name beside its target and renamed into
// place only when every byte is out, so an interrupted write leaves the old file (or none)
// as it was. The new file gets the ordinary permissions the user's umask gives, whatever
// the old file had.

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit put it in place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `target`; false when that is not possible.
    bool Open(const std::string& target);
    // Appends bytes; false (and every later Write and Commit false) when writing failed.
    bool Write(const uint8_t* bytes, size_t count);
    // Closes the file and renames it over the target.
    bool Commit();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// The permissions of a newly created ordinary file under the current umask.
unsigned OrdinaryFileMode();

}  // namespace koprana

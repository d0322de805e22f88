#pragma once

// The handles of ZIP archives: one kind for an archive being read (the unzip layer) and one
// for an archive being written (the ZIP writer). Both sides keep the result of their last
// operation in one global.

#include <cstdint>

namespace koprana {

enum ZipResult : int {
    kZipOk = 0,
    kZipNoFile = 512,              // a file could not be opened or created
    kZipWriteFailed = 1024,        // writing a file failed
    kZipNoExtraField = 1792,       // an entry's extra field cannot be located
    kZipExtraUnreadable = 2048,    // an entry's extra field cannot be read
    kZipBadArgument = 0x10000,     // no handle, a bad index, an empty name, no source
    kZipEarlierFailure = 0x40000,  // an earlier write to the archive failed
    kZipFinished = 0x50000,        // the archive was already finished
    kZipSizeMismatch = 0x60000,    // the bytes read differ from the file's size
    kZipWrongKind = 0x80000,       // a handle of the other kind
};

// The result of the last ZIP operation, reading or writing.
extern int LastZipResult;

class ZipHandle {
public:
    static constexpr int kReading = 1;
    static constexpr int kWriting = 2;

    explicit ZipHandle(int kind) : kind_(kind) {}
    virtual ~ZipHandle() = default;
    ZipHandle(const ZipHandle&) = delete;
    ZipHandle& operator=(const ZipHandle&) = delete;

    int Kind() const { return kind_; }

private:
    int kind_;
};

}  // namespace koprana

#pragma once

// The unzip layer of project archives and program updates: an archive opened for reading,
// its entries with sanitised names, attributes and times, and entries written out to files.
// Every call leaves its result in LastZipResult as well.

#include <cstdint>
#include <memory>
#include <string>

#include "project/ZipHandle.h"

namespace koprana {

// One entry as the unzip layer describes it. Times are Windows file times (100 ns steps
// since 1601-01-01, UTC).
struct ZipEntry {
    int32_t index = 0;        // for the query with index -1: the number of entries
    std::string name;         // sanitised: no drive, no leading separator, no "../" part
    uint32_t attributes = 0;  // read-only 0x01, hidden 0x02, system 0x04, folder 0x10, archive 0x20
    uint64_t lastAccess = 0, creation = 0, lastWrite = 0;
    uint64_t compressedSize = 0, uncompressedSize = 0;
};

// Result of UnzipItem when an entry's data cannot be read whole and intact.
constexpr int kZipDataUnreadable = 0x20000;

// Opens an archive for reading; nothing (result 512) when the file is no readable archive.
// The current directory at this moment is the base of relative targets.
std::unique_ptr<ZipHandle> OpenZip(const std::string& path);

// Fills `entry` for entry `index`; index -1 gives the number of entries in entry.index.
int GetZipItem(ZipHandle* handle, int index, ZipEntry& entry);

// Writes entry `index` to the file `target` (or makes the folder of a folder entry). The
// file appears only complete: it is written under a temporary name and renamed into place,
// with ordinary permissions and the entry's times.
int UnzipItem(ZipHandle* handle, int index, const std::string& target);

int CloseUnzip(std::unique_ptr<ZipHandle>& handle);

bool IsUnzipHandle(const ZipHandle* handle);

// The entry name with its drive, leading separators and "../" parts removed.
std::string SanitiseZipName(std::string name);

// The part of a name after its last "/" or "\"; empty for ".", ".." or a name that ends in a
// separator, which name no file.
std::string ZipBaseName(const std::string& name);

}  // namespace koprana

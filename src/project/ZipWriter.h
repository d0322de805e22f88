#pragma once

// Writing ZIP archives (PKWARE's APPNOTE format) with our own DEFLATE encoder: files are
// added one after the other and the central directory follows at the close. The archive
// grows in a temporary file beside the target and replaces the target only when it is
// complete; a failed or abandoned archive leaves the target as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "project/ZipHandle.h"

namespace koprana {

// Starts an archive at `path`. Nothing when the temporary file cannot be created (result
// 512). Dropping the handle without CloseZip removes the unfinished archive.
std::unique_ptr<ZipHandle> CreateZip(const std::string& path);

// Adds the file at `sourcePath` under `entryName` ("\" becomes "/"). Deflated, or stored
// when the name ends in an extension of an already packed format.
int ZipAdd(ZipHandle* handle, const std::string& entryName, const std::string& sourcePath);

// Writes the central directory, puts the archive in place and frees the handle.
int CloseZip(std::unique_ptr<ZipHandle>& handle);

// Whether an entry of that name is stored rather than deflated.
bool ZipStoresUnpacked(const std::string& entryName);

// Tests: writes to the archives created from now on fail once one would grow past `bytes`
// bytes; nothing (std::nullopt) restores normal writing.
void FailZipWritesPast(std::optional<uint64_t> bytes);

}  // namespace koprana

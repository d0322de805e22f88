#pragma once

#include <cstdint>
#include <string>

namespace koprana {

// File kinds of a transfer with the bus controller: where the local file lives.
//   reading (mode bit 0 clear): 0 the import folder, 1 its satellite folder, 2 its tmp folder;
//   writing (mode bit 0 set): 0 the data directory, 1 the satellite databases, 2 the project
//   file, 3 the project's LCN file.
namespace bcfile {
inline constexpr uint8_t kModeToBusController = 0x01;
inline constexpr int kPlain = 0, kDatabase = 1, kProject = 2, kLcn = 3;
}  // namespace bcfile

// Names on the bus controller are Windows-1252 bytes, as every text of the records; the
// local files carry the same names in UTF-8. Transfers take the bus controller's name and
// convert it where it meets the disk.

// The local file an export of `fileName` reads, by kind. Files of the data directory and the
// satellite databases are found ignoring case and keep the disk's spelling.
std::string BcExportPath(const std::string& fileName, int kind);

// Copies a file to or from the bus controller in blocks of 1017 bytes. Returns 0, 1 for a
// local file error (shown), or a BcLoginResult. A file read from the bus controller appears
// under its name only when it arrived whole.
int BcFileTransfer(const std::string& fileName, uint8_t mode, int kind, bool quiet);

// Fetches the list of active spare-card replacements (replace_status.txt) quietly into the
// import folder's tmp folder. Returns the result of the transfer.
int FetchReplaceStatus();
// Shows the fetched replacements and keeps the text in ReplacementText.
void EvaluateReplaceStatus();

// The local folder of files read from the bus controller.
std::string BcImportDir();

}  // namespace koprana

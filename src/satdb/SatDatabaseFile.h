#pragma once

// Reading and writing one satellite database file as a whole, into and from the two tables
// of a database editor, and the places where the databases live.

#include <string>
#include <string_view>

#include "satdb/SatRecords.h"

namespace koprana {

class Window;

enum SatFileMode { kSatFileRead = 0, kSatFileWrite = 1 };

enum SatFileResult {
    kSatFileOk = 0,           // read or written completely
    kSatFileCannotOpen = 1,   // reported: "Unable to open file!"
    kSatFileInvalid = 2,      // reported: "The SAT-File is invalid!"
    kSatFileWriteFailed = 3,  // reported: "Unable to open file!\n\n<path>\n\n"
};

// Reads (mode 0) or writes (mode 1) the database at `path`, whose last three characters are
// taken as "sat". Reading replaces both tables only when the whole file was read; on any
// fault both stay as they were. A reader learns through `cut` whether the file held more
// than the tables take (more than 120 programs or 150 packets, a text that its field cannot
// hold, or a record without a name, which would end its table): what fits was read, the
// records without a name left out. Writing goes to a temporary file that replaces the old
// one only when complete. Every fault is reported to the person, with `owner` as the parent
// of the message; the result says which.
int SatDatabaseFile(const std::string& path, AnalogSatTable& analog, Window* owner, int mode,
                    PacketTable& packets, bool* cut = nullptr);

// The bytes SatDatabaseFile writes for the two tables.
std::string SatFileBytes(const AnalogSatTable& analog, const PacketTable& packets);

// The folder of the databases: ProgramDir + "/Satelliten", or ProgramDir +
// "/BC_Import/Satelliten" for the imported set; each folder found ignoring case, and named
// as written here where it does not exist yet.
std::string SatFolder(bool imported);

// The file of the database named `name` (Windows-1252 bytes, as the records hold it) in that
// folder: "<name>.sat", found ignoring case where it exists.
std::string SatDatabasePath(bool imported, std::string_view name);
// The file name of a satellite's database, as SatDatabasePath looks for it.
std::string SatDatabaseFileName(std::string_view name);

// Whether `name` can name a database file: it must not hold a path separator or be "." or
// "..", which would name another folder.
bool SatNameUsable(std::string_view name);

}  // namespace koprana

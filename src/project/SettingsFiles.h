#pragma once

// The small settings files in ProgramDir: the PC settings file (interface and recent
// projects), the card setup file (offered card types, option byte, last project folder), the
// TV norm file and the norm's channel file. Missing files are not errors: the defaults stay
// and no message is shown. Names are found ignoring case.

#include <string>

namespace koprana {

inline constexpr const char* kPcSetupFile = "koprana_pc.cfg";
inline constexpr const char* kCardSetupFile = "Karten.cfg";
inline constexpr const char* kCardSetupFallbackFile = "tirvo.ini";
inline constexpr const char* kR6MarkerFile = "R6_vx12.dat";
inline constexpr const char* kTvNormFile = "NORM_TV.CFG";
inline constexpr const char* kDefaultTvNorm = "Norm B,G";

// Reads InterfaceName and the recent-project list. With keepInterface (the command line
// chose an interface) only the list is read. Returns 1, or 0 when the file is missing.
int ReadPcSetup(int keepInterface = 0);

// Writes the PC settings file; with moveToTop ProjectPath first becomes entry 1 of the list
// (an equal entry further down leaves its place, otherwise the tenth drops out). Returns 1
// when written, 0 when the file could not be written.
int WritePcSetup(int moveToTop);

// Sets the offered flags of the card-type table, CardSetupFlags, ProjectDir and the R6
// marker from the card setup file. Without a usable type list every type but 64 and 65 is
// offered.
void ReadCardSetup();

// TvNormName from the TV norm file, which holds it as the record does (Windows-1252);
// "Norm B,G" and 0 when the file is missing.
int ReadTvNorm();

// Reads the channel file of TvNormName ("<norm>.TVN", the name in UTF-8, found ignoring
// case) into the channel table and ChannelSpacing. Returns 1 when read, 0 when the file is
// missing (the table keeps its rows and count). The table's row count is then the number of
// lines read minus the last (free) one, never below 0.
int ReadChannelTable();

// With rereadNorm first ReadTvNorm; presets the spacing of "Norm B,G" (70, 3000, 80), then
// ReadChannelTable. Returns the channel table's row count.
int LoadTvNorm(int rereadNorm);
// Puts a norm name (cut to its field) in force as TvNormName.
void SetTvNormName(const std::string& name);

}  // namespace koprana

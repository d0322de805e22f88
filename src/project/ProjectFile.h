#pragma once

// The project file (".m24"): text section headers in square brackets, each followed by a
// fixed binary block of the project tables. The reader finds the sections by their headers,
// so it tolerates gaps, and it reads and converts the older formats. Spare-card replacement
// marks are taken off the card records around every save.

#include <optional>
#include <string>
#include <vector>

namespace koprana {

// Card types whose data area the file keeps ("-R", "-R_Tab").
bool HasCardDataSections(int type);
// Card types whose CAM information the file keeps ("-R_CAM_Info").
bool HasCamInfoSection(int type);
// Card types whose XML write document the file keeps ("-XML_Tab").
bool HasXmlSection(int type);

// The project's planned LCN table beside the project file: its path with the last three
// characters (the extension) replaced by "lcn"; empty for a path shorter than that.
std::string LcnFileOf(const std::string& projectPath);

// Writes the current project to ProjectPath, through a temporary file beside it. Returns
// 1, or 0 when the file could not be written completely (no message; the caller reports);
// the file on disk is then unchanged.
int WriteProjectFile();

// What the main frame needs to know after a read to update its windows.
struct ProjectReadOutcome {
    bool loaded = false;                      // the tables now hold the file's project
    bool deviceParametersIncomplete = false;  // offer to read all units' device parameters
    int shownUnit = -1;                       // unit index to mark as shown, -1 none
};

// Reads the project file at `path` into the tables (CMainFrame::ReadProjectFile wraps it
// and then updates its windows). The header, the format letter, the version and every
// section are checked before anything changes: a file that can't be opened, is not a
// supported project file, is damaged, or whose newer version the user declines to load
// leaves the project and ProjectPath as they were and returns 0 after its message. On
// success ProjectPath becomes `path` (with ".m24" for the older planning-unit files) and
// the result is 1.
int ReadProjectFile(const std::string& path, ProjectReadOutcome* outcome = nullptr);

// One line of the bus controller's replacement list (BC_Import/tmp/replace_status.txt in
// ProgramDir): the original card and the spare that replaced it, as project unit and slot.
struct ReplacementPair {
    int originalUnit, originalSlot, spareUnit, spareSlot;
};
// The list's lines that name cards of this project; nothing when there is no list.
std::optional<std::vector<ReplacementPair>> ReadReplacementList();

// Applies the spare-card replacement marks from the bus controller's replacement list;
// nothing happens without the list.
void ReadReplaceStatus();

// Takes the applied replacement marks off the card records again.
void UndoReplacementMarks();

// Whether the marks raised the level of this active spare by 3 (they do where the card it
// replaces was below 29); the transfer back to that card takes the 3 off only then.
bool SpareLevelRaised(int unit, int slot);

}  // namespace koprana

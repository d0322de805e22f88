#include "busctl/BcProjectCommands.h"

#include "busctl/ProjectExchange.h"
#include "comm/BcFileTransfer.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/CommandIds.h"
#include "satdb/LcnFile.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kNitCarriesLcn = 0x80;
constexpr uint8_t kFourthGeneration = 3;
const char* const kUpdated = "The project on the TQ 7 was updated successfully!";

bool FourthGeneration() {
    return Project().busController.Generation() == kFourthGeneration;
}

// Sends the project until it went over or the person gives up; true when it went over.
bool ExportWithRetry(BcFramePort& frame) {
    for (;;) {
        if (frame.ExportProject() == 0) return true;
        if (MessageBox(frame.Owner(), "The project was not transferred to the TQ7!", "Error!",
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return false;
    }
}

}  // namespace

void TransmitProjectToBc(BcFramePort& frame) {
    Window* owner = frame.Owner();
    if ((Settings().NitFlags() & kNitCarriesLcn) && LoadLcnTable() == 0) {
        MessageBox(owner,
                   "No valid LCN-Table found!\n\nUse the button 'LCN-Editing' in the dialog "
                   "'Network (NIT)'.",
                   "Information!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MessageBox(owner, "Replace project on TQ 7!", "Transmit project on TQ 7",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The bus controller gets the project as it stands on disk, so it is written first.
    if (!frame.SaveProject()) return;
    const BcAddressWatch address;
    if (ExportWithRetry(frame) && MessageBox(owner, std::string(kUpdated) + "\n\nLogout now?",
                                             "Information!", MB_YESNO | MB_ICONQUESTION) == IDYES)
        BcSocket().closed = 1;
    // An address the login took over came after the save: it still has to be saved.
    ProjectModified = address.Changed() ? 1 : 0;
}

void LogoutFromBc(BcFramePort& frame) {
    Window* owner = frame.Owner();
    if (FourthGeneration() && ProjectModified &&
        MessageBox(owner, "Save current data and transmit project on TQ 7?", "Programming of TQ 7!",
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // A project that could not be written keeps the link: nothing is given up.
        if (!frame.SaveProject()) return;
        const BcAddressWatch address;
        if (ExportWithRetry(frame))
            MessageBox(owner, kUpdated, "Information!", MB_OK | MB_ICONINFORMATION);
        ProjectModified = address.Changed() ? 1 : 0;
    }
    BcSocket().closed = 1;
}

void LoginToBc(BcFramePort& frame) {
    if (frame.Login() == 0)
        MessageBox(frame.Owner(), "Login successfully!", "Information", MB_OK | MB_ICONINFORMATION);
}

void ImportUnknownProjectFromBc(BcFramePort& frame) {
    if (!frame.StartNewProject()) return;
    // The login stores the address typed for it in the new, empty project; an import that
    // breaks off leaves that project as the new command made it, so that trying again does
    // not ask to save it.
    const int32_t modified = ProjectModified;
    if (frame.ImportProject() != 0) {
        ProjectModified = modified;
        return;
    }
    const int wasAvailable = ImportedDatabaseAvailable, wasActive = ImportedDatabaseActive;
    ImportedDatabaseAvailable = 1;
    ImportedDatabaseActive = 1;
    const std::string path = BcImportDir() + "/" + Cp1252ToUtf8(TheBcFileIndex().ProjectName());
    // A fetched project that does not open leaves the project it was to replace, which keeps
    // its own databases.
    if (!frame.OpenProject(path)) {
        ImportedDatabaseAvailable = wasAvailable;
        ImportedDatabaseActive = wasActive;
    }
    ReplacementMarksApplied = 0;
}

bool BcProjectCommandEnabled(int id, bool linkOpen) {
    const bool hasBc = Settings().HasBusController();
    switch (id) {
        case ID_BC_TRANSMIT_PROJECT: return FourthGeneration();
        case ID_BC_IMPORT_PROJECT: return true;
        case ID_BC_LOGIN: return hasBc && FourthGeneration() && !linkOpen;
        case ID_BC_LOGOUT: return linkOpen;
        default: return false;
    }
}

}  // namespace koprana

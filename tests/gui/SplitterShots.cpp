// Screenshot of the SAT IF splitter settings: two splitters, the shown one with its Y module
// and the monitoring of both inputs on.
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/SplitterTemplates.h"
#include "units/N455_KonfigurationDlg.h"

namespace koprana {

namespace {

// Captures the splitter dialog over two splitter records and a throwaway program folder. The
// folder and the records are filled before the dialog is constructed, and the callback then runs
// one timer tick by hand and writes the texts that a device would supply. SetInput stores the name
// and band letter of one input and leaves the other bytes of the entry alone.
void SetInput(SplitterRecord& r, int input, const char* name, char letter) {
    PutText(r.InputEntry(input) + SatInputEntry::kName, SatInputEntry::kNameWidth, name);
    r.InputEntry(input)[SatInputEntry::kBandLetter] = static_cast<uint8_t>(letter);
}

GuiShotRegistration splitterShot("units_splitter", [](CMainFrame& frame, const QString& folder) {
    QTemporaryDir data;
    // The subfolder must exist first, because opening an ofstream creates a file but no directory.
    // Each unnamed stream closes at once and leaves an empty file.
    QDir(data.path()).mkpath("Satelliten");
    for (const char* name : {"Astra19.sat", "Hotbird.sat", "Thor.sat"})
        std::ofstream(
            QDir(data.path()).filePath("Satelliten/" + QString::fromLatin1(name)).toStdString());
    const std::string savedDir = ProgramDir;
    ProgramDir = data.path().toStdString();

    Settings().SplitterCount() = 2;
    Settings().SetI32(ProjectSettings::kBusController, 1);
    SplitterRecord& first = Project().splitters[0];
    first.U8(SplitterRecord::kBusAddress) = 31;
    // Assigned rather than OR-ed, so this flag is the one left set.
    first.U8(SplitterRecord::kFlags) = SplitterRecord::kTwoInputs;
    SetInput(first, 0, "Astra19", 'h');
    SetInput(first, 1, "Hotbird", 'V');
    for (int input = 0; input < 2; ++input) {
        // Gives 4 for input 0 and 10 for input 1, so the two inputs can be told apart in the
        // picture.
        first.Setting(input, SplitterRecord::kAttenuator) = static_cast<uint8_t>(4 + 6 * input);
        first.Setting(input, SplitterRecord::kEqualiser) = 1;
        first.Setting(input, SplitterRecord::kMonitoring) = 1;
        first.Setting(input, SplitterRecord::kLowerThreshold) = 2;
        first.Setting(input, SplitterRecord::kHigherThreshold) = 16;
    }
    SplitterRecord& second = Project().splitters[1];
    second.U8(SplitterRecord::kBusAddress) = 32;
    SetInput(second, 0, "Thor", 'v');

    N455_KonfigurationDlg dlg;
    ShowAndShoot(dlg, frame, folder, "splitter_config", [&] {
        // Called directly, so the shot need not wait for a real timer. The texts follow it, so
        // nothing this tick writes can replace them.
        dlg.OnTimer(N455_KonfigurationDlg::kTimerId);
        // As a Program of the splitter leaves them.
        dlg.SetDlgItemText(IDC_SPL_VERSION, "Version: 01.05");
        dlg.SetDlgItemText(IDC_SPL_X_CURRENT, "0,45 A");
        dlg.SetDlgItemText(IDC_SPL_Y_CURRENT, "0,32 A");
    });
    // Restored before the temporary folder is deleted at the end of the scope.
    ProgramDir = savedDir;
});

}  // namespace

}  // namespace koprana

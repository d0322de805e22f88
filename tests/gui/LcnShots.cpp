// The LCN editor as the program fills it from the project's files, and its data input in
// both ID formats.
#include <QWidget>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/Windows1252.h"
#include "satdb/LcnDlg.h"
#include "satdb/LcnFile.h"
#include "satdb/LcnInputDlg.h"
#include "toolkit/Grid.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// Writes a program database and a planned table to disk, opens the LCN editor on them and then
// shoots the input dialog in both number formats. ShootEditor must call WriteFiles before it
// creates the editor, because the files are the only way the data gets there. HexIdDisplay is a
// global that both dialogs' pictures depend on, so it is set before each window and put back at
// the end.
const char* const kPrograms[] = {
    "Das Erste HD", "ZDF HD",       "arte HD",      "3sat HD",     "KiKA HD",
    "phoenix HD",   "BR Fernsehen", "hr-fernsehen", "MDR Sachsen", "NDR FS NDS",
    "rbb Berlin",   "SR Fernsehen", "SWR BW HD",    "WDR HD Köln", "ONE HD",
    "tagesschau24", "ZDFneo HD",    "ZDFinfo HD",   "Bayern 3",    "Deutschlandfunk",
    "NDR 2",        "WDR 2",        "SWR3",         "hr3",         "Radio Bremen TV",
    "ARD-alpha",    "DW English",   "Eurosport 1",  "n-tv",        "WELT"};

void WriteFiles() {
    std::vector<LcnFileRow> database, planned;
    int n = 0;
    for (const char* name : kPrograms) {
        LcnFileRow r;
        // Six programs share a stream, so the 30 names use the ids 1019 to 1023.
        r.transportStreamId = static_cast<uint16_t>(1019 + n / 6);
        r.originalNetworkId = 1;
        r.serviceId = static_cast<uint16_t>(28106 + n * 7);
        // Indexes 18 to 23 are the radio programs in the list. Of the others, each third one gets
        // type 1 and the rest type 2.
        r.type = n >= 18 && n < 24 ? 10 : (n % 3 ? 2 : 1);
        // The names are UTF-8 in this source, while the row holds Windows-1252, which matters for
        // the "ö" in "WDR HD Köln".
        r.name = Utf8ToCp1252(name);
        database.push_back(r);
        ++n;
    }
    for (int i = 0; i < 40; ++i) {
        // There are 40 rows for 30 programs, so row 30 starts again with the first program.
        LcnFileRow r = database[static_cast<size_t>(i) % database.size()];
        // Gives two blocks with a gap: rows 0 to 19 get 1 to 20, rows 20 to 39 get 101 to 120.
        r.first = static_cast<int16_t>(i < 20 ? i + 1 : i + 81);
        planned.push_back(r);
    }
    const std::string dbPath = JoinPath(ProgramDir, "Satelliten/lcn_database.dat");
    if (!WriteLcnDatabaseFile(dbPath, LcnDatabaseFileText(true, database)))
        Fail("LCN editor: database not written");
    if (!WritePlannedLcnFile(PlannedLcnPath(), PlannedLcnFileText(1, true, planned)))
        Fail("LCN editor: planned table not written");
}

void ShootInput(Window& owner, const QString& folder, bool hex) {
    HexIdDisplay = hex ? 1 : 0;
    LCN_InputDlg input;
    input.m_Title = "LCN-Selection: Edit program";
    input.m_Name = "WDR HD Köln";
    input.m_TypeIndex = 1;
    // Both formats show the same ids: 6DCA is 28106 and 044D is 1101.
    input.m_ServiceId = hex ? "6DCA" : "28106";
    input.m_TsId = hex ? "044D" : "1101";
    input.m_OnId = hex ? "0001" : "1";
    input.Create(&owner);
    if (QWidget* w = QtHost::WidgetOf(&input)) {
        Settle();
        SaveScreenshot(w, folder, hex ? "lcn_input_hex" : "lcn_input_dec");
    } else {
        Fail("LCN input: no window");
    }
    input.DestroyWindow();
}

void ShootEditor(Window& owner, const QString& folder) {
    const int hexBefore = HexIdDisplay;
    WriteFiles();
    HexIdDisplay = 0;
    LCN_Dlg editor;
    editor.Create(&owner);
    if (QWidget* w = QtHost::WidgetOf(&editor)) {
        editor.SelectionGrid().SetRow(4);
        editor.PlannedGrid().SetRow(3);
        Settle();
        const Grid& planned = editor.PlannedGrid();
        // The grid has three rows besides the entries, so 40 entries make 43 rows.
        GUI_EXPECT(planned.GetRows() - 3 == 40, "LCN editor: the planned table is read");
        GUI_EXPECT(!planned.RowIsVisible(planned.GetRows() - 1),
                   "LCN editor: the planned table is longer than its view");
        SaveScreenshot(w, folder, "lcn_editor");
    } else {
        Fail("LCN editor: no window");
    }
    editor.DestroyWindow();
    ShootInput(owner, folder, true);
    ShootInput(owner, folder, false);
    // ShootInput has overwritten the setting twice by now.
    HexIdDisplay = hexBefore;
}

GuiShotRegistration shots("lcn_editor", [](CMainFrame& frame, const QString& folder) {
    ShootEditor(frame, folder);
});

}  // namespace

}  // namespace koprana

// The main frame's own windows as the program fills them: "PC Options", the project overview
// and the frame with a unit shown.
#include <QAction>
#include <QDir>
#include <QToolBar>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "app/Projektuebersicht.h"
#include "app/Seri_Portdlg.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "resources/ShellDialogs.h"
#include "toolkit/Grid.h"
#include "toolkit/qt/QtFrameView.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// A base-unit window that opens nothing but lets the frame's commands run.
class ShotUnitWindow : public BaseUnitWindowPort {
public:
    bool Available() const override { return true; }
    // Follows Create and Destroy, so the frame sees the window come and go although nothing is
    // shown.
    bool Exists() const override { return open_; }
    void Create() override { open_ = true; }
    void Destroy() override { open_ = false; }

private:
    bool open_ = false;
};

// The port number is set before the dialog is created. With port 3 the dialog is expected to open
// with USB unchecked and the port list enabled, which is checked before the picture is taken.
void ShootPcOptions(CMainFrame& frame, const QString& folder) {
    Seri_Portdlg dialog;
    dialog.comPort = 3;
    dialog.Create(&frame);
    QWidget* w = QtHost::WidgetOf(&dialog);
    if (!w) {
        Fail("PC Options: no window");
        return;
    }
    Settle();
    GUI_EXPECT(!dialog.IsDlgButtonChecked(IDC_PCO_USB), "PC Options: USB clear");
    GUI_EXPECT(dialog.Ctrl<ComboBox>(IDC_PCO_COM_PORT).IsWindowEnabled(),
               "PC Options: the port list is enabled");
    SaveScreenshot(w, folder, QStringLiteral("pc_options"));
    dialog.DestroyWindow();
}

// A file that starts like a project file: its header with the site data.
void WriteSite(const std::string& dir, const char* file, const char* name, const char* street,
               const char* city, const char* ip) {
    ProjectSettings s{};
    s.SetUnitCount(2);
    s.SetText(ProjectSettings::kName1, 31, name);
    s.SetText(ProjectSettings::kName2, 31, "Technik");
    s.SetText(ProjectSettings::kStreet, 31, street);
    s.SetText(ProjectSettings::kCity, 31, city);
    // Sixteen bytes leave room for the longest dotted IPv4 address, 15 characters, and a
    // terminator.
    s.SetText(ProjectSettings::kBcIpAddress, 16, ip);
    // The record is appended with an explicit length, since as a C string it would end at its
    // first zero byte. The heading line is 14 characters plus CR and LF, so the record starts at
    // byte 16 of the file.
    const std::string text =
        "[Projektdaten]\r\n" + std::string(reinterpret_cast<const char*>(s.bytes), sizeof s.bytes);
    if (!WriteFileAtomically(dir + "/" + file,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        Fail(std::string("project overview: cannot write ") + file);
}

void ShootProjectOverview(const QString& folder) {
    const QString sites = folder + "/sites";
    // Files left by an earlier run would add rows to the overview and upset the row count checked
    // below.
    QDir(sites).removeRecursively();
    QDir().mkpath(sites);
    const std::string dir = sites.toStdString();
    const std::string savedDir = ProgramDir;
    WriteSite(dir, "Hotel Krone.m24", "Hotel Krone", "Bahnhofstr. 3", "Lindau", "192.168.1.20");
    WriteSite(dir, "Haus Seeblick.m24", "Haus Seeblick", "Uferweg 1", "Wasserburg", "10.0.0.7");
    // One site has no address, so the picture also shows an empty field.
    WriteSite(dir, "Schule Am Berg.m24", "Schule Am Berg", "Am Berg 12", "Kempten", "");
    ProgramDir = dir;

    ProjectOverviewWindow overview;
    overview.Create();
    // The overview has read the folder by the time Create returns, so the program folder can be
    // put back at once. Doing it here also covers the early return below.
    ProgramDir = savedDir;
    QWidget* w = QtHost::WidgetOf(&overview.Overview());
    if (!w) {
        Fail("project overview: no window");
        return;
    }
    Grid& grid = overview.Overview().Ctrl<Grid>(IDC_PO_GRID);
    // Four rows are the heading and one for each of the three files.
    GUI_EXPECT(grid.GetRows() == 4, "project overview: three project files");
    grid.UserMouseDown(2, 1);
    // The highlight may come only after the event loop has run, so this waits for the grey
    // background, up to the default limit of five seconds. The cell pointer is tested because
    // CellAt can return null.
    GUI_EXPECT(RunLoopUntil([&] {
                   const Grid::Cell* c = grid.CellAt(2, 1);
                   return c && c->back == RGB(208, 208, 208);
               }),
               "project overview: the pressed row is highlighted");
    Settle();
    SaveScreenshot(w, folder, QStringLiteral("project_overview"));
    overview.Destroy();
}

void ShootUnitShown(CMainFrame& frame, const QString& folder) {
    auto* view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) return;
    frame.SetWindows(std::make_unique<ShotUnitWindow>(), nullptr, nullptr, nullptr);
    GUI_EXPECT(Settings().UnitCount() == 3, "main frame: the project has three units");
    // The command table counts from 0: index 0 is unit 1 and index 1 is unit 2.
    frame.UserCommand(kDisplayUnitCommands[0]);
    frame.UserCommand(kDisplayUnitCommands[1]);
    Settle();
    for (QAction* a : view->Tools()->actions()) {
        const int id = a->data().toInt();
        for (int unit = 1; unit <= kDisplayUnitCount; ++unit) {
            // Tool buttons that belong to no unit match none of the commands and are passed over.
            // For the others, unit 2 must be enabled and checked, unit 3 enabled but unchecked,
            // and any higher unit disabled.
            if (kDisplayUnitCommands[unit - 1] != id) continue;
            const std::string what = "main frame: tool button of unit " + std::to_string(unit);
            GUI_EXPECT(a->isEnabled() == (unit <= 3), what + " enabling");
            GUI_EXPECT(a->isChecked() == (unit == 2), what + " check mark");
        }
    }
    SaveScreenshot(view, folder, QStringLiteral("main_frame_unit_2"));
    // Replaces the test's window with a plain port and then refreshes the commands, which would
    // otherwise still reflect the replaced window.
    frame.SetWindows(std::make_unique<BaseUnitWindowPort>(), nullptr, nullptr, nullptr);
    frame.UpdateCommandUI();
}

GuiShotRegistration shot("main_frame_commands", [](CMainFrame& frame, const QString& folder) {
    ShootPcOptions(frame, folder);
    ShootProjectOverview(folder);
    ShootUnitShown(frame, folder);
});

}  // namespace

}  // namespace koprana

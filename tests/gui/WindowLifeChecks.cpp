// What a person does to the program's windows with their title bars: the model must hear of
// it, or the program's commands act on a window state that is no longer there.
#include <QLineEdit>
#include <QString>
#include <memory>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/FernprogDlg.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// The remote-programming window minimised from its title bar: the frame's "Online connection
// via Modem" command brings it back, it does not close it (and lose the number typed into it).
GuiShotRegistration minimisedRemote("window_life_remote_minimised", [](CMainFrame& frame,
                                                                       const QString&) {
    const ProjectSettings saved = Settings();
    Settings().SetI32(ProjectSettings::kBusController, 1);
    auto owned = std::make_unique<RemoteProgrammingWindow>(&frame);
    RemoteProgrammingWindow& remote = *owned;
    frame.SetWindows(nullptr, nullptr, std::move(owned), nullptr);

    frame.UserCommand(ID_MODEM_ONLINE);
    FernprogDlg& dialog = remote.Dialog();
    QWidget* window = QtHost::WidgetOf(&dialog);
    if (!window) {
        Fail("remote window: not opened by the frame's command");
    } else {
        Settle();
        auto* number =
            qobject_cast<QLineEdit*>(ControlWidget(dialog, *dialog.GetDlgItem(IDC_RP_NUMBER)));
        if (number) {
            number->setFocus();
            TypeText(number, "0711");
        }
        window->showMinimized();  // the title bar's minimise button
        Settle();
        frame.UserCommand(ID_MODEM_ONLINE);
        Settle();
        GUI_EXPECT(dialog.HasHandle(),
                   "remote window minimised by the person: the frame's command closed it "
                   "instead of restoring it");
        QWidget* now = QtHost::WidgetOf(&dialog);
        GUI_EXPECT(now && now->isVisible() && !now->isMinimized(),
                   "remote window minimised by the person: the frame's command restores it");
        if (!dialog.HasHandle()) {
            frame.UserCommand(ID_MODEM_ONLINE);  // the person opens it again
            Settle();
            GUI_EXPECT(dialog.HasHandle() && dialog.GetDlgItemText(IDC_RP_NUMBER) == "0711",
                       "remote window minimised by the person: the typed call number is gone");
        }
    }
    if (dialog.HasHandle()) dialog.DestroyWindow();
    frame.SetWindows(nullptr, nullptr, std::make_unique<RemoteWindowPort>(), nullptr);
    Settings() = saved;
    Settle();
});

// The main frame set to its normal size by the person (the title bar's restore button) stays
// so when the program changes its title, as opening or saving a project does.
GuiShotRegistration restoredFrame("window_life_frame_restored", [](CMainFrame& frame,
                                                                   const QString&) {
    QWidget* view = QtHost::WidgetOf(&frame);
    if (!view) {
        Fail("main frame: no window");
        return;
    }
    view->showMaximized();
    Settle();
    view->showNormal();  // the title bar's restore button
    Settle();
    const std::string title = frame.GetWindowText();
    frame.SetWindowText(title + " - [ Hotel Krone.m24 ]");
    Settle();
    GUI_EXPECT(!view->isMaximized(),
               "main frame restored by the person: a new title maximises it again");
    frame.SetWindowText(title);
    Settle();
});

}  // namespace

}  // namespace koprana

// Starts the real Qt front end offscreen, opens the main window and every dialog template,
// writes a screenshot of each into the folder given as the first argument, and fails when a
// window renders blank or a labelled control is not visible.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <cstdio>
#include <map>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "comm/Trace.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "resources/Templates.h"
#include "toolkit/Dialog.h"
#include "toolkit/WinTypes.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtDialogView.h"
#include "toolkit/qt/QtFrameView.h"
#include "toolkit/qt/QtHost.h"
#include "toolkit/qt/QtWindowView.h"
#include "ui/ProjektdatenDlg.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

// Drives the program's windows one after another and turns what it finds into an exit code. main
// writes a three-unit project, creates the frame and hands it to the frame checks, the filled
// program windows, the registered shots and the dialog templates. CheckExit has to come last
// because it destroys the frame that the earlier steps use as owner. A failed check goes through
// Fail, which lets the run continue, and the shared counter behind Failures decides the result at
// the end. The helpers outside the unnamed namespaces also serve the files that register shots.
int& Failures() {
    static int failures = 0;
    return failures;
}

// Only reports and counts. A caller that can't go on after the failure has to return by itself.
void Fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++Failures();
}

// Handling one event often posts others, such as a layout request followed by a repaint, so one
// pass isn't enough. The fixed number of rounds keeps a repeating timer from holding the loop
// forever.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The condition is tested before the time, so one that already holds succeeds even with a limit of
// 0. The limit is looked at between passes only, so a slow handler can overrun it. A timeout
// returns false and isn't counted as a failure here.
bool RunLoopUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Gives null when the window has no Qt view or the view has no binding for the control.
// ExpectShown accepts that null and reports it.
QWidget* ControlWidget(const Window& window, const Control& c) {
    auto* view = dynamic_cast<QtWindowView*>(window.View());
    ControlBinding* b = view ? view->BindingOf(&c) : nullptr;
    return b ? b->Widget() : nullptr;
}

// sendEvent delivers straight to the widget and returns after it has handled the key, so the
// widget needs no focus and the events can live on the stack. For shortcuts use PressKey, which
// enters through the window.
void TypeKey(QWidget* w, int qtKey, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// activateWindow asks the window system, while setActiveWindow changes Qt's own state at once.
// Settle then delivers the activation and focus events that follow.
void ActivateWindowOf(QWidget* w) {
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    Settle();
}

// Qt's key codes for Latin letters are those of the capitals: "a" is sent as key 65 (Qt::Key_A)
// with the text "a". No Shift is sent for capitals.
void TypeText(QWidget* w, const QString& text) {
    for (QChar ch : text) TypeKey(w, ch.toUpper().unicode(), QString(ch));
}

// The key enters at the native window, so it passes Qt's shortcut handling before it reaches a
// widget. The argument must be a top-level widget already created, since windowHandle() is null
// otherwise.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QApplication::setActiveWindow(window);  // shortcuts work in the active window only
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void ShowAndShoot(Dialog& dialog, Window& owner, const QString& folder, const char* name) {
    dialog.Create(&owner);
    if (QWidget* w = QtHost::WidgetOf(&dialog)) {
        Settle();
        SaveScreenshot(w, folder, QString::fromLatin1(name));
    } else {
        Fail(std::string(name) + ": no window");
    }
    dialog.DestroyWindow();
}

namespace {

// Takes the picture of the message box that opens next and answers it with OK.
class NextBoxShooter : public Window {
public:
    QString folder, name;
    bool shot = false;

protected:
    // Ticks that come before a box is up return early and leave the timer running, so the next
    // tick looks again.
    void OnTimer(int id) override {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before Settle, which runs the event loop: another tick in there would enter this
        // method again for the same box.
        KillTimer(id);
        Settle();
        SaveScreenshot(box, folder, name);
        shot = true;
        // Ends the box's modal loop, which lets open() in ShootMessageBox return. The box must
        // therefore have an OK button.
        box->button(QMessageBox::Ok)->click();
    }
};

}  // namespace

// open() is expected to block in the box's own event loop, so the picture has to be taken from
// inside that loop. A hidden window with a timer does this.
void ShootMessageBox(const QString& folder, const QString& name,
                     const std::function<void()>& open) {
    NextBoxShooter shooter;
    shooter.folder = folder;
    shooter.name = name;
    shooter.Create();
    shooter.ShowWindow(SW_HIDE);
    // Has to run before open(), because nothing after that call is reached until the box is
    // closed.
    shooter.SetTimer(1, 20);
    open();
    if (!shooter.shot) Fail(name.toStdString() + ": no message box");
    shooter.DestroyWindow();
}

namespace {

std::string Name(const Control& c) {
    return "control " + std::to_string(c.Id()) + " \"" + c.Label() + "\"";
}

}  // namespace

// A window is blank when nearly every pixel has the background's colour.
bool LooksBlank(const QImage& image) {
    // Every second pixel in both directions is enough, which is a quarter of the image.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) ++counts[image.pixel(x, y)];
    int most = 0, total = 0;
    for (auto [rgb, n] : counts) {
        most = std::max(most, n);
        total += n;
    }
    // A 200 by 100 image gives 5000 samples and a limit of 4975, so 4976 samples of one colour
    // count as blank. Fewer than three colours is blank too, which also covers an empty image.
    return counts.size() < 3 || most > total * 995 / 1000;
}

// grab() renders the widget with its children into a pixmap, so it works for popups that were
// never shown. The result tells only whether the file was written.
bool SaveScreenshot(QWidget* w, const QString& folder, const QString& name) {
    QImage image = w->grab().toImage();
    GUI_EXPECT(!image.isNull(), name.toStdString() + ": nothing to grab");
    GUI_EXPECT(!LooksBlank(image), name.toStdString() + ": renders blank");
    bool saved = image.save(folder + "/" + name + ".png");
    GUI_EXPECT(saved, name.toStdString() + ": screenshot not written");
    return saved;
}

// `after` runs between Create and Settle, so its changes to the dialog are laid out and painted
// before the picture. It may be empty.
void ShowAndShoot(Dialog& dialog, Window& owner, const QString& folder, const QString& name,
                  const std::function<void()>& after) {
    dialog.Create(&owner);
    if (after) after();
    if (QWidget* w = QtHost::WidgetOf(&dialog)) {
        Settle();
        SaveScreenshot(w, folder, name);
    } else {
        Fail(name.toStdString() + ": no window");
    }
    dialog.DestroyWindow();
}

namespace {

// The widget lies inside the window, has room, and is shown.
void ExpectShown(QWidget* window, QWidget* w, const std::string& what) {
    if (!w) {
        Fail(what + ": no widget");
        return;
    }
    GUI_EXPECT(w->isVisible(), what + ": not visible");
    // Brings the widget's rectangle into the window's coordinates, which needs `w` to be a
    // descendant of `window`, however deeply nested.
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    GUI_EXPECT(r.width() > 4 && r.height() > 4, what + ": no room");
    GUI_EXPECT(window->rect().contains(r), what + ": outside its window");
    // A widget without a layout or a hint of its own reports a width of -1 and passes.
    GUI_EXPECT(w->width() >= w->minimumSizeHint().width(), what + ": squeezed");
}

// Some content so that lists, combo boxes and progress bars show what they look like.
void FillLists(Window& w) {
    for (Control* c : w.Controls()) {
        if (auto* bar = dynamic_cast<ProgressBar*>(c)) bar->SetPos(40);
        auto* list = dynamic_cast<ListControl*>(c);
        if (!list) continue;
        // The entries go in before the selection is set, because the indexes 0 and 1 below refer
        // to them.
        for (const char* item : {"ARD", "ZDF", "Eurosport", "Arte", "3sat"}) list->AddString(item);
        if (auto* combo = dynamic_cast<ComboBox*>(c)) combo->SetCurSel(0);
        if (auto* lb = dynamic_cast<ListBox*>(c)) lb->SetCurSel(1);
    }
    FillSecondSet(w);
}

// Builds a plain Dialog from the template, without the program's own dialog class, so the layout
// is checked apart from the code that fills it.
void CheckDialog(const DialogTemplate& t, Window* owner, const QString& folder) {
    Dialog dialog(t);
    dialog.Create(owner);
    FillLists(dialog);
    QWidget* window = QtHost::WidgetOf(&dialog);
    std::string name = "template " + std::to_string(t.id) + " \"" + t.caption + "\"";
    // The code finds a control by its id: of two controls with one id it reaches only one.
    std::map<int, int> uses;
    // Comparing with exactly 2 reports an id once, even if three controls share it. Controls with
    // id 0 may repeat.
    for (const auto& c : t.controls)
        if (c.id != 0 && ++uses[c.id] == 2)
            Fail(name + ": control id " + std::to_string(c.id) + " is used twice");
    if (!window) {
        Fail(name + ": no window");
        return;
    }
    Settle();
    for (Control* c : dialog.Controls()) {
        // Hidden controls and those without text aren't measured.
        if (!c->IsWindowVisible()) continue;
        bool labelled = !c->Label().empty();
        if (!labelled) continue;
        ExpectShown(window, ControlWidget(dialog, *c), name + ", " + Name(*c));
        auto* view = dynamic_cast<QtDialogView*>(window);
        ControlBinding* b = view ? view->BindingOf(c) : nullptr;
        // Some controls have a separate label widget beside them. It can be cut off while the
        // control itself fits, so it is checked as well.
        if (b && b->Label()) ExpectShown(window, b->Label(), name + ", label of " + Name(*c));
    }
    SaveScreenshot(window, folder, QStringLiteral("template_%1").arg(t.id));
    dialog.DestroyWindow();
}

// Opens each popup of the menu bar as far as its entries go (a popup gets them when it first
// opens) and returns the entry with the text.
QAction* FindMenuAction(QtFrameView& view, const QString& text) {
    // The text must match exactly, including the "&" and the dots. The search stops at the first
    // hit and doesn't enter submenus.
    for (QAction* popup : view.menuBar()->actions())
        if (popup->menu()) {
            emit popup->menu()->aboutToShow();
            for (QAction* a : popup->menu()->actions())
                if (a->text() == text) return a;
        }
    return nullptr;
}

// Goes from the frame's size through panes and popups to prompts and the toolbar switch, and
// returns early where a missing object would be used next. It leaves the frame unmaximised with
// its toolbar visible, as the later pictures show it.
void CheckMainFrame(CMainFrame& frame, const QString& folder) {
    auto* view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) {
        Fail("main frame: no window");
        return;
    }
    Settle();
    // The frame opens maximised at the screen's width and its height less 80 pixels. The
    // offscreen platform maximises as a window manager would; the shots show the frame as a
    // desktop without one does.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    GUI_EXPECT(frame.IsZoomed() && view->isMaximized(), "main frame: opens maximised");
    // Clears only the maximised bit and keeps any other window state. A screen of 1024 by 768
    // should then give a frame of 1024 by 688.
    view->setWindowState(view->windowState() & ~Qt::WindowMaximized);
    Settle();
    GUI_EXPECT(view->pos() == QPoint(0, 0) &&
                   view->geometry().size() == QSize(screen.width(), screen.height() - 80),
               "main frame: screen width, screen height less 80");
    GUI_EXPECT(
        view->menuBar()->actions().size() == static_cast<qsizetype>(frame.GetMenu().Bar().size()),
        "main frame: menu bar entries");
    ExpectShown(view, view->Tools(), "main frame: toolbar");
    // These are the label widgets themselves, so panes[0] gives the current text after the hover
    // and the closing menu further down.
    const auto& panes = view->PaneLabels();
    GUI_EXPECT(panes.size() == 5, "main frame: five status panes");
    for (size_t i = 0; i < panes.size(); ++i) {
        std::string what = "main frame: status pane " + std::to_string(i);
        ExpectShown(view, panes[i], what);
        GUI_EXPECT(
            panes[i]->text().toStdString() == frame.GetStatusBar().PaneText(static_cast<int>(i)),
            what + " text");
    }
    SaveScreenshot(view, folder, QStringLiteral("main_frame"));
    int index = 0;
    for (QAction* popup : view->menuBar()->actions()) {
        // Counts entries without a popup too, so the number in the file name is the position in
        // the menu bar.
        ++index;
        if (popup->menu()) {
            // A popup gets its entries when it opens.
            emit popup->menu()->aboutToShow();
            GUI_EXPECT(!popup->menu()->actions().isEmpty(),
                       "main frame: an opened popup's entries");
            // The popup is never shown, so its style and the size for its new entries have to be
            // applied by hand before the grab.
            popup->menu()->ensurePolished();
            popup->menu()->adjustSize();
            SaveScreenshot(popup->menu(), folder, QStringLiteral("main_menu_%1").arg(index));
        }
    }

    // Highlighting a menu entry shows its prompt; closing the menu shows "Ready" again.
    QAction* newAction = FindMenuAction(*view, "&New...");
    QAction* exitAction = FindMenuAction(*view, "&Exit");
    if (!newAction || !exitAction) {
        Fail("main frame: New and Exit in the menu");
        return;
    }
    QAction* printAction = FindMenuAction(*view, "&Print...");
    QAction* networkAction = FindMenuAction(*view, "&Network  (NIT)");
    QAction* spareAction = nullptr;  // a command of the menu bar itself
    // FindMenuAction looks inside popups only, so an entry of the bar itself needs its own search.
    for (QAction* a : view->menuBar()->actions())
        if (a->text() == "&Spare equipment") spareAction = a;
    GUI_EXPECT(newAction->isEnabled() && exitAction->isEnabled() && printAction &&
                   printAction->isEnabled() && networkAction && networkAction->isEnabled() &&
                   spareAction && spareAction->isEnabled(),
               "main frame: only commands that exist are enabled");
    // Emits the hovered signal directly, without a mouse, so the prompt can be read on the next
    // line.
    newAction->hover();
    GUI_EXPECT(panes[0]->text() == "Create a new configuration file.",
               "main frame: a highlighted entry's prompt");
    emit view->menuBar()->actions().front()->menu()->aboutToHide();
    GUI_EXPECT(panes[0]->text() == "Ready", "main frame: \"Ready\" when the menu closes");

    // "&Symbol bar" switches the toolbar off and takes its check mark away.
    QAction* symbolBar = FindMenuAction(*view, "&Symbol bar");
    if (!symbolBar) {
        Fail("main frame: no symbol bar entry");
        return;
    }
    GUI_EXPECT(symbolBar->isChecked(), "main frame: the symbol bar entry is checked");
    // Runs the command as a click would. The second trigger below is needed to bring the toolbar
    // back for the later shots.
    symbolBar->trigger();
    GUI_EXPECT(!view->Tools()->isVisible() && !symbolBar->isChecked(),
               "main frame: the symbol bar entry hides the toolbar");
    symbolBar->trigger();
    GUI_EXPECT(view->Tools()->isVisible() && symbolBar->isChecked(),
               "main frame: the symbol bar entry shows the toolbar again");
}

// The main frame drawing the telegram trace, and the project data and text input dialogs
// as the program fills them.
void CheckProgramWindows(CMainFrame& frame, const QString& folder) {
    // No failure is counted here, since CheckMainFrame has already reported a missing window.
    auto* view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) return;
    TraceMode = 1;
    // The lines pair up by position: the second telegram is the one without an answer, between two
    // that got one.
    SentTraceLines = {"-> 55 AA 03 01 E6 15 FF", "-> 55 AA 03 02 E6 14 FF",
                      "-> 55 AA 03 03 E6 13 FF"};
    ReplyTraceLines = {"<- AA 55 05 01 E6 00 12 34 5C", "<- No answer from device!",
                       "<- AA 55 05 03 E6 00 12 34 5A"};
    frame.Invalidate();
    Settle();
    SaveScreenshot(view, folder, QStringLiteral("main_frame_trace"));
    frame.UserKey(VK_F6, 0);
    Settle();

    ProjektdatenDlg projectData(&frame);
    ShowAndShoot(projectData, frame, folder, QStringLiteral("project_data"));
    TexteingabeDlg input;
    // Set before ShowAndShoot creates the window, so the dialog has its texts when it opens.
    input.m_Prompt = "Please enter the name of the satellite:";
    input.m_Text = "Astra 19.2E";
    ShowAndShoot(input, frame, folder, QStringLiteral("text_input"));
}

// Exit closes the frame and its window.
void CheckExit(CMainFrame& frame) {
    // The QPointer turns null if the view is deleted, so the last check can accept either a
    // deleted or a hidden window without touching freed memory.
    QPointer<QtFrameView> view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) return;
    // If the entry is missing nothing is triggered, and the handle check below then fails.
    if (QAction* exit = FindMenuAction(*view, "&Exit")) exit->trigger();
    GUI_EXPECT(!frame.HasHandle(), "main frame: Exit destroys the frame");
    Settle();
    GUI_EXPECT(!view || !view->isVisible(), "main frame: Exit closes its window");
}

}  // namespace

}  // namespace koprana

int main(int argc, char** argv) {
    using namespace koprana;
    // Exit code 2 means the test couldn't start, 1 that checks failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_smoke <screenshot folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Windows open and close throughout the run, and closing the last visible one would otherwise
    // ask the application to quit.
    app.setQuitOnLastWindowClosed(false);
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }
    // Declared after the application and before the frame, so the host is in place before the
    // first window and outlives the frame.
    QtHost host;
    ScopedHost installed(host);

    // The program starts in a data folder of its own with a project of three units.
    const QString data = folder + "/data";
    // Removes what an earlier run left, so its files can't influence this one. The folder itself
    // goes too and is created again next.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    const std::string project = (data + "/Hotel Krone.m24").toStdString();
    // WriteProjectFile takes no arguments, so the settings and ProjectPath have to be in place
    // before it is called.
    Settings().SetUnitCount(3);
    Settings().SetText(ProjectSettings::kName1, 31, "Hotel Krone");
    ProjectPath = project;
    if (!WriteProjectFile()) Fail("project file not written");
    CMainFrame frame(StartupEnvironment{data.toStdString(), data.toStdString(), {project}});
    frame.Create();
    CheckMainFrame(frame, folder);
    CheckProgramWindows(frame, folder);
    RunRegisteredShots(frame, folder);
    for (const DialogTemplate* t : AllTemplates()) CheckDialog(*t, &frame, folder);
    RunHostChecks(folder);
    RunSecondSetChecks(folder);
    CheckExit(frame);

    if (Failures() != 0) {
        std::fprintf(stderr, "%d check(s) failed\n", Failures());
        return 1;
    }
    std::printf("GUI smoke test passed; screenshots in %s\n", argv[1]);
    return 0;
}

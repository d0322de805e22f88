#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

namespace koprana {

class Control;
class Dialog;
class Window;

// Small helpers shared by the GUI smoke test's parts. Failures are printed and counted.
int& Failures();
void Fail(const std::string& what);
#define GUI_EXPECT(cond, what)              \
    do {                                    \
        if (!(cond)) ::koprana::Fail(what); \
    } while (0)

// Lets Qt lay out and paint what is pending (the real event loop, briefly).
void Settle();
// Runs the event loop until `done` holds, at most `limitMs` milliseconds of loop time.
bool RunLoopUntil(const std::function<bool()>& done, int limitMs = 5000);

// The widget that shows a control of a window (nullptr when none).
QWidget* ControlWidget(const Window& window, const Control& c);
// Makes the window holding a widget the active one (shortcuts, mnemonics and the focus work
// in the active window only) and lets Qt settle.
void ActivateWindowOf(QWidget* w);
// Sends a key press and release to a widget, as typing would.
void TypeKey(QWidget* w, int qtKey, const QString& text = {});
void TypeText(QWidget* w, const QString& text);
// Presses a key in a top-level window through the window system, as a person does: a
// window that a modal dialog holds never sees it.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Whether nearly every pixel of an image has one colour.
bool LooksBlank(const QImage& image);
// Writes a window's screenshot as <folder>/<name>.png; fails when it renders blank.
bool SaveScreenshot(QWidget* w, const QString& folder, const QString& name);
// Opens a dialog of the program modeless over `owner`, lets `after` work on it as the
// program would, takes its picture as <folder>/<name>.png and closes it again.
void ShowAndShoot(Dialog& dialog, Window& owner, const QString& folder, const QString& name,
                  const std::function<void()>& after = {});

// Runs `open`, takes the picture of the message box it shows as <folder>/<name>.png and
// answers it with OK; fails when no message box opened.
void ShootMessageBox(const QString& folder, const QString& name, const std::function<void()>& open);

// Opens a dialog of the program modeless, takes its picture as <name>.png and closes it.
void ShowAndShoot(Dialog& dialog, Window& owner, const QString& folder, const char* name);

// The checks on the real host's behaviour; run once the main frame exists.
void RunHostChecks(const QString& folder);
// Sample content for trees, report lists, grids, tabs, spins, sliders, drawing areas and
// colour labels, so that screenshots show what they look like.
void FillSecondSet(Window& w);
// Property sheets, the second set's controls through their widgets, modeless windows and
// printing.
void RunSecondSetChecks(const QString& folder);

}  // namespace koprana

// The real host's promises: typing obeys the model's rules, program changes reach the
// widgets without coming back as user actions, and timers and posted messages are delivered
// by Qt's loops (the top-level one, a modal dialog's, a message box's) but not by the paint
// pump; a modal dialog holds every other window of the program.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "GuiCheck.h"
#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialog.h"
#include "toolkit/FrameWindow.h"
#include "toolkit/Grid.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/qt/QtFrameView.h"
#include "toolkit/qt/QtHost.h"
#include "toolkit/qt/QtPrompts.h"

namespace koprana {

namespace {

enum { IDC_NAME = 100, IDC_COUNT, IDC_CHOICE, IDC_RATE, IDC_INFO };
constexpr unsigned WM_PING = WM_USER + 1;

// Whether the Qt widgets a check drives were found; when one was not, the check fails and its
// dialog is closed.
bool WidgetsFound(Dialog& d, std::initializer_list<const QWidget*> widgets, const char* what) {
    for (const QWidget* w : widgets) {
        if (w) continue;
        Fail(std::string("host check: ") + what);
        d.DestroyWindow();
        return false;
    }
    return true;
}

const DialogTemplate kChecked{9901,
                              "Host check",
                              {
                                  {IDC_NAME, ControlKind::Edit, "Name:", 5},
                                  {IDC_COUNT, ControlKind::Edit, "Count:", 0, Style::kNumber},
                                  {IDC_CHOICE, ControlKind::ComboBox, "Choice:"},
                                  {IDC_RATE, ControlKind::ComboBox, "Rate:", 0, Style::kEditable},
                                  {IDC_INFO, ControlKind::Edit, "Info:", 5, Style::kMultiline},
                                  {IDOK, ControlKind::Button, "OK", 0, Style::kDefault},
                                  {IDCANCEL, ControlKind::Button, "Cancel"},
                              }};

// Counts its notifications; as a modal dialog it types into its name field from a timer and
// presses Enter.
class CheckedDialog : public Dialog {
public:
    CheckedDialog() : Dialog(kChecked) {}
    int editChanges = 0;
    int selChanges = 0;
    int closeUps = 0;
    int pings = 0;
    std::string name;
    bool typeFromTimer = false;

protected:
    bool OnInitDialog() override {
        On(IDC_NAME, Notify::EditChange, [this] { ++editChanges; });
        On(IDC_CHOICE, Notify::SelChange, [this] { ++selChanges; });
        On(IDC_CHOICE, Notify::CloseUp, [this] { ++closeUps; });
        OnMessage(WM_PING, [this](uintptr_t, intptr_t) { ++pings; });
        if (typeFromTimer) SetTimer(1, 20);
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, IDC_NAME, name); }
    void OnTimer(int id) override {
        KillTimer(id);
        QWidget* field = ControlWidget(*this, *GetDlgItem(IDC_NAME));
        TypeText(field, "keyboard");
        TypeKey(field, Qt::Key_Return);
    }
};

// The program takes the person to a field of a page (a refused value): the keys go there,
// as they do for a field of the dialog itself.
void CheckPageFocusRequest() {
    const DialogTemplate outer{9911, "Focus check", {{IDC_NAME, ControlKind::Edit, "Name:", 5}}};
    const DialogTemplate pageTemplate{
        9912,
        "Page",
        {{IDC_NAME, ControlKind::Edit, "Name:", 5}, {IDC_COUNT, ControlKind::Edit, "Count:", 5}}};
    Dialog d(outer);
    PropertySheet sheet("");
    PropertyPage page(pageTemplate);
    d.Create();
    sheet.AddPage(page);
    sheet.CreateInside(&d, 0, 30);
    Settle();
    QWidget* own = ControlWidget(d, *d.GetDlgItem(IDC_NAME));
    QWidget* count = ControlWidget(page, *page.GetDlgItem(IDC_COUNT));
    if (!WidgetsFound(d, {own, count}, "the fields of the focus check")) return;
    ActivateWindowOf(own);
    d.GotoDlgCtrl(IDC_NAME);
    Settle();
    GUI_EXPECT(QApplication::focusWidget() == own, "the dialog's field takes the focus");
    page.GotoDlgCtrl(IDC_COUNT);
    Settle();
    GUI_EXPECT(QApplication::focusWidget() == count, "a page's field takes the focus");
    // Asked again after the person went elsewhere, the focus goes there again.
    own->setFocus();
    Settle();
    page.GotoDlgCtrl(IDC_COUNT);
    Settle();
    GUI_EXPECT(QApplication::focusWidget() == count, "a page's field takes the focus again");
    d.DestroyWindow();
    Settle();
}

// The program opens a list for the person (a refused output channel, a finished search); the
// person closes it without a choice; the next time the program opens it, it opens.
void CheckProgramDropDownReopens() {
    Dialog d(kChecked);
    d.Create();
    auto& combo = d.Ctrl<ComboBox>(IDC_CHOICE);
    combo.AddString("K 5");
    combo.AddString("K 6");
    Settle();
    auto* widget = qobject_cast<QComboBox*>(ControlWidget(d, combo));
    if (!WidgetsFound(d, {widget}, "the combo box of the drop-down check")) return;
    combo.ShowDropDown(true);
    Settle();
    GUI_EXPECT(widget->view()->isVisible(), "the program opens the list");
    widget->hidePopup();  // Escape, or a click beside the list
    Settle();
    GUI_EXPECT(!combo.IsDroppedDown(), "a list the person closed is closed in the model");
    combo.ShowDropDown(true);
    Settle();
    GUI_EXPECT(widget->view()->isVisible(), "the program opens the list again");
    d.DestroyWindow();
    Settle();
}

// The wheel turned over a channel list that doesn't have the focus (the person scrolls past
// it) leaves its choice; with the focus it steps through the list.
void CheckWheelOverAnUnfocusedList() {
    Dialog d(kChecked);
    d.Create();
    auto& combo = d.Ctrl<ComboBox>(IDC_CHOICE);
    for (const char* k : {"K 5", "K 6", "K 7"}) combo.AddString(k);
    combo.SetCurSel(1);
    Settle();
    QWidget* widget = ControlWidget(d, combo);
    QWidget* name = ControlWidget(d, *d.GetDlgItem(IDC_NAME));
    if (!WidgetsFound(d, {widget, name}, "the widgets of the wheel check")) return;
    ActivateWindowOf(name);
    name->setFocus();
    Settle();
    auto turn = [&] {
        const QPointF at = QPointF(widget->rect().center());
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        Settle();
    };
    turn();
    GUI_EXPECT(combo.GetCurSel() == 1, "the wheel over an unfocused list keeps its choice");
    widget->setFocus();
    Settle();
    turn();
    GUI_EXPECT(combo.GetCurSel() == 2, "the wheel over the focused list steps on");
    d.DestroyWindow();
    Settle();
}

// Alt+C typed into a field: with an accelerator table the dialog's command runs and the
// "&Close" button's mnemonic does not fire; without a table the mnemonic closes the dialog.
void CheckDialogAccelerators() {
    const DialogTemplate t{9903,
                           "Accelerator check",
                           {
                               {IDC_NAME, ControlKind::Edit, "Name:", 5},
                               {IDC_CHOICE, ControlKind::ComboBox, "Choice:"},
                               {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault},
                           }};
    constexpr int kCommand = 9904;
    for (bool withTable : {true, false}) {
        Dialog d(t);
        int commands = 0;
        if (withTable) d.Accelerators().push_back({'C', KeyMod::kAlt, kCommand});
        d.OnCommand(kCommand, [&] { ++commands; });
        d.Create();
        for (const char* entry : {"Antenna", "Cable"})
            d.Ctrl<ComboBox>(IDC_CHOICE).AddString(entry);
        Settle();
        ActivateWindowOf(ControlWidget(d, *d.GetDlgItem(IDC_NAME)));
        for (int id : {IDC_NAME, IDC_CHOICE}) {
            if (d.IsEnded()) break;
            QWidget* field = ControlWidget(d, *d.GetDlgItem(id));
            field->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
            QApplication::sendEvent(field, &release);
            // A mnemonic clicks its button after a short animation.
            RunLoopUntil([&] { return d.IsEnded(); }, 400);
        }
        if (withTable) {
            GUI_EXPECT(commands == 2, "an accelerator reaches its command from every field");
            GUI_EXPECT(!d.IsEnded(), "an accelerator wins over the button's mnemonic");
            GUI_EXPECT(d.Ctrl<ComboBox>(IDC_CHOICE).GetCurSel() == -1,
                       "an accelerator's key does not reach the list with focus");
        } else {
            GUI_EXPECT(commands == 0 && d.IsEnded() && d.Result() == IDOK,
                       "without a table the mnemonic presses its button");
        }
        if (d.HasHandle()) d.DestroyWindow();
        Settle();
    }
}

// Alt+E typed into a field of a page inside a sheet inside a dialog: the page's table wins
// over the dialog's "&Exit" button.
void CheckPageAccelerators() {
    const DialogTemplate outer{
        9908, "Page accelerator check", {{IDOK, ControlKind::Button, "&Exit", 0, Style::kDefault}}};
    const DialogTemplate pageTemplate{9909, "Page", {{IDC_NAME, ControlKind::Edit, "Name:", 5}}};
    constexpr int kCommand = 9910;
    Dialog d(outer);
    PropertySheet sheet("");
    PropertyPage page(pageTemplate);
    page.Accelerators().push_back({'E', KeyMod::kAlt, kCommand});
    int commands = 0;
    page.OnCommand(kCommand, [&] { ++commands; });
    d.Create();
    sheet.AddPage(page);
    sheet.CreateInside(&d, 0, 30);
    Settle();
    QWidget* field = ControlWidget(page, *page.GetDlgItem(IDC_NAME));
    if (!WidgetsFound(d, {field}, "the page's field")) return;
    ActivateWindowOf(field);
    field->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
    QApplication::sendEvent(field, &release);
    RunLoopUntil([&] { return d.IsEnded(); }, 400);
    GUI_EXPECT(commands == 1, "a page's accelerator reaches its command from the page's field");
    GUI_EXPECT(!d.IsEnded(), "a page's accelerator wins over the dialog's mnemonic");
    if (d.HasHandle()) d.DestroyWindow();
    Settle();
}

void CheckTypingAndMirroring() {
    CheckedDialog d;
    d.Create();
    Settle();
    auto* name = qobject_cast<QLineEdit*>(ControlWidget(d, *d.GetDlgItem(IDC_NAME)));
    auto* count = qobject_cast<QLineEdit*>(ControlWidget(d, *d.GetDlgItem(IDC_COUNT)));
    auto* choice = qobject_cast<QComboBox*>(ControlWidget(d, *d.GetDlgItem(IDC_CHOICE)));
    if (!name || !count || !choice) {
        Fail("host check: widgets of the checked dialog");
        return;
    }
    TypeText(name, "abcdefgh");
    GUI_EXPECT(d.GetDlgItemText(IDC_NAME) == "abcde", "typing stops at the field's limit");
    GUI_EXPECT(name->text() == "abcde", "the widget shows the limited text");
    // A key at the start of the full field goes nowhere: the end of the text stays.
    name->setCursorPosition(0);
    TypeText(name, "x");
    GUI_EXPECT(d.GetDlgItemText(IDC_NAME) == "abcde" && name->text() == "abcde",
               "a key into a full field keeps its text");
    auto* info = qobject_cast<QPlainTextEdit*>(ControlWidget(d, *d.GetDlgItem(IDC_INFO)));
    if (info) {
        TypeText(info, "abcdefg");
        GUI_EXPECT(d.GetDlgItemText(IDC_INFO) == "abcde" && info->toPlainText() == "abcde",
                   "typing in a full text field keeps its text and the caret at its end");
    } else {
        Fail("host check: the text field's widget");
    }
    TypeText(count, "1a2");
    GUI_EXPECT(d.GetDlgItemText(IDC_COUNT) == "12", "a number field takes digits only");
    GUI_EXPECT(count->text() == "12", "the number field's widget shows digits only");

    d.editChanges = 0;
    d.SetDlgItemText(IDC_NAME, "xy");
    GUI_EXPECT(name->text() == "xy", "a text set by program reaches the widget");
    GUI_EXPECT(d.editChanges == 1, "a text set by program raises one change, no echo");

    auto& combo = d.Ctrl<ComboBox>(IDC_CHOICE);
    combo.AddString("one");
    combo.AddString("two");
    combo.SetCurSel(1);
    GUI_EXPECT(choice->currentText() == "two", "a selection by program reaches the widget");
    GUI_EXPECT(d.selChanges == 0, "a selection by program raises no notification");
    choice->showPopup();
    emit choice->activated(0);  // what a person's choice from the open list sends
    choice->hidePopup();
    GUI_EXPECT(combo.GetCurSel() == 0 && d.selChanges == 1, "a person's choice reaches the model");
    GUI_EXPECT(d.closeUps == 1, "a choice from the open list closes it up");
    Settle();
    TypeKey(choice, Qt::Key_Down);
    GUI_EXPECT(combo.GetCurSel() == 1 && d.selChanges == 2, "an arrow key steps the closed list");
    GUI_EXPECT(d.closeUps == 1, "a step with the keys opens and closes no list");

    // What is typed into an edit field of a list is what the field shows and what the model
    // holds: no item's text is completed into it while typing.
    auto& rates = d.Ctrl<ComboBox>(IDC_RATE);
    for (const char* rate : {"6900", "27500"}) rates.AddString(rate);
    auto* rate = qobject_cast<QComboBox*>(ControlWidget(d, rates));
    if (rate && rate->lineEdit()) {
        // The field takes the focus, as a click into it gives it.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(rate->lineEdit(), &focusIn);
        TypeText(rate->lineEdit(), "2750");
        Settle();
        GUI_EXPECT(rate->currentText() == "2750", "a typed text is shown as typed");
        GUI_EXPECT(d.GetDlgItemText(IDC_RATE) == "2750", "a typed text reaches the model as shown");
        // A key in the middle of a chosen entry clears the choice; the next key still lands
        // where the person is typing, not at the end of the field.
        struct MidEdit {
            int caret;
            int key;
            const char* then;
            const char* expected;
        };
        for (const MidEdit& e : {MidEdit{2, Qt::Key_Backspace, "2", "22500"},
                                 MidEdit{1, Qt::Key_Delete, "6", "26500"}}) {
            rates.SetCurSel(1);
            Settle();
            rate->lineEdit()->setCursorPosition(e.caret);
            TypeKey(rate->lineEdit(), e.key);
            TypeText(rate->lineEdit(), e.then);
            Settle();
            GUI_EXPECT(d.GetDlgItemText(IDC_RATE) == e.expected,
                       "an edit in the middle of a chosen entry stays where it is typed");
            GUI_EXPECT(rate->currentText() == e.expected, "the field shows the edited entry");
        }
    } else {
        Fail("host check: the editable list's widget");
    }

    GUI_EXPECT(!IsKeyDown('Q'), "no key is held at first");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(name, &press);
    GUI_EXPECT(IsKeyDown('Q'), "a pressed key is held");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(name, &release);
    GUI_EXPECT(!IsKeyDown('Q'), "a released key is no longer held");

    // Posted messages wait for a loop: the paint pump is none.
    d.PostMessage(WM_PING);
    PaintPump();
    GUI_EXPECT(d.pings == 0, "the paint pump delivers no posted message");
    GUI_EXPECT(RunLoopUntil([&] { return d.pings == 1; }), "the Qt loop delivers a posted message");
    d.DestroyWindow();
}

void CheckModalLoop() {
    CheckedDialog d;
    d.typeFromTimer = true;
    int result = d.DoModal();
    GUI_EXPECT(result == IDOK, "Enter in a modal dialog ends it with OK");
    GUI_EXPECT(d.name == "keybo", "the modal dialog's timer typed into the limited field");
}

// A modal dialog whose owner goes while it runs (a timer closes the owner): the dialog stays
// and ends as usual once the owner's widget is gone.
class OrphanedDialog : public Dialog {
public:
    explicit OrphanedDialog(Window& owner) : Dialog(kChecked), owner_(owner) {}

protected:
    bool OnInitDialog() override {
        SetTimer(1, 20);
        return Dialog::OnInitDialog();
    }
    void OnTimer(int id) override {
        KillTimer(id);
        if (id == 1) {
            owner_.DestroyWindow();
            SetTimer(2, 50);  // the loop deletes the owner's widget meanwhile
        } else {
            EndDialog(IDOK);
        }
    }

private:
    Window& owner_;
};

void CheckOwnerGoesDuringModal() {
    Window owner(&kChecked);
    owner.Create();
    Settle();
    OrphanedDialog d(owner);
    GUI_EXPECT(d.DoModal(&owner) == IDOK, "a modal dialog outlives its owner's widget");
}

// A dialog run from inside a modal one: types its name through the window system and
// presses Enter.
class NestedDialog : public Dialog {
public:
    NestedDialog() : Dialog(kChecked) {}
    std::string name;

protected:
    bool OnInitDialog() override {
        SetTimer(1, 20);
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, IDC_NAME, name); }
    void OnTimer(int id) override {
        KillTimer(id);
        QWidget* field = ControlWidget(*this, *GetDlgItem(IDC_NAME));
        field->setFocus();
        for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C}) PressKey(field->window(), key);
        PressKey(field->window(), Qt::Key_Return);
    }
};

// Runs modal; its first tick presses Ctrl+2 in the other top-level windows, then runs a
// dialog of its own and ends.
class HoldingDialog : public Dialog {
public:
    HoldingDialog() : Dialog(kChecked) {}
    std::vector<QWidget*> others;
    int nestedResult = 0;
    std::string nestedName;

protected:
    bool OnInitDialog() override {
        SetTimer(1, 20);
        return Dialog::OnInitDialog();
    }
    void OnTimer(int id) override {
        KillTimer(id);
        for (QWidget* w : others) PressKey(w, Qt::Key_2, Qt::ControlModifier);
        NestedDialog nested;
        nestedResult = nested.DoModal(this);
        nestedName = nested.name;
        EndDialog(IDOK);
    }
};

// A modal dialog holds the whole program, whichever window owns it: neither the frame's
// accelerator nor that of a modeless window without a parent (as the base-unit window is)
// runs while it is open, and both run again once it has ended. A dialog opened from inside
// the modal one takes the keys.
void CheckModalHoldsOtherWindows() {
    constexpr int kFrameCommand = 9911;
    constexpr int kWindowCommand = 9912;
    for (bool ownedByFrame : {false, true}) {
        const std::string owner = ownedByFrame ? "frame" : "modeless window";
        int frameCommands = 0;
        int windowCommands = 0;
        FrameWindow frame;
        frame.Accelerators().push_back({'2', KeyMod::kCtrl, kFrameCommand});
        frame.Commands().Add(kFrameCommand, [&] { ++frameCommands; });
        frame.Create();
        Dialog modeless(kChecked);
        modeless.Accelerators().push_back({'2', KeyMod::kCtrl, kWindowCommand});
        modeless.OnCommand(kWindowCommand, [&] { ++windowCommands; });
        modeless.Create(nullptr);
        Settle();
        QWidget* frameWidget = QtHost::WidgetOf(&frame);
        QWidget* modelessWidget = QtHost::WidgetOf(&modeless);
        if (!frameWidget || !modelessWidget) {
            Fail("modal check: the frame's and the modeless window's widgets");
            return;
        }

        HoldingDialog d;
        d.others = {frameWidget, modelessWidget};
        d.DoModal(ownedByFrame ? static_cast<Window*>(&frame) : &modeless);
        GUI_EXPECT(frameCommands == 0,
                   "a modal dialog over the " + owner + " holds the frame's accelerator");
        GUI_EXPECT(windowCommands == 0,
                   "a modal dialog over the " + owner + " holds a modeless window's accelerator");
        GUI_EXPECT(d.nestedResult == IDOK && d.nestedName == "abc",
                   "a dialog opened from a modal one over the " + owner + " takes the keys");

        Settle();
        for (QWidget* w : d.others) PressKey(w, Qt::Key_2, Qt::ControlModifier);
        GUI_EXPECT(
            frameCommands == 1 && windowCommands == 1,
            "the accelerators run again once the modal dialog over the " + owner + " has ended");
        modeless.DestroyWindow();
        frame.DestroyWindow();
        Settle();
    }
}

// A timer of a window fires inside a message box's loop and answers the box.
class BoxAnswerer : public Window {
public:
    std::string defaultText;
    QMessageBox::StandardButton button = QMessageBox::No;

protected:
    void OnTimer(int id) override {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;  // not open yet: try again on the next tick
        KillTimer(id);
        if (box->defaultButton()) defaultText = box->defaultButton()->text().toStdString();
        box->button(button)->click();
    }
};

void CheckMessageBoxLoop() {
    BoxAnswerer answerer;
    answerer.Create();
    answerer.ShowWindow(SW_HIDE);
    answerer.SetTimer(1, 20);
    int answer = MessageBox(nullptr, "Overwrite <file>?", "Question",
                            MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    GUI_EXPECT(answer == IDNO, "the message box answers IDNO for No");
    GUI_EXPECT(answerer.defaultText == "&No", "the second button is the default");
    answerer.DestroyWindow();
}

// A window that closes itself from its timer.
class ClosingWindow : public Window {
public:
    ClosingWindow() : Window(&kChecked) {}

protected:
    void OnTimer(int id) override {
        KillTimer(id);
        DestroyWindow();
    }
};

// A prompt whose owner goes while it is open (a tick closes the owner's window): it stays
// open until the person answers, and returns that answer.
void CheckPromptOwnerGoes() {
    ClosingWindow owner;
    owner.Create();
    Settle();
    BoxAnswerer answerer;
    answerer.button = QMessageBox::Yes;
    answerer.Create();
    answerer.ShowWindow(SW_HIDE);
    answerer.SetTimer(1, 300);
    owner.SetTimer(1, 30);
    const int answer = MessageBox(&owner, "Save the changes?", "Question", MB_YESNO);
    GUI_EXPECT(answer == IDYES, "a prompt whose owner goes returns the person's answer");
    GUI_EXPECT(!owner.HasHandle(), "the prompt's owner went while it was open");
    answerer.DestroyWindow();
    Settle();
}

// A frame whose client area draws one of each drawing step.
class DrawingFrame : public FrameWindow {
public:
    int paints = 0;
    void OnPaint(Canvas& c) override {
        ++paints;
        c.FillRect(10, 10, 110, 60, RGB(255, 255, 0));
        c.Rectangle(10, 10, 110, 60, RGB(0, 0, 255), 2);
        c.FilledRectangle(130, 10, 230, 60, RGB(0, 0, 0), RGB(0, 160, 0));
        c.Line(10, 80, 230, 80, RGB(255, 0, 0), 3);
        Font bold;
        bold.weight = 700;
        bold.height = 18;
        c.TextOut(120, 100, "Centred text", RGB(0, 0, 255), bold, TextAlign::kCenter);
        c.TextOut(230, 130, "Right \u00e4\u00f6\u00fc", RGB(200, 0, 0), Font(), TextAlign::kRight);
        c.DrawBitmap("missing_bitmap", 10, 150, 120, 60);
    }
};

void CheckCanvasPainting(const QString& folder) {
    DrawingFrame frame;
    frame.Create();
    auto* view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) {
        Fail("drawing frame: no window");
        return;
    }
    view->resize(320, 300);
    Settle();
    SaveScreenshot(view->Client(), folder, QStringLiteral("canvas"));
    QImage image = view->Client()->grab().toImage();
    GUI_EXPECT(image.pixelColor(50, 30) == QColor(255, 255, 0), "a filled rectangle is painted");
    GUI_EXPECT(image.pixelColor(180, 35) == QColor(0, 160, 0), "a framed fill is painted");
    GUI_EXPECT(image.pixelColor(100, 80) == QColor(255, 0, 0), "a line is painted");
    // Painting at once paints without the event loop.
    int before = frame.paints;
    frame.UpdateWindow();
    GUI_EXPECT(frame.paints == before + 1, "UpdateWindow paints at once");
    before = frame.paints;
    frame.Invalidate();
    PaintPump();
    GUI_EXPECT(frame.paints > before, "the paint pump paints an invalidated window");
    frame.DestroyWindow();
}

// A status text that grows during a long wait shows in full after the paint pump, without
// the event loop running.
void CheckPaintPumpLaysOut() {
    const DialogTemplate t{9902, "Pump check", {{IDC_NAME, ControlKind::Static, "Wait"}}};
    Window w(&t);
    w.Create();
    Settle();
    QWidget* label = ControlWidget(w, *w.GetDlgItem(IDC_NAME));
    if (!label) {
        Fail("pump check: no label");
        return;
    }
    w.SetDlgItemText(IDC_NAME, "Reading the base-unit configuration, please wait ...");
    PaintPump();
    GUI_EXPECT(label->width() >= label->sizeHint().width(),
               "the paint pump lays out a text that grew");
    w.DestroyWindow();
}

// The bars follow what the frame asked before its window first showed: one switched off
// stays off, one switched off and on again shows with the window.
void CheckBarsSwitchedBeforeTheWindowShows() {
    FrameWindow frame;
    frame.ShowWindow(SW_HIDE);
    frame.GetToolBar().Set({{1, "One"}, {2, "Two"}});
    frame.GetStatusBar().SetPanes({{"Ready"}});
    frame.GetToolBar().Show(false);
    frame.Create();
    auto* view = dynamic_cast<QtFrameView*>(QtHost::WidgetOf(&frame));
    if (!view) {
        Fail("bars check: no window");
        return;
    }
    frame.GetStatusBar().Show(false);
    frame.GetStatusBar().Show(true);
    frame.ShowWindow(SW_SHOW);
    Settle();
    GUI_EXPECT(view->isVisible() && !view->Tools()->isVisible() && view->statusBar()->isVisible(),
               "bars switched before the window shows: toolbar off, status bar on");
    frame.GetToolBar().Show(true);
    frame.GetStatusBar().Show(false);
    GUI_EXPECT(view->Tools()->isVisible() && !view->statusBar()->isVisible(),
               "bars switched on a shown window");
    frame.DestroyWindow();
}

}  // namespace

// The smoke test runs under a desktop locale of its own (C.UTF-8), which the application
// object hands to the C library.
// A save dialog gives a typed name its default extension unless the name ends in it: a name
// with a dot of its own ("Hotel 2.0") gets it too.
void CheckSaveChooserExtends() {
    QTemporaryDir temp;
    QDir(temp.path()).mkdir(QStringLiteral("Kunden 2.0"));
    struct Case {
        const char* typed;
        const char* saved;
    } const cases[] = {{"Hotel 2.0", "Hotel 2.0.M24"},
                       {"Hotel", "Hotel.M24"},
                       {"Hotel.m24", "Hotel.m24"},
                       // A folder's name opens the folder; the name typed there is saved in it.
                       {"Kunden 2.0", "Kunden 2.0/Hotel.M24"}};
    for (const Case& c : cases) {
        FileDialogSpec spec;
        spec.save = true;
        spec.filter = "Configurations Files (*.m24)|*.m24||";
        spec.defaultExt = "M24";
        spec.initialDir = temp.path().toStdString();
        QTimer typing;
        int tries = 0;
        QObject::connect(&typing, &QTimer::timeout, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
            if (dialog) {
                // Typed into the name field: the dialog sets a name only into a field without
                // the focus.
                const bool inFolder = dialog->directory().dirName() == QStringLiteral("Kunden 2.0");
                if (QWidget* focus = dialog->focusWidget()) focus->clearFocus();
                dialog->selectFile(inFolder ? QStringLiteral("Hotel") : QString::fromUtf8(c.typed));
                static_cast<QDialog*>(dialog)->accept();  // as the Save button does
            } else if (++tries > 200) {
                Fail("save dialog: not shown");
                typing.stop();
            }
        });
        typing.start(10);
        const std::optional<std::string> chosen = ShowFileChooser(nullptr, spec);
        typing.stop();
        GUI_EXPECT(chosen && QString::fromStdString(*chosen) ==
                                 temp.path() + QLatin1Char('/') + QString::fromUtf8(c.saved),
                   std::string("save dialog: \"") + c.typed + "\" is saved as \"" + c.saved + "\"");
    }
}

// Runs a file chooser in which the person types `typed` and presses the dialog's button; a
// question the dialog asks then is answered Yes (`asked` notes it). A dialog that never goes
// is given up, so that a fault fails the check, not the run.
std::optional<std::string> ChooseTyping(const FileDialogSpec& spec, const QString& typed,
                                        bool& asked) {
    bool done = false;
    int ticks = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (++ticks > 500) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                asked = true;
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click()
                                              : box->reject();
                return;
            }
        }
        if (done) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                if (QWidget* focus = d->focusWidget()) focus->clearFocus();
                d->selectFile(typed);
                done = true;
                // Later, from the dialog's loop: the question it may ask runs a loop of its
                // own, in which this timer must fire again to answer it.
                QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->accept(); });
                return;
            }
        }
    });
    typing.start(10);
    std::optional<std::string> chosen = ShowFileChooser(nullptr, spec);
    typing.stop();
    return chosen;
}

// A name typed in other letters than the disk has names the file that is there: "Hotel"
// typed to save beside Hotel.m24 asks before replacing it and saves into it, not into a
// second file; "hotel" typed to open finds Hotel.M24.
void CheckChoosersMeetTheFileThere() {
    QTemporaryDir temp;
    for (const char* name : {"/Hotel.m24", "/Site.M24"}) {
        QFile existing(temp.path() + QLatin1String(name));
        existing.open(QIODevice::WriteOnly);
    }
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = "Configurations Files (*.m24)|*.m24||";
    spec.defaultExt = "M24";
    spec.initialDir = temp.path().toStdString();
    bool asked = false;
    std::optional<std::string> chosen = ChooseTyping(spec, QStringLiteral("Hotel"), asked);
    GUI_EXPECT(asked, "save dialog: \"Hotel\" over Hotel.m24 asks before replacing it");
    GUI_EXPECT(chosen && QString::fromStdString(*chosen) == temp.path() + "/Hotel.m24",
               "save dialog: \"Hotel\" over Hotel.m24 saves into Hotel.m24, got \"" +
                   chosen.value_or("(cancelled)") + "\"");

    spec.save = false;
    spec.mustExist = true;
    spec.defaultExt = "*.m24";
    asked = false;
    chosen = ChooseTyping(spec, QStringLiteral("site"), asked);
    GUI_EXPECT(!asked, "open dialog: \"site\" for Site.M24 is found without a question");
    GUI_EXPECT(
        chosen && QString::fromStdString(*chosen) == temp.path() + "/Site.M24",
        "open dialog: \"site\" opens Site.M24, got \"" + chosen.value_or("(cancelled)") + "\"");
}

void CheckNumbersInCNotation() {
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    GUI_EXPECT(numeric && std::string(numeric) == "C", "numbers in C notation under the host");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    GUI_EXPECT(std::string(text) == "0.5", "a decimal point in written numbers");
    GUI_EXPECT(std::strtod("471.25", nullptr) == 471.25, "a decimal point in read numbers");
}

// Page Down in a grid moves its current row a page on and keeps it in view, as the windows
// that follow the row with the keys expect.
void CheckGridPageKeys() {
    enum { IDC_G = 200 };
    const DialogTemplate t{9931, "Keys", {{IDC_G, ControlKind::Grid, "", 0, 0, {0, 0, 0, 6}}}};
    Dialog d(t);
    d.Create();
    auto& grid = d.Ctrl<Grid>(IDC_G);
    grid.SetCols(2);
    grid.SetRows(41);
    grid.SetFixedRows(1);
    for (int r = 1; r < 41; ++r) grid.SetTextMatrix(r, 1, std::to_string(r));
    grid.SetRow(1);
    Settle();
    QWidget* g = ControlWidget(d, grid);
    if (!g) {
        Fail("grid page keys: no widget");
        d.DestroyWindow();
        return;
    }
    ActivateWindowOf(g);
    g->setFocus();
    Settle();
    TypeKey(g, Qt::Key_PageDown);
    Settle();
    GUI_EXPECT(grid.GetRow() > 1, "Page Down moves the grid's current row");
    GUI_EXPECT(grid.RowIsVisible(grid.GetRow()), "the grid's current row stays in view");
    d.DestroyWindow();
    Settle();
}

// Backspace in an empty part of an address goes back to the part before with the caret at its
// end, as the model takes it: the next digit is added to that part.
void CheckAddressBackspace() {
    enum { IDC_IP = 300 };
    const DialogTemplate t{9932, "Address", {{IDC_IP, ControlKind::IpAddress, "IP-Address:"}}};
    Dialog d(t);
    d.Create();
    auto& ip = d.Ctrl<IpAddressCtrl>(IDC_IP);
    ip.SetAddress(192, 168, 1, 0);
    ip.UserSetPart(3, "");
    Settle();
    QWidget* w = ControlWidget(d, ip);
    const auto fields = w ? w->findChildren<QLineEdit*>() : QList<QLineEdit*>();
    if (fields.size() != 4) {
        Fail("address backspace: no fields");
        d.DestroyWindow();
        return;
    }
    ActivateWindowOf(w);
    fields[3]->setFocus();
    Settle();
    TypeKey(fields[3], Qt::Key_Backspace);
    Settle();
    QLineEdit* now = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    TypeKey(now ? now : fields[2], Qt::Key_0, "0");
    Settle();
    GUI_EXPECT(ip.PartText(2) == "10",
               "a digit after Backspace into the part before is added to it");
    d.DestroyWindow();
    Settle();
}

void RunHostChecks(const QString& folder) {
    MessageLoop::Instance().Clear();
    CheckNumbersInCNotation();
    QStringList filters = NameFilters("Project (*.m24)|*.m24;*.M24|All files (*.*)|*.*||");
    GUI_EXPECT(filters == QStringList({"Project (*.m24 *.M24)", "All files (*)"}),
               "file filters in Qt's form");
    CheckTypingAndMirroring();
    CheckDialogAccelerators();
    CheckPageAccelerators();
    CheckPageFocusRequest();
    CheckProgramDropDownReopens();
    CheckWheelOverAnUnfocusedList();
    CheckModalLoop();
    CheckOwnerGoesDuringModal();
    CheckModalHoldsOtherWindows();
    CheckMessageBoxLoop();
    CheckPromptOwnerGoes();
    CheckCanvasPainting(folder);
    CheckPaintPumpLaysOut();
    CheckBarsSwitchedBeforeTheWindowShows();
    CheckSaveChooserExtends();
    CheckChoosersMeetTheFileThere();
    CheckGridPageKeys();
    CheckAddressBackspace();
}

}  // namespace koprana

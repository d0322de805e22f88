#pragma once

#include <string>
#include <vector>

#include "toolkit/Accelerators.h"
#include "toolkit/Window.h"

namespace koprana {

// Moves values between a window's controls and the dialog's members, in either direction.
struct DataExchange {
    DataExchange(Window& w, bool save) : window(w), saveAndValidate(save) {}
    Window& window;
    bool saveAndValidate;  // true: controls -> members
    bool failed = false;
};

void DDX_Text(DataExchange& dx, int id, std::string& value);
void DDX_Text(DataExchange& dx, int id, int& value);  // a non-number fails the exchange
// After DDX_Text of a number field: a value outside min..max fails the exchange with the
// range message, and the person is taken to the field.
void DDV_MinMaxInt(DataExchange& dx, int id, int value, int min, int max);
void DDX_Check(DataExchange& dx, int id, int& value);
void DDX_Radio(DataExchange& dx, int firstId, int& value);  // index in the group, -1 none
void DDX_CBIndex(DataExchange& dx, int id, int& value);
void DDX_CBString(DataExchange& dx, int id, std::string& value);
void DDX_LBIndex(DataExchange& dx, int id, int& value);

// A dialog built from a template: modal through DoModal, or modeless through Create.
class Dialog : public Window {
public:
    explicit Dialog(const DialogTemplate& t);

    // Creates the dialog, runs it until EndDialog and returns the code given there.
    int DoModal(Window* parent = nullptr);
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    bool IsModal() const { return modal_; }
    int Result() const { return result_; }

    bool UpdateData(bool save = true);

    // What Escape and the close box do: run OnCancel, or nothing.
    enum class CloseAction { Cancel, Ignore };
    void SetEscapeAction(CloseAction a) { escapeAction_ = a; }
    void SetCloseBoxAction(CloseAction a) { closeBoxAction_ = a; }
    // What a person does with the keyboard and the frame.
    void UserEscape();
    void UserCloseBox();
    void UserEnter();  // presses the default push button, or OK
    // Presses a push button by id, as a click would.
    void Press(int id);
    // A key pressed in the dialog: the accelerator tables of the dialog and of the windows
    // it sits in come first (TranslateAccelerator), then the
    // "&" mnemonic of a push button (Alt and the letter), then Enter and Escape. Returns
    // whether something took the key.
    bool UserKey(int key, unsigned modifiers);

    // Keys that give commands while the dialog has the focus; they win over the mnemonics
    // of its buttons and over its default button. Commands arrive as Clicked notifications.
    std::vector<Accelerator>& Accelerators() { return accelerators_; }
    const std::vector<Accelerator>& Accelerators() const { return accelerators_; }

    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& /*dx*/) {}
    virtual void OnOK();
    virtual void OnCancel();
    // The close box: by default what the close action says (the cancel command, or nothing).
    virtual void OnClose();

protected:
    void OnCreate() override;
    bool OnUnhandledNotify(int id, Notify code) override;

private:
    bool ended_ = false;
    bool modal_ = false;
    int result_ = 0;
    CloseAction escapeAction_ = CloseAction::Cancel;
    CloseAction closeBoxAction_ = CloseAction::Cancel;
    std::vector<Accelerator> accelerators_;
};

// The accelerator that a key pressed in `from` (the window holding the focus: a page, a
// sheet or a dialog) gives: the tables are asked from `from` out to its top-level window,
// the innermost first, before any control sees the key. `owner` gets the dialog whose
// table holds it. nullptr when no table has the key.
const Accelerator* FindAcceleratorFrom(Window& from, int key, unsigned modifiers,
                                       Dialog** owner = nullptr);
// Runs that accelerator's command in its dialog (as a Clicked notification); false when no
// table along the way has the key.
bool TranslateAccelerator(Window& from, int key, unsigned modifiers);

// The letter a caption marks with "&" (upper case), 0 when it marks none ("&&" is a plain
// "&").
char MnemonicOf(const std::string& caption);

}  // namespace koprana

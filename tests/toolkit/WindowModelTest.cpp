#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/UiTest.h"
#include "toolkit/Dialog.h"
#include "toolkit/FrameWindow.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

enum {
    IDC_NAME = 100,
    IDC_LIST = 101,
    IDC_CHECK = 102,
    IDC_RADIO1 = 103,
    IDC_RADIO2 = 104,
    IDC_COUNT = 105,
    IDC_SHOWN = 106
};

const DialogTemplate kSample{
    900,
    "Sample",
    {
        {IDC_NAME, ControlKind::Edit, "Name:", 5},
        {IDC_LIST, ControlKind::ComboBox, "Choice:", 0, Style::kSort},
        {IDC_CHECK, ControlKind::CheckBox, "Enabled"},
        {IDC_RADIO1, ControlKind::Radio, "One", 0, 0, {}, 1},
        {IDC_RADIO2, ControlKind::Radio, "Two", 0, 0, {}, 1},
        {IDC_COUNT, ControlKind::Edit, "Count:", 0, Style::kNumber},
        {IDC_SHOWN, ControlKind::CheckBox, "Locked", 0, Style::kReadOnly},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

// Records every notification it gets.
class SampleDialog : public Dialog {
public:
    SampleDialog() : Dialog(kSample) {}
    std::vector<std::string> log;
    std::string name = "abc";
    int check = 1;

protected:
    bool OnInitDialog() override {
        for (int id : {IDC_NAME, IDC_LIST, IDC_CHECK, IDC_RADIO1, IDC_RADIO2, IDC_SHOWN}) {
            for (Notify n : {Notify::Clicked, Notify::SelChange, Notify::CloseUp,
                             Notify::EditChange, Notify::DropDown})
                On(id, n, [this, id, n] {
                    log.push_back(std::to_string(id) + ":" + std::to_string(static_cast<int>(n)));
                });
        }
        Dialog::OnInitDialog();
        return true;
    }
    void DoDataExchange(DataExchange& dx) override {
        DDX_Text(dx, IDC_NAME, name);
        DDX_Check(dx, IDC_CHECK, check);
    }
};

std::string Note(int id, Notify n) {
    return std::to_string(id) + ":" + std::to_string(static_cast<int>(n));
}

class WindowModel : public UiTest {};

}  // namespace

TEST_F(WindowModel, ProgramSettersRaiseNothingExceptTheEditChange) {
    host.ExpectDialog(900, [](Dialog& d) {
        auto& dlg = static_cast<SampleDialog&>(d);
        // Loading the dialog set the edit by program: that raised its change notification.
        ASSERT_EQ(std::vector<std::string>{Note(IDC_NAME, Notify::EditChange)}, dlg.log);
        dlg.log.clear();

        auto& combo = dlg.Ctrl<ComboBox>(IDC_LIST);
        combo.AddString("b");
        combo.SetCurSel(0);
        dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
        dlg.CheckDlgButton(IDC_RADIO2, BST_CHECKED);
        EXPECT_TRUE(dlg.log.empty()) << "selecting and checking by program is silent";

        dlg.SetDlgItemText(IDC_NAME, "abc");  // even an unchanged text raises it
        EXPECT_EQ(std::vector<std::string>{Note(IDC_NAME, Notify::EditChange)}, dlg.log);
        dlg.log.clear();

        // What a person does raises what a real click raises, in the real order.
        combo.AddString("a");
        combo.UserSelect(0);  // "a" sorted in front of the selected "b"
        dlg.Ctrl<CheckBox>(IDC_CHECK).UserClick();
        dlg.Ctrl<RadioButton>(IDC_RADIO1).UserClick();
        combo.UserStep(1);  // an arrow key on the closed list: no list opens or closes
        combo.UserStep(1);  // the same item again: nothing changed
        EXPECT_EQ((std::vector<std::string>{
                      Note(IDC_LIST, Notify::DropDown), Note(IDC_LIST, Notify::SelChange),
                      Note(IDC_LIST, Notify::CloseUp), Note(IDC_CHECK, Notify::Clicked),
                      Note(IDC_RADIO1, Notify::Clicked), Note(IDC_LIST, Notify::SelChange)}),
                  dlg.log);
        EXPECT_EQ("b", combo.Text());
        EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
        EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_RADIO2)) << "radio group exclusive";

        // Typing obeys the field's rules; the program's own text does not.
        dlg.Ctrl<Edit>(IDC_NAME).UserType("abcdefgh");
        EXPECT_EQ("abcde", dlg.GetDlgItemText(IDC_NAME));
        dlg.Ctrl<Edit>(IDC_COUNT).UserType("1a2b");
        EXPECT_EQ("12", dlg.GetDlgItemText(IDC_COUNT));
        dlg.Press(IDOK);
    });
    SampleDialog dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("abcde", dlg.name);
    EXPECT_EQ(1, dlg.check);
    EXPECT_FALSE(dlg.HasHandle()) << "controls go with the window";
}

TEST_F(WindowModel, AShowOnlyCheckBoxIgnoresAClickAndShowsWhatTheProgramSet) {
    host.ExpectDialog(900, [](Dialog& d) {
        auto& dlg = static_cast<SampleDialog&>(d);
        dlg.log.clear();
        auto& box = dlg.Ctrl<CheckBox>(IDC_SHOWN);
        for (int state : {BST_CHECKED, BST_UNCHECKED}) {
            dlg.CheckDlgButton(IDC_SHOWN, state);
            box.UserClick();
            EXPECT_EQ(state, dlg.IsDlgButtonChecked(IDC_SHOWN));
        }
        EXPECT_TRUE(dlg.log.empty()) << "a click on a show-only box reaches no handler";
        dlg.Press(IDOK);
    });
    SampleDialog dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
}

TEST_F(WindowModel, ANumberFieldThatHoldsNoNumberKeepsTheDialogOpen) {
    struct CountDialog : SampleDialog {
        int count = 5;
        void DoDataExchange(DataExchange& dx) override {
            DDX_Text(dx, IDC_COUNT, count);
            DDX_Text(dx, IDC_NAME, name);
        }
    };
    CountDialog dlg;
    host.ExpectDialog(900, [&](Dialog& d) {
        d.SetDlgItemText(IDC_COUNT, "");
        d.SetDlgItemText(IDC_NAME, "changed");
        host.Expect("Please enter an integer.", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(IDC_COUNT, d.FocusedId()) << "the person is taken to the field";
        d.SetDlgItemText(IDC_COUNT, "12");
        d.Press(IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(12, dlg.count);
}

TEST_F(WindowModel, ANumberOutsideItsRangeKeepsTheDialogOpen) {
    struct RangeDialog : SampleDialog {
        int count = 5;
        void DoDataExchange(DataExchange& dx) override {
            DDX_Text(dx, IDC_COUNT, count);
            DDV_MinMaxInt(dx, IDC_COUNT, count, 1, 255);
            DDX_Text(dx, IDC_NAME, name);
        }
    };
    RangeDialog dlg;
    host.ExpectDialog(900, [&](Dialog& d) {
        for (const char* bad : {"0", "256"}) {
            d.SetDlgItemText(IDC_COUNT, bad);
            host.Expect("Please enter an integer between 1 and 255.", IDOK);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(IDC_COUNT, d.FocusedId());
        }
        // A field without a number gets the one message of its exchange, not a second.
        d.SetDlgItemText(IDC_COUNT, "");
        host.Expect("Please enter an integer.", IDOK);
        d.Press(IDOK);
        d.SetDlgItemText(IDC_COUNT, "255");
        d.Press(IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(255, dlg.count);
    EXPECT_EQ(3u, host.Prompts().size());
}

TEST_F(WindowModel, EscapeFollowsTheDialogsChoice) {
    host.ExpectDialog(900, [](Dialog& d) {
        d.SetEscapeAction(Dialog::CloseAction::Ignore);
        d.UserEscape();
        EXPECT_FALSE(d.IsEnded());
        d.UserCloseBox();
        EXPECT_TRUE(d.IsEnded());
    });
    SampleDialog dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

TEST_F(WindowModel, ComboSortsFindsAndClearsLikeTheClassicControl) {
    Window w(&kSample);
    ASSERT_TRUE(w.Create());
    auto& combo = w.Ctrl<ComboBox>(IDC_LIST);
    for (const char* s : {"TQ 7", "tq 5", "Norm B,G", "alpha"}) combo.AddString(s);
    EXPECT_EQ((std::vector<std::string>{"alpha", "Norm B,G", "tq 5", "TQ 7"}),
              (std::vector<std::string>{combo.GetLBText(0), combo.GetLBText(1), combo.GetLBText(2),
                                        combo.GetLBText(3)}));
    EXPECT_EQ(2, combo.InsertString(2, "zzz")) << "InsertString never sorts";
    EXPECT_EQ(4, combo.FindStringExact(-1, "tq 7")) << "case-insensitive";
    EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, "tq"));
    EXPECT_EQ(3, combo.FindString(-1, "TQ"));
    EXPECT_EQ(4, combo.FindString(3, "TQ")) << "searches after the start";
    EXPECT_EQ(3, combo.FindString(4, "TQ")) << "and wraps round";
    combo.SetItemData(4, 77);
    EXPECT_EQ(4, combo.SetCurSel(4));
    EXPECT_EQ("TQ 7", combo.Text());
    EXPECT_EQ(77u, combo.GetItemData(combo.GetCurSel()));
    combo.DeleteString(0);
    EXPECT_EQ(3, combo.GetCurSel()) << "the selection follows its item";
    EXPECT_EQ(CB_ERR, combo.SetCurSel(-1));
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_EQ("", combo.Text());
    w.DestroyWindow();
}

TEST_F(WindowModel, ItemsAddedAtOnceEndAsAddedOneByOneWithOneChange) {
    const DialogTemplate t{900,
                           "Lists",
                           {{1, ControlKind::ComboBox, "", 0, 0},
                            {2, ControlKind::ComboBox, "", 0, Style::kSort},
                            {3, ControlKind::ListBox, "", 0, Style::kMultiple},
                            {4, ControlKind::ListBox, "", 0, Style::kSort | Style::kMultiple}}};
    const std::vector<std::string> before = {"tq 5", "Norm B,G", "beta"};
    // Equal texts (ignoring case) among the new items and against the old ones.
    const std::vector<std::string> added = {"TQ 5", "alpha", "Norm B,G", "zulu", "ALPHA", "Beta"};
    const std::vector<std::string> again = {"gamma", "a text longer than a short string", "tq 5"};
    struct Seen {
        std::vector<std::string> texts;
        std::vector<uintptr_t> data;
        int sel;
        std::vector<int> marked;
    };
    auto seen = [](ListControl& c) {
        Seen s;
        for (const ListItem& item : c.Items()) {
            s.texts.push_back(item.text);
            s.data.push_back(item.data);
        }
        if (auto* combo = dynamic_cast<ComboBox*>(&c)) s.sel = combo->GetCurSel();
        if (auto* list = dynamic_cast<ListBox*>(&c)) {
            s.sel = list->GetCurSel();
            s.marked = list->GetSelItems();
        }
        return s;
    };
    for (int id : {1, 2, 3, 4}) {
        Window one(&t), all(&t);
        ASSERT_TRUE(one.Create());
        ASSERT_TRUE(all.Create());
        auto& a = static_cast<ListControl&>(*one.GetDlgItem(id));
        auto& b = static_cast<ListControl&>(*all.GetDlgItem(id));
        std::vector<ListItem> items;
        for (ListControl* c : {&a, &b}) {
            for (const std::string& text : before) c->AddString(text);
            // The selection (and a mark) on "tq 5", which moves when items sort before it.
            const int tq = c->FindStringExact(-1, "tq 5");
            if (auto* combo = dynamic_cast<ComboBox*>(c)) combo->SetCurSel(tq);
            if (auto* list = dynamic_cast<ListBox*>(c)) list->SetSel(tq);
        }
        for (size_t k = 0; k < added.size(); ++k) {
            a.SetItemData(a.AddString(added[k]), 10 + k);
            items.push_back({added[k], 10 + k});
        }
        int changes = 0;
        b.onChanged = [&changes] { ++changes; };
        b.AddItems(items);
        b.onChanged = nullptr;
        const Seen x = seen(a), y = seen(b);
        EXPECT_EQ(y.texts, x.texts) << "control " << id;
        EXPECT_EQ(y.data, x.data) << "control " << id;
        EXPECT_EQ(y.sel, x.sel) << "control " << id;
        EXPECT_EQ(y.marked, x.marked) << "control " << id;
        EXPECT_EQ(changes, 1) << "control " << id;
        if (auto* combo = dynamic_cast<ComboBox*>(&b)) {
            EXPECT_EQ(combo->Text(), "tq 5");
        }
        // The caller's vector, its items moved out, is filled again for the next items.
        items.clear();
        for (size_t k = 0; k < again.size(); ++k) {
            a.SetItemData(a.AddString(again[k]), 20 + k);
            items.push_back({again[k], 20 + k});
        }
        b.AddItems(items);
        const Seen x2 = seen(a), y2 = seen(b);
        EXPECT_EQ(y2.texts, x2.texts) << "control " << id;
        EXPECT_EQ(y2.data, x2.data) << "control " << id;
        EXPECT_EQ(y2.sel, x2.sel) << "control " << id;
        EXPECT_EQ(y2.marked, x2.marked) << "control " << id;
    }
}

// Typing into a full field keeps the text it held: only as much of what went in as the limit
// leaves room for is taken, wherever it went in, and a deletion always goes through.
TEST_F(WindowModel, TypingIntoALimitedEditKeepsWhatItHeld) {
    const DialogTemplate t{900, "Limits", {{IDC_NAME, ControlKind::Edit, "", 10}}};
    Window w(&t);
    ASSERT_TRUE(w.Create());
    auto& edit = w.Ctrl<Edit>(IDC_NAME);
    const std::string ae = "\xC3\xA4", oe = "\xC3\xB6";  // one character, two bytes each
    struct Case {
        std::string before, typed, held;
    } cases[] = {
        {"ABCDEFGHIJ", "XABCDEFGHIJ", "ABCDEFGHIJ"},        // a key at the start of a full field
        {"ABCDEFGHIJ", "ABCDEXFGHIJ", "ABCDEFGHIJ"},        // in the middle
        {"ABCDE", "AB123456789CDE", "AB12345CDE"},          // a paste longer than the room left
        {"ABCDEFGHIJ", "ABXYZHIJ", "ABXYZHIJ"},             // typed over a selection
        {"ABCDEFGHIJ", "ABCDEFGHI", "ABCDEFGHI"},           // a deletion
        {"ABCDEFGHIJKL", "ABCDEFGHIJK", "ABCDEFGHIJK"},     // a deletion in a longer program text
        {"ABCDEFGHIJKL", "ABCDEFGHIJKLM", "ABCDEFGHIJKL"},  // nothing more goes in there
        {"", "abcdefghijklm", "abcdefghij"},                // a paste into an empty field
        {ae + "BCDEFGHI", ae + "BCDEFGHI" + oe + oe, ae + "BCDEFGHI" + oe},  // characters
        {ae + ae + "CDEFGH", ae + oe + ae + "CDEFGH", ae + oe + ae + "CDEFGH"},
        {ae + ae + ae + "DEFGHIJ", ae + oe + ae + ae + "DEFGHIJ", ae + ae + ae + "DEFGHIJ"},
        {"abcdefghi", "abcd\r\nefghi", "abcdefghi"},  // a line break needs room for two
    };
    for (const Case& c : cases) {
        edit.SetWindowText(c.before);
        edit.UserType(c.typed);
        EXPECT_EQ(edit.Text(), c.held) << c.before << " -> " << c.typed;
    }
    w.DestroyWindow();
}

TEST_F(WindowModel, AnEditableComboTakesNoMoreThanItsLimit) {
    const DialogTemplate t{
        900, "Limits", {{IDC_LIST, ControlKind::ComboBox, "", 5, Style::kEditable}}};
    Window w(&t);
    ASSERT_TRUE(w.Create());
    auto& combo = w.Ctrl<ComboBox>(IDC_LIST);
    EXPECT_EQ(combo.LimitText(), 5) << "from the template";
    combo.UserType("123456");
    EXPECT_EQ(combo.Text(), "12345");
    combo.UserType(
        "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9"
        "x");  // characters, not bytes
    EXPECT_EQ(combo.Text(), "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9");
    combo.SetLimitText(0);
    combo.UserType("1234567");
    EXPECT_EQ(combo.Text(), "1234567");
    w.DestroyWindow();
}

namespace {

class TickingFrame : public FrameWindow {
public:
    std::vector<std::pair<uint32_t, int>> ticks;
    std::vector<uintptr_t> messages;
    TickingFrame() {
        OnMessage(WM_USER + 7, [this](uintptr_t w, intptr_t) { messages.push_back(w); });
    }
    void OnTimer(int id) override { ticks.emplace_back(TheClock().TickCount(), id); }
};

}  // namespace

TEST_F(WindowModel, TimersAndPostedMessagesFireOnlyFromAMessageLoop) {
    TickingFrame frame;
    frame.Create();
    uint32_t t0 = clock.TickCount();
    frame.SetTimer(103, 1000);
    frame.PostMessage(WM_USER + 7, 1);

    // A long wait inside a handler delivers nothing, and the timer does not pile up.
    clock.Sleep(3500);
    EXPECT_TRUE(frame.ticks.empty());
    EXPECT_TRUE(frame.messages.empty());

    // The first loop delivers the posted message and the overdue tick once.
    host.Pump();
    EXPECT_EQ(std::vector<uintptr_t>{1}, frame.messages);
    ASSERT_EQ(1u, frame.ticks.size());
    EXPECT_EQ(t0 + 3500, frame.ticks[0].first);

    // From then on, once a second of loop time.
    host.RunFor(2500);
    ASSERT_EQ(3u, frame.ticks.size());
    EXPECT_EQ(t0 + 4500, frame.ticks[1].first);
    EXPECT_EQ(t0 + 5500, frame.ticks[2].first);

    // A message box's loop delivers too (another window's box keeps the frame ticking).
    clock.Advance(1000);
    host.Expect("Question", IDYES);
    EXPECT_EQ(IDYES, MessageBox(nullptr, "Go on?", "Question", MB_YESNO));
    EXPECT_EQ(4u, frame.ticks.size());

    frame.KillTimer(103);
    host.RunFor(5000);
    EXPECT_EQ(4u, frame.ticks.size());
    frame.DestroyWindow();
}

TEST_F(WindowModel, APromptOpenedByATimerRunsTheLoopThatDeliversTheRest) {
    // Timer 1's first tick asks a question, its second opens a dialog. The box's and the
    // dialog's loops deliver what falls due meanwhile, each once; the outer loop does not
    // deliver it again afterwards.
    struct Frame : FrameWindow {
        std::vector<std::string> log;
        int firstTicks = 0;
        Frame() {
            OnMessage(WM_USER + 1, [this](uintptr_t, intptr_t) { log.push_back("message"); });
        }
        void OnTimer(int id) override {
            if (id == 2) {
                log.push_back("tick 2");
                return;
            }
            int n = ++firstTicks;
            log.push_back("tick 1 #" + std::to_string(n));
            if (n == 1) {
                PostMessage(WM_USER + 1);
                MessageBox(this, "Go on?", "Question", MB_YESNO);
            } else if (n == 2) {
                Dialog(kSample).DoModal(this);
            }
            log.push_back("end 1 #" + std::to_string(n));
        }
    } frame;
    frame.Create();
    frame.SetTimer(1, 1000);
    frame.SetTimer(2, 1000);
    host.Expect("Question", IDYES);
    host.RunFor(1000);
    EXPECT_EQ((std::vector<std::string>{"tick 1 #1", "message", "tick 2", "end 1 #1"}), frame.log);

    frame.log.clear();
    frame.KillTimer(2);
    host.ExpectDialog(900, [this](Dialog& d) {
        host.RunFor(1000);  // the dialog stays open a second: the timer ticks in its loop
        d.Press(IDCANCEL);
    });
    host.RunFor(1000);
    EXPECT_EQ((std::vector<std::string>{"tick 1 #2", "tick 1 #3", "end 1 #3", "end 1 #2"}),
              frame.log);
    frame.DestroyWindow();
}

TEST_F(WindowModel, DestroyedWindowsGetNoMoreTimersOrMessages) {
    TickingFrame frame;
    frame.Create();
    frame.SetTimer(1, 100);
    frame.PostMessage(WM_USER + 7, 1);
    frame.DestroyWindow();
    host.RunFor(1000);
    EXPECT_TRUE(frame.ticks.empty());
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(WindowModel, AWindowThatIsGoneTakesNoNewTimersOrMessages) {
    // Handlers that run on after their window went (a late reply, a second click) must not
    // reach a window whose controls are gone.
    TickingFrame frame;
    frame.Create();
    frame.DestroyWindow();
    frame.SetTimer(1, 100);
    frame.PostMessage(WM_USER + 7, 1);
    EXPECT_FALSE(MessageLoop::Instance().HasTimer(&frame, 1));
    host.RunFor(1000);
    EXPECT_TRUE(frame.ticks.empty());
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(WindowModel, TimerPeriodsAreHeldToTheShortestAndLongestTheLoopKnows) {
    // A period of 0 would be due again at once and keep a loop from ever waiting; one past
    // the tick counter's half range would never be due.
    struct Case {
        uint32_t period;
        uint32_t runMs;
        size_t ticks;
    };
    for (Case c :
         {Case{0, 100, 10}, Case{1, 100, 10}, Case{10, 100, 10}, Case{0xFFFFFFFFu, 1000, 0}}) {
        TickingFrame frame;
        frame.Create();
        frame.SetTimer(5, c.period);
        host.RunFor(c.runMs);
        EXPECT_EQ(c.ticks, frame.ticks.size()) << "period " << c.period;
        EXPECT_TRUE(MessageLoop::Instance().NextTimerDue().has_value());
        frame.DestroyWindow();
    }
}

TEST_F(WindowModel, CommandRulesDecideMenuToolbarAndKeysAlike) {
    TickingFrame frame;
    int runs = 0;
    bool allowed = true;
    frame.GetMenu().Set({MenuItem::Popup(
        "&File", {MenuItem::Command(32779, "&New"), MenuItem::Command(32806, "&Print"),
                  MenuItem::Command(32876, "Aktivierung")})});
    frame.GetToolBar().Set({{32779, "New", "New"}, {32806, "Print", "Print"}});
    frame.Accelerators().push_back({'N', KeyMod::kCtrl, 32779});
    frame.Commands().Add(
        32779, [&] { ++runs; },
        [&](CmdUI& ui) {
            ui.Enable(allowed);
            ui.SetCheck(runs > 0);
        });
    // A rule without a handler still gives text and check mark; the command stays disabled.
    frame.Commands().SetUpdateRule(32876, [](CmdUI& ui) { ui.SetText("Activate!"); });
    frame.Create();
    frame.OnInitMenu();
    EXPECT_TRUE(frame.GetMenu().Find(32779)->enabled);
    EXPECT_FALSE(frame.GetMenu().Find(32806)->enabled);  // no handler
    EXPECT_FALSE(frame.GetToolBar().Buttons()[1].enabled);
    EXPECT_FALSE(frame.GetMenu().Find(32876)->enabled);
    EXPECT_EQ("Activate!", frame.GetMenu().Find(32876)->text);
    EXPECT_FALSE(frame.UserCommand(32806));

    EXPECT_TRUE(frame.UserKey('N', KeyMod::kCtrl));
    // The pass after the command shows its new state on both.
    EXPECT_TRUE(frame.GetMenu().Find(32779)->checked);
    EXPECT_TRUE(frame.GetToolBar().Buttons()[0].checked);

    // The rule is asked at the moment of the command, before any pass showed the change.
    allowed = false;
    EXPECT_FALSE(frame.UserCommand(32779));
    EXPECT_FALSE(frame.UserKey('N', KeyMod::kCtrl));
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(frame.GetMenu().Find(32779)->enabled);
    // A posted message to the frame runs the pass.
    frame.PostMessage(WM_USER + 1);
    MessageLoop::Instance().DispatchPending();
    EXPECT_FALSE(frame.GetMenu().Find(32779)->enabled);
    EXPECT_FALSE(frame.GetToolBar().Buttons()[0].enabled);
    frame.DestroyWindow();
}

// A dialog's accelerator table comes before the mnemonics of its buttons and before Enter;
// without a table Alt and a letter press the button that marks it, Enter the default button.
TEST_F(WindowModel, DialogAcceleratorsComeBeforeMnemonicsAndTheDefaultButton) {
    enum { kCopy = 600, kApply = 601, kEnterCommand = 602 };
    const DialogTemplate t{9905,
                           "Keys",
                           {
                               {kApply, ControlKind::Button, "&Apply"},
                               {IDCANCEL, ControlKind::Button, "Fish && &Chips"},
                               {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault},
                           }};
    struct Case {
        bool table;
        int key;
        unsigned modifiers;
        bool taken;
        int copies, applies, enterCommands;
        int ended;  // 0: still open, else the result
    };
    const Case cases[] = {
        {true, 'C', KeyMod::kAlt, true, 1, 0, 0, 0},          // not "&Close", not "&Chips"
        {true, VK_RETURN, 0, true, 0, 0, 1, 0},               // not the default button
        {true, 'A', KeyMod::kAlt, true, 0, 1, 0, 0},          // a mnemonic the table leaves
        {true, 'C', KeyMod::kCtrl, false, 0, 0, 0, 0},        // other modifiers: nothing
        {false, 'C', KeyMod::kAlt, true, 0, 0, 0, IDCANCEL},  // the first button marking C
        {false, VK_RETURN, 0, true, 0, 0, 0, IDOK},
        {false, VK_ESCAPE, 0, true, 0, 0, 0, IDCANCEL},
        {false, 'X', KeyMod::kAlt, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << c.key << " " << c.modifiers);
        Dialog d(t);
        int copies = 0, applies = 0, enterCommands = 0;
        if (c.table) {
            d.Accelerators().push_back({'C', KeyMod::kAlt, kCopy});
            d.Accelerators().push_back({VK_RETURN, 0, kEnterCommand});
        }
        d.OnCommand(kCopy, [&] { ++copies; });
        d.OnCommand(kApply, [&] { ++applies; });
        d.OnCommand(kEnterCommand, [&] { ++enterCommands; });
        d.Create();
        EXPECT_EQ(c.taken, d.UserKey(c.key, c.modifiers));
        EXPECT_EQ(c.copies, copies);
        EXPECT_EQ(c.applies, applies);
        EXPECT_EQ(c.enterCommands, enterCommands);
        EXPECT_EQ(c.ended != 0, d.IsEnded());
        if (c.ended) {
            EXPECT_EQ(c.ended, d.Result());
        }
        if (d.HasHandle()) d.DestroyWindow();
    }
    // A hidden or disabled button's mnemonic is no mnemonic.
    Dialog d(t);
    int applies = 0;
    d.OnCommand(kApply, [&] { ++applies; });
    d.Create();
    d.GetDlgItem(kApply)->EnableWindow(false);
    EXPECT_FALSE(d.UserKey('A', KeyMod::kAlt));
    d.GetDlgItem(kApply)->EnableWindow(true);
    d.GetDlgItem(kApply)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(d.UserKey('A', KeyMod::kAlt));
    EXPECT_EQ(0, applies);
    d.DestroyWindow();
    EXPECT_EQ('C', MnemonicOf("Fish && &chips"));
    EXPECT_EQ(0, MnemonicOf("Fish && Chips&"));
}

// A page's accelerators are asked before those of the sheet and dialog it sits in, and only
// for keys pressed inside the page; the dialog's reach the page's keys too.
TEST_F(WindowModel, PageAcceleratorsComeFirstAndOnlyInsideThePage) {
    enum { kPageExport = 610, kDialogCopy = 611 };
    const DialogTemplate outer{9906, "Editor", {{IDOK, ControlKind::Button, "&Close"}}};
    const DialogTemplate pageTemplate{9907, "Page", {{kPageExport + 10, ControlKind::Edit, ""}}};
    Dialog dialog(outer);
    PropertySheet sheet("");
    PropertyPage page(pageTemplate);
    page.Accelerators().push_back({'E', KeyMod::kAlt, kPageExport});
    page.Accelerators().push_back({'C', KeyMod::kAlt, kPageExport});
    dialog.Accelerators().push_back({'C', KeyMod::kAlt, kDialogCopy});
    dialog.Accelerators().push_back({'K', KeyMod::kAlt, kDialogCopy});
    int exports = 0, copies = 0;
    page.OnCommand(kPageExport, [&] { ++exports; });
    dialog.OnCommand(kDialogCopy, [&] { ++copies; });
    ASSERT_TRUE(dialog.Create());
    sheet.AddPage(page);
    ASSERT_TRUE(sheet.CreateInside(&dialog, 0, 20));
    struct Case {
        Window* from;
        int key;
        bool taken;
        int exports, copies;
    };
    const Case cases[] = {
        {&page, 'E', true, 1, 0},     // the page's own
        {&page, 'C', true, 1, 0},     // the page's wins over the dialog's
        {&page, 'K', true, 0, 1},     // the dialog's reaches a key typed in the page
        {&dialog, 'E', false, 0, 0},  // outside the page its table is not asked
        {&dialog, 'C', true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        exports = copies = 0;
        EXPECT_EQ(c.taken, TranslateAccelerator(*c.from, c.key, KeyMod::kAlt));
        EXPECT_EQ(c.exports, exports);
        EXPECT_EQ(c.copies, copies);
    }
    exports = 0;
    EXPECT_TRUE(page.UserKey('E', KeyMod::kAlt));
    EXPECT_EQ(1, exports);
    EXPECT_FALSE(dialog.IsEnded());
    dialog.DestroyWindow();
}

TEST(ScriptedHostTest, UnexpectedOrMismatchedPromptsFailTheTestWithTheirText) {
    VirtualClock clock;
    ScopedClock c(clock);
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host(clock);
            ScopedHost h(host);
            EXPECT_EQ(IDNO, MessageBox(nullptr, "Delete all?", "Careful", MB_YESNO));
        },
        "Delete all?");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host(clock);
            ScopedHost h(host);
            host.Expect("Information!", IDOK);
            EXPECT_EQ(IDCANCEL, MessageBox(nullptr, "Retry?", "Error!", MB_RETRYCANCEL));
        },
        "expected one matching \"Information!\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host(clock);
            host.Expect("never", IDOK);
        },
        "never shown");
}

}  // namespace koprana

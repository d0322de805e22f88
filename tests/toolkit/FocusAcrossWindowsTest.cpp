#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiTest.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

enum { IDC_FREQUENCY = 210, IDC_OTHER = 211 };

const DialogTemplate kFirst{511,
                            "Channel A",
                            {{IDC_FREQUENCY, ControlKind::Edit, "Output frequency:", 6},
                             {IDC_OTHER, ControlKind::Edit, "Other:", 6}}};
const DialogTemplate kSecond{512, "Channel B", {{IDC_OTHER, ControlKind::Edit, "Other:", 6}}};

// A page that notes when its frequency field loses the focus, as an editor page does to
// take a typed value over on its next tick.
class WatchedPage : public PropertyPage {
public:
    explicit WatchedPage(const DialogTemplate& t, std::vector<std::string>& log)
        : PropertyPage(t), log_(log) {
        On(IDC_FREQUENCY, Notify::KillFocus, [this] { log_.push_back("frequency left"); });
    }

private:
    std::vector<std::string>& log_;
};

class FocusAcrossWindows : public UiTest {};

}  // namespace

// The Qt view reports every focus change as UserFocus on the control that took it. There
// is one focus in the program: a field of a page loses it when the person goes on to a
// button of the sheet around the page, or to a field of another page.
TEST_F(FocusAcrossWindows, AFieldOfAPageLosesTheFocusToAButtonOfItsSheet) {
    std::vector<std::string> log;
    WatchedPage a(kFirst, log);
    PropertySheet sheet("Card");
    sheet.AddPage(a);
    sheet.On(IDOK, Notify::Clicked, [&] {
        log.push_back("OK");
        sheet.EndDialog(IDOK);
    });
    host.ExpectDialog(0, [&](Dialog&) {
        a.Ctrl<Edit>(IDC_FREQUENCY).UserFocus();
        a.Ctrl<Edit>(IDC_FREQUENCY).UserType("474,0");
        sheet.GetDlgItem(IDOK)->UserFocus();  // the press takes the focus first
        static_cast<PushButton*>(sheet.GetDlgItem(IDOK))->UserClick();
    });
    sheet.DoModal();
    EXPECT_EQ((std::vector<std::string>{"frequency left", "OK"}), log);
}

TEST_F(FocusAcrossWindows, AFieldOfAPageLosesTheFocusToAFieldOfAnotherPage) {
    std::vector<std::string> log;
    WatchedPage a(kFirst, log), b(kSecond, log);
    PropertySheet sheet("Card");
    sheet.AddPage(a);
    sheet.AddPage(b);
    host.ExpectDialog(0, [&](Dialog&) {
        a.Ctrl<Edit>(IDC_FREQUENCY).UserFocus();
        a.Ctrl<Edit>(IDC_FREQUENCY).UserType("474,0");
        sheet.UserSelectTab(1);
        b.Ctrl<Edit>(IDC_OTHER).UserFocus();
        EXPECT_EQ((std::vector<std::string>{"frequency left"}), log);
        // Back on the first page, a click into its other field must not report a second
        // leaving of a field that has not had the focus since.
        sheet.UserSelectTab(0);
        a.Ctrl<Edit>(IDC_OTHER).UserFocus();
        EXPECT_EQ((std::vector<std::string>{"frequency left"}), log);
        sheet.Press(IDCANCEL);
    });
    sheet.DoModal();
}

}  // namespace koprana

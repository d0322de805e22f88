/*
 * Drives the print command of a started main frame through scripted dialogs and checks which pages
 * end up in the printed document. The print jobs mostly go through RunPrint, which scripts the
 * selection and printer dialogs, fires the command and has PageKind reduce each page to a short
 * code, so that a whole job compares with a literal such as "A D R L". The answers must be queued
 * on the host before the command, because the command runs its dialogs before it returns;
 * VerifyAllUsed then catches a dialog that never came.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrameFixture.h"
#include "project/CardDataArea.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"
#include "resources/PrintTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Which report a printed page belongs to: A, D, R (program lists), L (LCN), C (CAM) or
// U<n> (the overview of unit n).
std::string PageKind(const Canvas& page) {
    const std::vector<std::string> texts = page.Texts();
    auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    // A title counts only when it is a complete text of the page, and the first match decides the
    // kind.
    if (has("Analog programs")) return "A";
    if (has("Digital programs")) return "D";
    if (has("Radio programs")) return "R";
    if (has("Program list settings (LCN / NIT)")) return "L";
    if (has("Service overview of CAM-Descrambling")) return "C";
    // The unit overview is recognised by part of a text: one starting with "2. Unit" gives "U2",
    // the number being whatever stands before the first dot.
    for (const std::string& t : texts)
        if (t.find(". Unit") != std::string::npos) return "U" + t.substr(0, t.find('.'));
    // An unknown page stays visible in the result, so the comparison with the expected kinds fails
    // instead of passing over it.
    return "?";
}

// RunPrint needs the frame that Start creates; the base SetUp makes none. It can be called several
// times in one test, since it looks only at the document added by its own run.
class MainFramePrintTest : public MainFrameTest {
protected:
    // Three units; unit 1 has an analog, a digital, a radio and a service-filter card; the
    // project's LCN file holds one row.
    void SetUpProject() {
        Settings().SetUnitCount(3);
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Project().busController.Generation() = 3;
        for (int u = 0; u < 3; ++u) Unit(u).UnitType() = 2;
        CardRecord& analog = Card(0, 0);
        analog.Type() = 2;
        analog.SetLabel(0, "K21");
        analog.SetName(0, "Analog");
        CardRecord& digital = Card(0, 1);
        digital.Type() = 96;
        digital.SetLabel(0, "K22");
        digital.SetName(0, "Packet");
        digital.SetProgramName(0, 0, "Digital");
        CardRecord& radio = Card(0, 2);
        radio.Type() = 81;
        radio.SetLabel(0, "FM");
        radio.SetName(0, "Radio");
        Card(0, 3).Type() = 196;
        uint8_t* cam = CardData(0, 3).Bytes() + CardDataArea::kCamInfo;
        PutU16(cam + 8, 28106);
        // Only the path is set, no site.m24 is written. The LCN file below goes into the same
        // folder under the same stem.
        ProjectPath = dir.Path() + "/site.m24";
        ProjectUntitled = 0;
        std::ofstream(dir.Path() + "/site.lcn") << "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n"
                                                   "0001;1;2;3;1;Program one\r\n";
    }
    // Runs the print command with the selection dialog driven by `drive` and the printer
    // dialog answering `printer`; the page kinds of the one document, or "none".
    std::string RunPrint(std::function<void(Dialog&)> drive, std::optional<PrintSettings> printer) {
        const size_t before = host.Printed().size();
        host.ExpectDialog(IDD_PRINT_SELECTION, std::move(drive));
        // Without a value no printer dialog is scripted at all, for runs that should end before
        // it. This differs from scripting a cancelled printer dialog, which a test has to do on
        // the host itself.
        if (printer) host.ExpectPrinter(printer);
        EXPECT_TRUE(frame->UserCommand(ID_FILE_PRINT));
        host.VerifyAllUsed();
        // "none" means that no document was started; a document without pages gives an empty
        // string instead.
        if (host.Printed().size() == before) return "none";
        // Several copies still make a single document, with the repeated pages inside it.
        EXPECT_EQ(host.Printed().size(), before + 1);
        const auto& doc = host.Printed().back();
        EXPECT_EQ(doc.name, "Druck");
        EXPECT_TRUE(doc.ended);
        std::string kinds;
        for (const Canvas& page : doc.pages) kinds += (kinds.empty() ? "" : " ") + PageKind(page);
        return kinds;
    }
};

TEST_F(MainFramePrintTest, CommandIsEnabledWithItsTip) {
    Start();
    const MenuItem* item = frame->GetMenu().Find(ID_FILE_PRINT);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->enabled);
    for (const ToolButton& b : frame->GetToolBar().Buttons())
        if (b.id == ID_FILE_PRINT) {
            EXPECT_TRUE(b.enabled);
            EXPECT_EQ(b.tooltip, "Start printing ");
        }
}

TEST_F(MainFramePrintTest, ReportsPagesCopiesAndUnitRanges) {
    Start();
    SetUpProject();
    struct Case {
        int copies;
        bool collate;
        std::vector<int> untick;  // boxes the person clears
        bool cam;
        int from, upTo;  // from-list index, up-to list index
        const char* pages;
    };
    // From-list index 0 prints no unit overview and index n starts at unit n, while the up-to list
    // counts from zero: from 2, up to 2 gives U2 U3. A range that ends before it starts, such as
    // from 3, up to 1 (unit 3 to unit 2), adds no unit page. Collated copies repeat the whole
    // sequence, uncollated ones repeat each page in place.
    const std::vector<Case> cases = {
        {1, false, {}, false, 0, 2, "A D R L"},
        {1, false, {}, true, 1, 2, "A D R L C U1 U2 U3"},
        {2, true, {}, true, 2, 2, "A D R L C U2 U3 A D R L C U2 U3"},
        {2, false, {}, true, 2, 2, "A A D D R R L L C C U2 U2 U3 U3"},
        {1, false, {IDC_PRINT_ANALOG, IDC_PRINT_RADIO}, false, 3, 1, "D L"},
        {1,
         false,
         {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO, IDC_PRINT_LCN},
         false,
         0,
         1,
         "none"},
        {2,
         false,
         {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO, IDC_PRINT_LCN},
         false,
         3,
         2,
         "U3 U3"},
    };
    for (const Case& c : cases) {
        // With nothing selected the command ends before the printer dialog, so none may be
        // scripted, or VerifyAllUsed would find it left over.
        const bool nothing = std::string(c.pages) == "none";
        const std::string kinds = RunPrint(
            [&](Dialog& d) {
                // A click toggles: the four program list boxes start ticked and are cleared here,
                // whereas the CAM box starts clear and is ticked by its click.
                for (int id : c.untick) d.Ctrl<CheckBox>(id).UserClick();
                if (c.cam) d.Ctrl<CheckBox>(IDC_PRINT_CAM).UserClick();
                d.Ctrl<ComboBox>(IDC_PRINT_FROM_UNIT).UserSelect(c.from);
                d.Ctrl<ComboBox>(IDC_PRINT_UP_TO_UNIT).UserSelect(c.upTo);
                d.Press(IDOK);
            },
            nothing ? std::nullopt
                    : std::optional<PrintSettings>(PrintSettings{"", c.copies, c.collate, ""}));
        EXPECT_EQ(kinds, c.pages) << c.copies << (c.collate ? " collated" : "");
    }
}

TEST_F(MainFramePrintTest, CancelAndFailures) {
    Start();
    SetUpProject();
    // Cancel in the selection dialog, then in the printer dialog: no document.
    EXPECT_EQ(RunPrint([](Dialog& d) { d.Press(IDCANCEL); }, std::nullopt), "none");
    // Scripted by hand, because the printer dialog has to appear and be cancelled, which RunPrint
    // cannot express.
    host.ExpectDialog(IDD_PRINT_SELECTION, [](Dialog& d) { d.Press(IDOK); });
    host.ExpectPrinter(std::nullopt);
    frame->UserCommand(ID_FILE_PRINT);
    host.VerifyAllUsed();
    EXPECT_TRUE(host.Printed().empty());

    // A job that cannot start says so and prints nothing.
    host.FailNextDocument();
    host.Expect("The print job could not be started!", IDOK);
    host.ExpectDialog(IDD_PRINT_SELECTION, [](Dialog& d) { d.Press(IDOK); });
    host.ExpectPrinter(PrintSettings{});
    frame->UserCommand(ID_FILE_PRINT);
    host.VerifyAllUsed();
    EXPECT_TRUE(host.Printed().empty());
    EXPECT_EQ(host.Prompts().back().caption, "Error!");
    EXPECT_EQ(host.Prompts().back().type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));

    // One that cannot be completed too.
    host.FailNextDocumentEnd();
    host.Expect("The print job could not be completed!", IDOK);
    host.ExpectDialog(IDD_PRINT_SELECTION, [](Dialog& d) { d.Press(IDOK); });
    host.ExpectPrinter(PrintSettings{});
    frame->UserCommand(ID_FILE_PRINT);
    host.VerifyAllUsed();
    // The failure comes only at the end of the job, so the document is recorded with its pages:
    // the four lists A, D, R and L of the untouched selection.
    ASSERT_EQ(host.Printed().size(), 1u);
    EXPECT_EQ(host.Printed()[0].pages.size(), 4u);
}

// No cards are set up, so the radio list has nothing to show. Two uncollated copies bring the
// notice twice, hence the two expectations. The LCN list stays ticked but adds no page either.
TEST_F(MainFramePrintTest, AnEmptyListSaysSoOncePerCopy) {
    Start();
    Settings().SetUnitCount(1);
    host.Expect("No radio programs were assigned!", IDOK);
    host.Expect("No radio programs were assigned!", IDOK);
    const std::string kinds = RunPrint(
        [](Dialog& d) {
            d.Ctrl<CheckBox>(IDC_PRINT_ANALOG).UserClick();
            d.Ctrl<CheckBox>(IDC_PRINT_DIGITAL).UserClick();
            d.Press(IDOK);
        },
        PrintSettings{"", 2, false, ""});
    // Empty rather than "none": the document was started and ended, but holds no page.
    EXPECT_EQ(kinds, "");
}

}  // namespace
}  // namespace koprana

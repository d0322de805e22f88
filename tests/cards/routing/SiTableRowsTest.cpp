#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/routing/SiTableRows.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/Dialog.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using namespace SiTableCode;

const DialogTemplate kComboTemplate{995, "Rows", {{10, ControlKind::ComboBox, ""}}};

class SiTableRowsTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        window.Create();
    }
    void TearDown() override {
        window.DestroyWindow();
        Settings().NitFlags() = 0;
    }
    ComboBox& Combo() { return window.Ctrl<ComboBox>(10); }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < Combo().GetCount(); ++i) items.push_back(Combo().GetLBText(i));
        return items;
    }
    Dialog window{kComboTemplate};
};

const std::vector<std::string> kInputs{"Input A", "Input B", "Input C", "Input D"};
const std::vector<std::string> kAutoInputs{"auto", "Input A", "Input B", "Input C", "Input D"};
const std::vector<std::string> kWithGlobal{"auto",    "Input A", "Input B",
                                           "Input C", "Input D", "global"};

// Each row: fill from a source word, what the box offers and selects, then what reading the
// selection back stores (from a word that held 0x00F0 before, so a kept word shows).
TEST_F(SiTableRowsTest, FillThenReadGivesTheStoredValues) {
    struct Case {
        uint16_t code;
        int processing;
        bool global;
        uint8_t nit;
        uint16_t value;
        std::vector<std::string> items;
        int sel;
        bool enabled;
        uint16_t stored;
    } const cases[] = {
        // PAT and SDT actual: "auto" alone with processing, else the inputs.
        {kPat, 1, false, 0, 3, {"auto"}, 0, false, 0},
        {kPat, 0, false, 0, 3, kInputs, 2, true, 3},
        {kPat, 0, false, 0, 0, kInputs, 0, true, 1},
        {kSdtActual, 1, false, 0, 2, {"auto"}, 0, false, 0},
        {kSdtActual, 0, false, 0, 4, kInputs, 3, true, 4},
        // CAT and EIT actual: "auto" and the inputs with processing, selected by the value.
        {kCat, 1, false, 0, 0, kAutoInputs, 0, true, 0},
        {kCat, 1, false, 0, 3, kAutoInputs, 3, true, 3},
        {kCat, 0, false, 0, 2, kInputs, 1, true, 2},
        {kEitActual, 1, false, 0, 4, kAutoInputs, 4, true, 4},
        {kEitActual, 0, false, 0, 0, kInputs, 0, true, 1},
        // A word naming no input (a damaged card or file) shows "auto".
        {kCat, 1, false, 0, 9, kAutoInputs, 0, true, 0},
        {kCat, 1, false, 0, 5, kAutoInputs, 0, true, 0},
        {kEitActual, 1, false, 0, 0x0FFF, kAutoInputs, 0, true, 0},
        // BAT follows the SDT actual row when stored; read alone it follows the PAT rule.
        {kBat, 1, false, 0, 2, {"auto"}, 0, true, 0},
        {kBat, 0, false, 0, 2, kInputs, 1, true, 2},
        // SDT other and EIT other: "global" holds the box under the global processing; a
        // word without processing stays as it was.
        {kSdtOther, 1, false, 0, 2, kAutoInputs, 2, true, 2},
        {kSdtOther, 1, false, 0, 4, kAutoInputs, 4, true, 4},
        {kEitOther, 1, true, 0, 4, kWithGlobal, 4, false, 4},
        {kSdtOther, 1, true, 0, 8, kWithGlobal, 5, false, 8},
        {kSdtOther, 0, false, 0, 3, kInputs, 2, false, 0x00F0},
        {kSdtOther, 0, false, 0, 8, kInputs, 0, false, 0x00F0},
        {kEitOther, 1, true, 0, 5, kWithGlobal, 5, false, 8},
        // Without the global processing a "global" word or one beyond the inputs is "auto".
        {kSdtOther, 1, false, 0, 8, kAutoInputs, 0, true, 0},
        {kEitOther, 1, false, 0, 8, kAutoInputs, 0, true, 0},
        {kEitOther, 1, false, 0, 15, kAutoInputs, 0, true, 0},
        {kEitOther, 1, false, 0, 1, kAutoInputs, 1, true, 1},
        {kEitOther, 0, false, 0, 2, kInputs, 1, false, 0x00F0},
        // NIT: the inputs (no selection for a word naming none), or the project's NIT.
        {kNit, 0, false, 0, 2, kInputs, 1, true, 2},
        {kNit, 1, false, 0, 0, kInputs, -1, true, 0},
        {kNit, 1, false, 0x01, 2, {"statisch", "dynamisch"}, 0, false, 8},
        {kNit, 0, false, 0x09, 2, {"statisch", "dynamisch"}, 1, false, 16},
        // TDT/TOT: always the inputs.
        {kTdt, 1, false, 0, 3, kInputs, 2, true, 3},
        {kTdt, 1, false, 0, 0, kInputs, 0, true, 1},
        // Priorities in bits 4-6; reading keeps bits 0-3 and 7.
        {kPriority, 1, false, 0, 0x0032, kInputs, 2, true, 0x00B0},
        {kPriority, 0, false, 0, 0x0002, kInputs, 0, true, 0x0090},
        {kPriority, 1, false, 0, 0x00A2, kInputs, 1, true, 0x00A0},
        {kPrioritySchedule, 1, false, 0, 0x0041, kInputs, 3, true, 0x00C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.code << " proc " << c.processing << " value " << c.value);
        Settings().NitFlags() = c.nit;
        Combo().EnableWindow(true);
        FillSiTableModeCombo(Combo(), c.value, c.processing, c.code, c.global);
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(Combo().GetCurSel(), c.sel);
        EXPECT_EQ(Combo().IsWindowEnabled(), c.enabled);
        uint16_t word = 0x00F0;
        ReadSiTableModeCombo(Combo(), word, c.processing, c.code);
        EXPECT_EQ(word, c.stored);
    }
}

TEST_F(SiTableRowsTest, RepeatRatesAndTypedPids) {
    struct Rate {
        const char* text;
        int maximum;
        bool valid;
    } const rates[] = {{"25", 500, true},     {"500", 500, true}, {"24", 500, false},
                       {"501", 500, false},   {"", 500, false},   {"abc", 2000, false},
                       {"10000", 10000, true}};
    for (const Rate& r : rates) {
        SCOPED_TRACE(r.text);
        if (!r.valid) host.Expect("Information", IDOK);
        EXPECT_EQ(CheckRepeatRate(&window, 1, "PAT", r.text, r.maximum), r.valid ? 1 : 0);
    }
    host.ClearPrompts();
    host.Expect("Information", IDOK);
    CheckRepeatRate(&window, 0, "PAT", "501", 500);
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].text,
              "Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!\n\nGültiger Bereich : "
              "25...500 ms");
    EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);

    struct Pid {
        int hex;
        const char* text;
        int result;
        uint16_t pid;  // from 0x0100
        const char* message;
    } const pids[] = {
        {1, "1FFE", 1, 0x1FFE, nullptr},
        {1, "0", 0, 0x0100, "The entered PID (0x0000) is invalid!"},
        {0, "0000", 0, 0x0100, "The entered PID (0x0000) is invalid!"},
        {0, "0016", 1, 0x0010, nullptr},
        {1, "", 1, 0x0100, nullptr},
        {1, "1FFF", 0, 0x0100, "The entered PID (0x1FFF) is invalid!"},
        {1, "10100", 0, 0x0100, "The entered PID (0x10100) is invalid!"},
        {0, "8191", 0, 0x0100, "The entered PID (0x1FFF) is invalid!"},
        {0, "1a", 0, 0x0100, "Characters are not allowed by the decimal input!"},
    };
    for (const Pid& p : pids) {
        SCOPED_TRACE(p.text);
        HexIdDisplay = p.hex;
        host.ClearPrompts();
        if (p.message) host.Expect(p.message, IDOK);
        uint16_t pid = 0x0100;
        EXPECT_EQ(ReadTypedPid(&window, p.text, pid), p.result);
        EXPECT_EQ(pid, p.pid);
    }
    EXPECT_EQ(host.Prompts().back().text, "Characters are not allowed by the decimal input!");
    HexIdDisplay = 1;
    host.ClearPrompts();
    host.Expect("Information", IDOK);
    uint16_t pid = 0;
    ReadTypedPid(&window, "2000", pid);
    EXPECT_EQ(host.Prompts()[0].text,
              "The entered PID (0x2000) is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFE");
    HexIdDisplay = 0;
}

}  // namespace
}  // namespace koprana

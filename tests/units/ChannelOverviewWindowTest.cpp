// The channel and frequency overview window: what it draws, its timer with the stored
// placement and the FM spacing warning, scrolling, placement on opening and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/Canvas.h"
#include "toolkit/SmallControls.h"
#include "toolkit/WinTypes.h"
#include "units/R_KanalProgTabDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

// Navy is for digital rows, black for analog ones, green for FM, red for FM rows in conflict, and
// blue for the stream and content lines below a channel.
constexpr COLORREF kNavy = RGB(0, 0, 128), kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0),
                   kGreen = RGB(20, 130, 20), kBlack = RGB(0, 0, 0);

class OverviewWindowTest : public UiTest {
protected:
    // The window object already exists when this body runs, but it has no handle yet; it takes
    // view and placement from the settings on creation. With the dirty flag cleared, a timer call
    // does no spacing check until a test sets the flag.
    OverviewWindowTest() {
        ResetProjectData();
        Settings().SetUnitCount(1);
        CardSetupFlags = 0;
        ChannelOverviewDirty = 0;
        FmSpacingWarningOn = 1;
        host.SetScreen({1280, 1024, 1});
    }
    // A window still open is destroyed here, while the owner is alive. The globals are put back
    // because they are shared with other tests.
    ~OverviewWindowTest() override {
        if (window.HasHandle()) window.DestroyWindow();
        CardSetupFlags = 0;
        ChannelOverviewDirty = 1;
        FmSpacingWarningOn = 1;
    }
    // Settings and cards that should affect the opening must be in place before this call. Pumping
    // then handles the messages that creation has queued.
    void Open() {
        window.Create(nullptr);
        host.Pump();
    }
    Canvas Paint() { return window.Area().Render(); }
    // The text ops of a paint, without the header.
    static std::vector<DrawOp> Texts(const Canvas& c) {
        std::vector<DrawOp> texts;
        // The header is drawn at y 1 and the first row at y 18, so a bound of 1 separates them.
        // The separator is a line operation and drops out by its kind.
        for (const DrawOp& op : c.Ops())
            if (op.kind == DrawOp::Kind::Text && op.y1 > 1) texts.push_back(op);
        return texts;
    }
    // One FM program (type 130, second program off) at `bcd`.
    static void FmCard(int slot, uint16_t bcd, const char* name) {
        CardRecord& c = Card(0, slot);
        c.Type() = 130;
        // The second program has its flag byte at +290, four bytes behind that of the first.
        // Switching it off leaves one row per card, which keeps the expected positions simple.
        c.U8(290) = 0x80;
        c.SetU16(288, bcd);
        c.SetText(46, 21, name);
    }
    static void DigitalCard(int slot, int type, uint16_t bcd, const char* name) {
        CardRecord& c = Card(0, slot);
        c.Type() = static_cast<uint8_t>(type);
        // Output B is switched off so that a twin type gives one row too. The type is the caller's
        // choice, and a test also uses this helper for the analog-looking type 96.
        c.Flags(1) |= CardRecord::kFlagOutputOff;
        c.SetOutputFrequency(0, bcd);
        c.SetName(0, name);
    }

    // Declared before the window, so it is destroyed after it and the pointer handed to the window
    // stays valid for the window's whole life.
    WindowOwner owner;
    R_KanalProgTabDlg window{&owner};
};

TEST_F(OverviewWindowTest, EmptyProjectShowsHeaderAndSeparatorInBothViews) {
    Open();
    EXPECT_EQ(window.GetWindowText(), "Channel Overview");
    for (const char* header :
         {">> Double click for frequency overview <<", ">> Double click for channel overview <<"}) {
        // The header names the view that a double click leads to, so the first round, in the
        // channel view, expects the text about the frequency overview. Two operations are all that
        // an empty project draws.
        const Canvas c = Paint();
        ASSERT_EQ(c.Ops().size(), 2u);
        EXPECT_EQ(c.Ops()[0].text, header);
        EXPECT_EQ(c.Ops()[0].x1, 0);
        EXPECT_EQ(c.Ops()[0].y1, 1);
        EXPECT_EQ(c.Ops()[0].font.height, 10);
        const DrawOp& line = c.Ops()[1];
        EXPECT_EQ(line.kind, DrawOp::Kind::Line);
        EXPECT_EQ(std::vector<int>({line.x1, line.y1, line.x2, line.y2}),
                  std::vector<int>({0, 16, 250, 16}));
        // Switches the view for the next round; after the second round the window is back in the
        // channel view.
        window.Area().UserDoubleClick({});
    }
    EXPECT_EQ(window.GetWindowText(), "Channel Overview");
    window.Area().UserDoubleClick({});
    EXPECT_TRUE(window.FrequencyView());
    EXPECT_EQ(window.GetWindowText(), "Frequency Overview");
}

TEST_F(OverviewWindowTest, FrequencyViewLinesAndColours) {
    DigitalCard(0, 97, 0x4715, "Digital");
    DigitalCard(1, 96, 0x3065, "Analog");
    FmCard(2, 0x9010, "Radio 1");
    FmCard(3, 0x9030, "Radio 2");
    FmCard(4, 0x9500, "Radio 3");
    // The cards at 90.10 and 90.30 MHz are too close. With segments off this makes them red; with
    // segments on they lie in segments 1 and 2, share none and stay green.
    const struct {
        bool segmentsOn;
        COLORREF pair;
    } cases[] = {{false, kRed}, {true, kGreen}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.segmentsOn);
        CardSetupFlags = tc.segmentsOn ? 0x08 : 0;
        SetCardSegments(0, 2, {1});
        SetCardSegments(0, 3, {2});
        if (!window.HasHandle()) Open();
        if (!window.FrequencyView()) window.OnLButtonDblClk();
        const std::vector<DrawOp> t = Texts(Paint());
        ASSERT_EQ(t.size(), 10u);
        // The order follows the real frequency and not the stored word: 0x9010 is larger than
        // 0x4715, but as FM it means 90.10 MHz and comes first.
        const std::vector<std::string> expected = {"90.10 MHz", "Radio 1", "90.30 MHz", "Radio 2",
                                                   "95.00 MHz", "Radio 3", "306,5 MHz", "Analog",
                                                   "471,5 MHz", "Digital"};
        const std::vector<COLORREF> colours = {tc.pair, tc.pair, tc.pair, tc.pair, kGreen,
                                               kGreen,  kBlack,  kBlack,  kNavy,   kNavy};
        for (size_t i = 0; i < t.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t[i].text, expected[i]);
            EXPECT_EQ(t[i].color, colours[i]);
            // Texts come in pairs, the frequency at x 5 and the name at x 70. Lines are 13 pixels
            // apart: index 5 is the name in the third row, at 5 + 13 * 3 = 44.
            EXPECT_EQ(t[i].x1, i % 2 ? 70 : 5);
            EXPECT_EQ(t[i].y1, 5 + 13 * static_cast<int>(1 + i / 2));
        }
    }
}

TEST_F(OverviewWindowTest, RedCarryReachesTheNextFmRowAcrossRowsAndPaints) {
    // An FM program too close to a digital output: the digital row keeps its colour, and
    // the next FM row drawn, even in a later paint, is red as the pair's second row.
    FmCard(0, 0x9010, "Radio");
    // As a digital word 0x0902 means 90.2 MHz, which is 0.1 MHz above the FM program at 90.10.
    DigitalCard(1, 97, 0x0902, "Near");
    // By the FM rule 0x0000 means 100.00 MHz. That is far from both neighbours, so a red colour on
    // this row can come from the carry alone.
    FmCard(2, 0x0000, "Far");
    Open();
    window.OnLButtonDblClk();
    std::vector<DrawOp> t = Texts(Paint());
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].color, kRed);
    EXPECT_EQ(t[2].color, kNavy);
    EXPECT_EQ(t[4].text, "100.00 MHz");
    EXPECT_EQ(t[4].color, kRed);
    // The carry is used up by the first FM row that takes it.
    EXPECT_FALSE(window.RedCarry());

    Card(0, 2).Type() = 0;  // the paint now ends on the digital row
    Texts(Paint());
    // No FM row followed the digital one in this paint, so the carry is still pending when the
    // paint ends.
    EXPECT_TRUE(window.RedCarry());
    FmCard(2, 0x0000, "Far");
    // Row 0 is scrolled out, so the close pair is not drawn again and cannot set the carry anew.
    // Two rows with four texts remain.
    window.OnVScroll(SB_LINEDOWN, 0);
    t = Texts(Paint());
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].color, kRed);  // carried from the previous paint
    EXPECT_FALSE(window.RedCarry());
    // Nothing is left to carry now, so the same picture shows the FM row in its own colour.
    t = Texts(Paint());
    EXPECT_EQ(t[2].color, kGreen);
}

TEST_F(OverviewWindowTest, ChannelViewLinesStreamsAndContents) {
    CardRecord& tv = Card(0, 0);
    tv.Type() = 209;
    tv.SetName(0, "Das Erste");
    // The label "free" is not drawn as such; the row shows "---" in its place.
    tv.SetLabel(0, "free");
    tv.SetOutputFrequency(0, 0x4715);
    tv.Flags(1) |= CardRecord::kFlagOutputOff;
    CardRecord& twin = Card(0, 1);
    twin.Type() = 118;
    twin.SetName(0, "Bouquet");
    twin.SetLabel(0, "K60");
    twin.SetOutputFrequency(0, 0x7830);
    twin.SetProgramName(0, 0, "ZDF");
    // The entry between the two programs is left empty to show that a gap in the list takes no
    // line of its own.
    twin.SetProgramName(0, 2, "3sat");
    twin.Flags(1) |= CardRecord::kFlagOutputOff;
    CardRecord& analog = Card(0, 2);
    analog.Type() = 80;
    analog.SetName(0, "Analog");
    analog.SetLabel(0, "S10");
    analog.SetOutputFrequency(0, 0x1965);
    analog.Flags(1) |= CardRecord::kFlagOutputOff;
    Open();
    const std::vector<DrawOp> t = Texts(Paint());
    // The line counts from 1 below the header and is not the row index, because stream and content
    // lines push the following channels down.
    struct Expected {
        std::string text;
        int x, line;
        COLORREF colour;
    };
    // Channels are sorted by frequency, not by slot. The TV card has no stream name and gets
    // "unknown". The first program stands beside "Content:" and the next one below it at the same
    // x.
    const std::vector<Expected> expected = {
        {"S10", 5, 1, kBlack},
        {"Analog", 45, 1, kBlack},
        {"(196,5 MHz)", 150, 1, kBlack},
        {"---", 5, 2, kNavy},
        {"Das Erste", 45, 2, kNavy},
        {"(471,5 MHz)", 150, 2, kNavy},
        {"Program stream:", 5, 3, kBlue},
        {"unknown", 90, 3, kBlue},
        {"K60", 5, 4, kNavy},
        {"Bouquet", 45, 4, kNavy},
        {"(783,0 MHz)", 150, 4, kNavy},
        {"Content:", 5, 5, kBlue},
        {"ZDF", 45, 5, kBlue},
        {"3sat", 45, 6, kBlue},
    };
    ASSERT_EQ(t.size(), expected.size());
    for (size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(t[i].text, expected[i].text);
        EXPECT_EQ(t[i].x1, expected[i].x);
        EXPECT_EQ(t[i].y1, 5 + 13 * expected[i].line);
        EXPECT_EQ(t[i].color, expected[i].colour);
    }
}

// The records keep names as Windows-1252 bytes; the window draws UTF-8. A name is cut to its
// field in record bytes before it is converted, so a cut never splits a character.
TEST_F(OverviewWindowTest, RecordNamesAreDrawnAsUtf8AfterTheCut) {
    CardRecord& tv = Card(0, 0);
    tv.Type() = 209;
    // The 20 bytes kept become 23 in UTF-8, as three of them are umlauts or sharp s. Cutting to 20
    // after the conversion would lose the final " 12" as well.
    tv.SetText(0, 21, "Gr\xFC\xDF Gott M\xFCnchen 123");  // 21 bytes, cut to 20
    // Four record bytes fill the label, but they take eight in UTF-8, so the limit must be counted
    // before the conversion.
    tv.SetLabel(0, "\xC4\xD6\xDC\xE4");
    tv.SetText(852, 21, "W\xFCrzburg");
    tv.SetOutputFrequency(0, 0x4715);
    tv.Flags(1) |= CardRecord::kFlagOutputOff;
    CardRecord& twin = Card(0, 1);
    twin.Type() = 118;
    twin.SetName(0, "Bouquet");
    twin.SetOutputFrequency(0, 0x7830);
    twin.SetProgramName(0, 0, "Bayern \xDC");
    twin.Flags(1) |= CardRecord::kFlagOutputOff;
    FmCard(2, 0x9010, "Radio \xD6\x80");  // 0x80: the euro sign
    Open();
    const struct {
        bool frequencyView;
        const char* drawn;  // UTF-8
        int x;
    } cases[] = {
        {false, "Gr\xC3\xBC\xC3\x9F Gott M\xC3\xBCnchen 12", 45},  // program name
        {false, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4", 5},            // label
        {false, "W\xC3\xBCrzburg", 90},                            // program stream
        {false, "Bayern \xC3\x9C", 45},                            // content
        {true, "W\xC3\xBCrzburg", 70},                             // frequency row of the stream
        {true, "Radio \xC3\x96\xE2\x82\xAC", 70},                  // FM program
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.drawn);
        // A double click toggles the view, so it is sent just when the wanted view is not the
        // current one.
        if (window.FrequencyView() != tc.frequencyView) window.OnLButtonDblClk();
        const std::vector<DrawOp> t = Texts(Paint());
        bool found = false;
        // Text and x must match in the same operation, because the stream name is drawn in both
        // views, at x 90 in one and x 70 in the other.
        for (const DrawOp& op : t) found |= op.text == tc.drawn && op.x1 == tc.x;
        EXPECT_TRUE(found);
    }
}

TEST_F(OverviewWindowTest, TimerStoresViewPositionAndPlacement) {
    for (int i = 0; i < 3; ++i) DigitalCard(i, 97, static_cast<uint16_t>(0x4000 + i), "P");
    Open();
    window.MoveWindow(30, 40, 250, 500);
    Paint();
    window.OnVScroll(SB_LINEDOWN, 0);
    // Cleared so that the check below can show that storing the placement does not mark the
    // project as modified.
    ProjectModified = 0;
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    const ProjectSettings& s = Settings();
    // 0x80 says that a placement is stored, 0x40 would mean the frequency view, and the low six
    // bits hold the position: 0x80 + 1 after one line down.
    EXPECT_EQ(s.U8(ProjectSettings::kOverviewPlacement), 0x81);
    EXPECT_EQ(s.U16(ProjectSettings::kOverviewRect), 30);
    EXPECT_EQ(s.U16(ProjectSettings::kOverviewRect + 2), 40);
    EXPECT_EQ(s.U16(ProjectSettings::kOverviewRect + 4), 250);
    EXPECT_EQ(s.U16(ProjectSettings::kOverviewRect + 6), 500);
    EXPECT_EQ(ProjectModified, 0);

    window.OnLButtonDblClk();
    Paint();
    // Thumb tracking takes the given position although there are three rows. Six bits hold 70 as
    // 70 & 0x3F = 6, so the stored byte is 0xC6.
    window.OnVScroll(SB_THUMBTRACK, 70);  // beyond six bits
    window.MoveWindow(-20, 10, 240, 550);
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    EXPECT_EQ(s.U8(ProjectSettings::kOverviewPlacement), 0x80 | 0x40 | (70 & 0x3F));
    // The left edge is stored as a 16-bit word in two's complement: 65536 - 20 is 0xFFEC.
    EXPECT_EQ(s.U16(ProjectSettings::kOverviewRect), 0xFFEC);
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(OverviewWindowTest, TimerWarnsOnceForEachChangeUntilDeclined) {
    FmCard(0, 0x9010, "Radio 1");
    FmCard(1, 0x9030, "Radio 2");
    Open();
    ASSERT_FALSE(window.FrequencyView());
    window.OnTimer(R_KanalProgTabDlg::kTimerId);  // nothing changed: no check
    EXPECT_FALSE(window.FrequencyView());

    ChannelOverviewDirty = 1;
    // The answers must be queued before the timer runs, since both prompts are answered inside
    // that call.
    host.Expect("The FM channel spacing is invalid!", IDOK)
        .Expect("Indicate further FM channel spacing errors?", IDYES);
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    EXPECT_TRUE(window.FrequencyView());
    EXPECT_EQ(window.GetWindowText(), "Frequency Overview");
    EXPECT_EQ(ChannelOverviewDirty, 0);
    ASSERT_EQ(host.Prompts().size(), 2u);
    EXPECT_EQ(host.Prompts()[0].caption, "koprana");
    EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(host.Prompts()[1].type, MB_YESNO | MB_ICONQUESTION);
    // The check has cleared the dirty flag, so a further tick without a change asks nothing
    // although the conflict still exists.
    window.OnTimer(R_KanalProgTabDlg::kTimerId);  // once per change
    EXPECT_EQ(host.Prompts().size(), 2u);

    ChannelOverviewDirty = 1;
    host.Expect("The FM channel spacing is invalid!", IDOK)
        .Expect("Indicate further FM channel spacing errors?", IDNO);
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    // Answering No switches the warning off through the global, which also holds for later
    // changes.
    EXPECT_EQ(FmSpacingWarningOn, 0);
    // Back to the channel view, as otherwise the switch expected next could not be told from the
    // view left by the last warning.
    window.OnLButtonDblClk();
    ChannelOverviewDirty = 1;
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    EXPECT_TRUE(window.FrequencyView());  // still switched, but silently
    EXPECT_EQ(host.Prompts().size(), 4u);
}

TEST_F(OverviewWindowTest, ConflictAboveTheShownPositionIsNotReported) {
    FmCard(0, 0x9010, "Radio 1");
    FmCard(1, 0x9030, "Radio 2");
    FmCard(2, 0x9500, "Radio 3");
    Settings().U8(ProjectSettings::kOverviewPlacement) = 0x80 | 1;  // both views from row 1
    Open();
    // The conflict is reported at row 0, but the search starts at the shown position 1. From there
    // 90.30 and 95.00 MHz are far enough apart.
    ChannelOverviewDirty = 1;
    window.OnTimer(R_KanalProgTabDlg::kTimerId);
    EXPECT_FALSE(window.FrequencyView());
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(OverviewWindowTest, ScrollingStaysWithinTheRows) {
    for (int i = 0; i < 5; ++i) DigitalCard(i, 97, static_cast<uint16_t>(0x4000 + i), "P");
    Open();
    Paint();
    OwnerDrawArea& area = window.Area();
    EXPECT_EQ(area.ScrollMin(), 0);
    // The bar's range is fixed at 119 and does not follow the five rows, so the window itself has
    // to stop line and page steps at the last row.
    EXPECT_EQ(area.ScrollMax(), 119);
    // The steps build on each other. Page down from 1 reaches the last row, 4, and a further line
    // down stays there; the thumb value matters for the two thumb codes.
    const struct {
        int code, thumb, expected;
    } steps[] = {
        {SB_LINEUP, 0, 0}, {SB_LINEDOWN, 0, 1},   {SB_PAGEDOWN, 0, 4}, {SB_LINEDOWN, 0, 4},
        {SB_PAGEUP, 0, 0}, {SB_THUMBTRACK, 3, 3}, {SB_LINEUP, 0, 2},   {SB_THUMBPOSITION, 1, 1},
    };
    for (const auto& s : steps) {
        area.UserScroll(s.code, s.thumb);
        EXPECT_EQ(window.ChannelPosition(), s.expected) << s.code;
        EXPECT_EQ(area.GetScrollPos(), s.expected);
    }
    // One wheel notch is 120, negative meaning down: -360 moves from 1 to 4, and 240 then moves up
    // to 2.
    area.UserWheel(-360);  // three rows down
    EXPECT_EQ(window.ChannelPosition(), 4);
    area.UserWheel(240);
    EXPECT_EQ(window.ChannelPosition(), 2);
    area.UserWheel(119);  // less than one notch
    EXPECT_EQ(window.ChannelPosition(), 2);
    EXPECT_EQ(window.FrequencyPosition(), 0);  // the other view keeps its own

    // Without rows page down stays at 0.
    for (int i = 0; i < 5; ++i) Card(0, i).Clear();
    Paint();
    // With no rows the last row index would be -1, so the position needs its lower limit of 0 as
    // well.
    area.UserScroll(SB_PAGEDOWN);
    EXPECT_EQ(window.ChannelPosition(), 0);
}

TEST_F(OverviewWindowTest, StoredPlacementIsTakenOnlyWhenTheWindowCanBeReached) {
    // The screen is 1280 wide per monitor, so with two monitors a left edge of 2000 can be reached
    // and 2600 cannot. Without the 0x80 bit the rectangle is ignored even if it is valid.
    const struct {
        const char* what;
        uint8_t placement;
        int left, top, width, height, monitors;
        bool taken;
    } cases[] = {
        {"stored", 0x80, 300, 200, 260, 480, 1, true},
        {"not stored", 0x00, 300, 200, 260, 480, 1, false},
        {"negative left", 0x80, -5, 200, 260, 480, 1, false},
        {"left on the second monitor", 0x80, 2000, 200, 260, 480, 2, true},
        {"left beyond all monitors", 0x80, 2600, 200, 260, 480, 2, false},
        {"top below the screens", 0x80, 300, 1100, 260, 480, 1, false},
        {"zero width", 0x80, 300, 200, 0, 480, 1, false},
        {"zero height", 0x80, 300, 200, 260, 0, 1, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        host.SetScreen({1280, 1024, tc.monitors});
        ProjectSettings& s = Settings();
        s.U8(ProjectSettings::kOverviewPlacement) = tc.placement;
        const int place[4] = {tc.left, tc.top, tc.width, tc.height};
        for (size_t i = 0; i < 4; ++i)
            s.SetI16(ProjectSettings::kOverviewRect + 2 * i, static_cast<int16_t>(place[i]));
        // The placement is read on creation, so a new window is made for each case; the one of the
        // fixture stays unopened.
        R_KanalProgTabDlg w(&owner);
        w.Create(nullptr);
        const Window::Rect r = w.GetWindowRect();
        const std::vector<int> got = {r.x, r.y, r.width, r.height};
        // The stored rectangle is taken whole or not at all: one bad value, such as a zero width,
        // brings back the default for all four.
        EXPECT_EQ(got, tc.taken ? std::vector<int>(place, place + 4)
                                : std::vector<int>({10, 100, 240, 550}));
        w.DestroyWindow();
    }
}

TEST_F(OverviewWindowTest, WindowTakesTheViewOfTheLoadedProject) {
    // One position is stored for both views, so both open at row 7. The project is empty here, and
    // opening still keeps the 7.
    Settings().U8(ProjectSettings::kOverviewPlacement) = 0x80 | 0x40 | 7;
    Open();
    EXPECT_TRUE(window.FrequencyView());
    EXPECT_EQ(window.GetWindowText(), "Frequency Overview");
    EXPECT_EQ(window.FrequencyPosition(), 7);
    EXPECT_EQ(window.ChannelPosition(), 7);
    EXPECT_EQ(window.Area().GetScrollPos(), 7);
}

TEST_F(OverviewWindowTest, CloseAsksTheOwnerAndLeavesTheWindow) {
    Open();
    window.UserEscape();
    host.Pump();
    EXPECT_TRUE(window.HasHandle());
    // Closing just notifies the owner, and the handle stays valid until someone destroys the
    // window. The pump comes first so that a queued message has arrived before it is counted.
    EXPECT_EQ(owner.count[WM_CHANNEL_OVERVIEW_CLOSED], 1);
    window.UserCloseBox();
    host.Pump();
    EXPECT_EQ(owner.count[WM_CHANNEL_OVERVIEW_CLOSED], 2);
    // Enter too: the window has no default button to press.
    window.UserEnter();
    host.Pump();
    EXPECT_TRUE(window.HasHandle());
    EXPECT_EQ(owner.count[WM_CHANNEL_OVERVIEW_CLOSED], 3);

    // Without an owner there is nobody to notify; Escape must then be harmless and leave the
    // window open. The fixture does not know this window, so the test destroys it itself.
    R_KanalProgTabDlg orphan(nullptr);
    orphan.Create(nullptr);
    orphan.UserEscape();
    host.Pump();
    EXPECT_TRUE(orphan.HasHandle());
    orphan.DestroyWindow();
}

}  // namespace

}  // namespace koprana

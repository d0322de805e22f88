/*
 * Checks how AssignProgram writes the transponder picked in a combo box into a card's record. The
 * fixture starts a new project, adds entries to the current unit's transponder list, clears a
 * card, selects a name and runs the assignment. The tests then read back raw bytes of the record
 * and its data area, along with the combo selection and the prompts the host recorded. The
 * project, CurrentUnit and ReportProgramDuplicates are global state, so their values must be in
 * place before the assignment runs, and an expected prompt has to be queued before the pick that
 * raises it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/WinTypes.h"
#include "toolkit/Window.h"
#include "units/ProgramAssignment.h"

namespace koprana {

namespace {

constexpr int kComboA = 1, kComboB = 2;
// Only the two combo boxes that AssignProgram takes as arguments are needed, so this small
// template stands in for the whole base-unit window.
const DialogTemplate kCombos{
    900, "Programs", {{kComboA, ControlKind::ComboBox, ""}, {kComboB, ControlKind::ComboBox, ""}}};

// The base-unit window's side of the assignment.
class OwnerDouble : public ProgramAssignmentOwner {
public:
    Window* PromptOwner() override { return nullptr; }
    int MissingNameCount() const override { return missing; }
    void SetMissingNameCount(int count) override { missing = count; }
    // Counted rather than flagged, so a test can tell one notification from several.
    void PostProjectModified() override { ++posted; }
    int missing = 0;
    int posted = 0;
};

// Describes one transponder as the text a user would see, with defaults that make a complete
// digital packet. Tests name only the fields they care about; designated initializers must follow
// the order of declaration, so moving a field here breaks the calls. Kind 0 is used for analog
// programs and kind 2 for DVB-S2 packets.
struct EntrySpec {
    const char* name;
    int kind = 1;
    int input = 0;
    const char* ifText = "1234";
    const char* symbolRate = "27500";
    const char* viterbi = "3/4";
    const char* tsid = "1101";
    const char* onid = "1";
    const char* carrier1 = "7,020";
    const char* carrier2 = "7,200";
    // Add copies exactly three characters, so a shorter setting must be padded with blanks, as in
    // "A5 ".
    const char* audio = "S5J";  // mode, bandwidth, deemphasis
};

// Holds the window with the two combo boxes and the owner double, both built anew for each test.
// Add must run before Pick for a program that is to be found, and Place before Pick so that the
// card has a type.
class ProgramAssignmentTest : public UiTest {
protected:
    // Unit type 2 keeps the X/Y input check out of the way; the tests about that check switch the
    // unit to type 0 themselves. The window has to be created before A() and B() can hand out its
    // controls.
    void SetUp() override {
        StartNewProject();
        CurrentUnit = 1;
        Unit(1).UnitType() = 2;
        ReportProgramDuplicates = 1;
        window.Create();
    }
    void TearDown() override {
        window.DestroyWindow();
        // The flag is global and some tests end with it at 0, so it is set back for whatever runs
        // next in the same process.
        ReportProgramDuplicates = 1;
    }
    // Appends an entry to the list of the current unit without removing earlier ones; loops that
    // reuse a name clear the list first, so that the name stands for one entry only. The nine
    // program names are derived from the entry's name: "Astra" gives "Astra 1" to "Astra 9", 21
    // bytes apart.
    void Add(const EntrySpec& s) {
        using T = TransponderEntry;
        TransponderList& list = Project().transponders[CurrentUnit];
        auto e = std::make_unique<TransponderEntry>();
        e->Clear();
        e->U8(T::kSatInput) = static_cast<uint8_t>(s.input);
        e->U8(T::kKind) = static_cast<uint8_t>(s.kind);
        e->SetText(T::kName, T::kNameWidth, s.name);
        e->SetText(T::kIfFrequency, 5, s.ifText);
        e->SetText(T::kSoundCarrier1, 6, s.carrier1);
        e->SetText(T::kSoundCarrier2, 6, s.carrier2);
        for (int i = 0; i < 3; ++i) e->U8(T::kAudioLetters + i) = uint8_t(s.audio[i]);
        for (int i = 0; i < 9; ++i)
            e->SetText(T::kProgramNames + 21 * i, 21, std::string(s.name) + " " + char('1' + i));
        e->SetText(T::kSymbolRate, 6, s.symbolRate);
        e->SetText(T::kViterbiRate, 5, s.viterbi);
        e->SetText(T::kTransportStreamId, 6, s.tsid);
        e->SetText(T::kOriginalNetworkId, 6, s.onid);
        // The old count is the index of the new entry, and the list takes over ownership.
        list.entries[list.count++] = std::move(e);
    }
    // Returns a reference into the project, so what AssignProgram writes is visible through it.
    // Only the card record is cleared; the data area of the slot keeps its content.
    CardRecord& Place(int slot, int type) {
        CardRecord& c = Card(CurrentUnit, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(type);
        return c;
    }
    // Offers the names in a combo and picks `pick`, then runs the assignment.
    void Pick(int slot, int channel, const std::string& pick,
              std::initializer_list<const char*> offered = {}) {
        ComboBox& combo = channel == 0 ? A() : B();
        combo.ResetContent();
        for (const char* o : offered) combo.AddString(o);
        int i = combo.FindStringExact(-1, pick);
        // A name that was not offered is appended, so tests need to list only the other entries
        // that matter. An empty pick skips this and leaves the combo without a selection.
        if (i < 0 && !pick.empty()) i = combo.AddString(pick);
        combo.SetCurSel(pick.empty() ? -1 : i);
        AssignProgram(owner, slot, channel, A(), B());
    }
    ComboBox& A() { return window.Ctrl<ComboBox>(kComboA); }
    ComboBox& B() { return window.Ctrl<ComboBox>(kComboB); }

    Window window{&kCombos};
    OwnerDouble owner;
};

TEST_F(ProgramAssignmentTest, ChannelAWithoutSelectionGetsTheDefaultSoundBlock) {
    CardRecord& c = Place(0, 64);
    Pick(0, 0, "");
    // Low byte first, the block holds the carriers 7,020 and 7,200 as BCD digits (0x20 0x70, 0x00
    // 0x72), then the mode byte and the standard letter 'p' (0x70).
    const uint8_t block[6] = {0x20, 0x70, 0x00, 0x72, 0xD9, 0x70};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.U8(30 + i), block[i]) << i;
        // Channel B's sound block gets the same defaults, although the pick was for channel A.
        EXPECT_EQ(c.U8(836 + i), block[i]) << i;
    }
    EXPECT_EQ(CurrentCard, 0);
    EXPECT_EQ(owner.posted, 1);
}

TEST_F(ProgramAssignmentTest, ChannelBWithoutSelectionWritesAndAsksNothing) {
    Place(0, 118);
    Place(3, 118);  // another card without a channel-B program
    // A copy, not a reference: it has to keep the state before the pick. Duplicate reports are on
    // here, so the empty name shared by both cards must not count as a program sent twice.
    const CardRecord before = Card(CurrentUnit, 0);
    Pick(0, 1, "");
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(std::memcmp(before.bytes, Card(CurrentUnit, 0).bytes, 1616), 0);
}

// The rate is stored as four BCD digits in steps of 10 kS/s, rounded to the nearest step: 27495
// becomes 2750 (0x27 0x50), while 27494 becomes 2749. Rounding 99995 would need a fifth digit, so
// the result stops at 9999.
TEST_F(ProgramAssignmentTest, SymbolRates) {
    struct Case {
        int type;
        const char* text;
        uint8_t high, low;
    };
    const Case cases[] = {
        {118, "27500", 0x27, 0x50}, {118, "27495", 0x27, 0x50},
        {118, "27494", 0x27, 0x49}, {118, "6900", 0x06, 0x90},
        {118, "6875", 0x06, 0x88},  {118, "999", 0x01, 0x00},
        {118, "994", 0x00, 0x99},   {118, "99995", 0x99, 0x99},
        {209, "27495", 0x27, 0x49},  // no rounding for 209
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Project().transponders[CurrentUnit].Clear();
        Add({.name = "Pack", .symbolRate = c.text});
        CardRecord& card = Place(0, c.type);
        Pick(0, 0, "Pack");
        EXPECT_EQ(card.U8(41), c.high);
        EXPECT_EQ(card.U8(40), c.low);
    }
    // The fifth digit of the single-channel decoders goes to +842's high nibble.
    Project().transponders[CurrentUnit].Clear();
    Add({.name = "Pack", .symbolRate = "22000"});
    CardRecord& dec = Place(1, 104);
    // The low nibble is preset to show that it survives: the fifth digit of 22003 goes into the
    // high nibble, turning 0x0A into 0x3A. On two-channel cards this same byte is the low byte of
    // channel B's symbol rate.
    dec.U8(842) = 0x0A;
    Pick(1, 0, "Pack");
    EXPECT_EQ(dec.U8(842), 0x0A);
    Add({.name = "Odd", .symbolRate = "22003"});
    Pick(1, 0, "Odd");
    EXPECT_EQ(dec.U8(842), 0x3A);
}

TEST_F(ProgramAssignmentTest, DigitalPacketFields) {
    ReportProgramDuplicates = 0;  // the packet goes to several cards here
    Add({.name = "Astra",
         .kind = 2,
         .input = 5,
         .ifText = "1180",
         .viterbi = "5/6",
         .tsid = "1019",
         .onid = "1"});
    CardRecord& c = Place(2, 112);
    Pick(2, 0, "Astra");
    EXPECT_EQ(c.NameText(0), "Astra");
    // The IF is stored as BCD, 1180 as 0x11 and 0x80, whereas the transport stream and network ids
    // below are plain binary words.
    EXPECT_EQ(c.U8(28), 0x11);
    EXPECT_EQ(c.U8(27), 0x80);
    EXPECT_EQ(c.U8(38), 5);
    EXPECT_EQ(c.U8(42), 0x56);
    EXPECT_EQ(c.U16(244), 1019);
    EXPECT_EQ(c.U16(246), 1);
    EXPECT_EQ(c.U8(43), '0');
    EXPECT_EQ(c.U8(45), 'i');
    EXPECT_EQ(c.ProgramName(0, 0), "Astra 1");
    EXPECT_EQ(c.ProgramName(0, 8), "Astra 9");
    // DVB-S2 packets on the cards that mark them in the data area.
    CardRecord& r = Place(3, 248);
    // Bits 0 and 2 are preset. The DVB-S2 packet clears bit 2 and sets bit 3, and bit 0 is left
    // alone, which gives 0x0009.
    CardData(CurrentUnit, 3).SetU16(78, 0x0005);
    Pick(3, 0, "Astra");
    EXPECT_EQ(CardData(CurrentUnit, 3).U16(78), 0x0009);
    EXPECT_EQ(r.ProgramName(0, 0), "");  // the router takes no names
    // ... and in +42 on the DVB-S2 transmodulators.
    CardRecord& s = Place(4, 98);
    Pick(4, 0, "Astra");
    // The marker takes the place of the code rate, which would be 0x56 for the same packet on type
    // 112.
    EXPECT_EQ(s.U8(42), 0xFF);
}

// Channel B takes a program into its own columns, with what each kind of card adds there; the
// whole record is compared, so a byte written into channel A's column shows as well.
TEST_F(ProgramAssignmentTest, ChannelBFieldsByCardType) {
    ReportProgramDuplicates = 0;  // the programs go to several cards here
    Add({.name = "Astra", .input = 5, .ifText = "1180", .viterbi = "5/6", .tsid = "1019"});
    Add({.name = "Analog", .kind = 0, .input = 5, .ifText = "1180"});
    // These helpers build the expected record piece by piece, each adding the bytes of one group
    // of fields. Channel B's columns do not lie at one fixed distance from channel A's: the IF is
    // 806 bytes further on, the symbol rate and code rate 802, and the SAT input 812.
    auto common = [](CardRecord& w, const char* name) {
        w.SetName(1, name);
        w.U8(834) = 0x11;  // IF 1180
        w.U8(833) = 0x80;
        w.U8(850) = 5;  // SAT input
    };
    auto packet = [&](CardRecord& w) {
        common(w, "Astra");
        w.U8(843) = 0x27;  // 27500 kS/s
        w.U8(842) = 0x50;
        w.SetU16(1050, 1019);
        w.SetU16(1052, 1);
    };
    auto viterbi = [](CardRecord& w) { w.U8(844) = 0x56; };
    auto modulation = [](CardRecord& w) {
        w.U8(845) = '0';
        w.U8(847) = 'i';
    };
    auto names = [](CardRecord& w) {
        for (int i = 0; i < 9; ++i) w.SetProgramName(1, i, std::string("Astra ") + char('1' + i));
    };
    auto norm = [](CardRecord& w, uint8_t standard) {
        w.U8(839) = 1;
        w.U8(840) = 1;
        w.U8(841) = standard;
    };
    // The expectation is a function applied to a copy of the cleared card, so any byte it does not
    // mention must stay as it was.
    struct Case {
        int type;
        const char* pick;
        std::function<void(CardRecord&)> expect;
        uint16_t s2Word = 0;  // CardDataArea +80
    };
    const Case cases[] = {
        {112, "Astra",
         [&](CardRecord& w) {
             packet(w);
             viterbi(w);
             modulation(w);
             names(w);
         }},
        {118, "Astra",  // the filter twin's output B goes off
         [&](CardRecord& w) {
             packet(w);
             w.U8(835) = 0x10;
             viterbi(w);
             modulation(w);
             names(w);
         }},
        {209, "Astra",
         [&](CardRecord& w) {
             packet(w);
             viterbi(w);
             norm(w, 0x14);
         }},
        {219, "Astra",
         [&](CardRecord& w) {
             packet(w);
             viterbi(w);
             norm(w, 0x12);
         }},
        {130, "Astra",  // empty FM programs get their defaults
         [&](CardRecord& w) {
             packet(w);
             viterbi(w);
             for (int i = 0; i < 8; ++i) {
                 // Eight pairs, four bytes apart from +286, take the same default as the pairs at
                 // +34 and +840.
                 w.U8(286 + 4 * i) = 1;
                 w.U8(287 + 4 * i) = 0x28;
             }
             w.U8(34) = 1;
             w.U8(35) = 0x28;
             w.U8(840) = 1;
             w.U8(841) = 0x28;
         }},
        {196, "Astra", [&](CardRecord& w) { packet(w); }, 0x0004},
        {80, "Analog",
         [&](CardRecord& w) {
             common(w, "Analog");
             // The carrier's BCD digits lie low byte first: "7,020" puts 0x70 at +837 and 0x20 at
             // +836.
             w.U8(837) = 0x70;  // 7,020 MHz
             w.U8(836) = 0x20;
             w.U8(839) = 0x72;  // 7,200 MHz
             w.U8(838) = 0x00;
             w.U8(840) = 0x40 + 0x30 + 0x01;  // "S5J"
             w.U8(841) = 'p';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CardRecord& card = Place(2, c.type);
        // Place leaves the data area alone, so without this a word set by an earlier case could
        // show up in the checks of +78 and +80.
        CardData(CurrentUnit, 2).Clear();
        // Must be taken before the pick, while the card is still blank apart from its type.
        CardRecord want = card;
        c.expect(want);
        Pick(2, 1, c.pick);
        // Comparing byte by byte, with the offset in the message, tells which field differs.
        for (size_t i = 0; i < sizeof card.bytes; ++i)
            EXPECT_EQ(card.bytes[i], want.bytes[i]) << "+" << i;
        EXPECT_EQ(CardData(CurrentUnit, 2).U16(80), c.s2Word);
        // Channel A's word must stay untouched; for type 196 the packet is marked at +80 only.
        EXPECT_EQ(CardData(CurrentUnit, 2).U16(78), 0);
    }
}

TEST_F(ProgramAssignmentTest, CodeRateLetters) {
    // Each digit of the rate becomes one nibble, so "5/6" gives 0x56. "auto" is written as 0, but
    // a text that is no rate writes nothing.
    const std::pair<const char*, uint8_t> cases[] = {{"1/2", 0x12}, {"2/3", 0x23}, {"3/4", 0x34},
                                                     {"5/6", 0x56}, {"7/8", 0x78}, {"auto", 0x00},
                                                     {"x", 0x77}};
    for (const auto& [text, code] : cases) {
        Project().transponders[CurrentUnit].Clear();
        Add({.name = "P", .viterbi = text});
        CardRecord& c = Place(0, 112);
        // Preset to a value that no listed rate yields, so a byte left alone can be told from one
        // written as 0.
        c.U8(42) = 0x77;
        Pick(0, 0, "P");
        EXPECT_EQ(c.U8(42), code) << text;
    }
}

TEST_F(ProgramAssignmentTest, AnalogModeByte) {
    struct Case {
        int type;
        const char* audio;
        uint8_t mode, flagBit6;
    };
    // The type 64 rows carry 0x08 and the type 80 rows do not: "S5J" gives 0x79 here on type 64,
    // but 0x71 for channel B of type 80 in ChannelBFieldsByCardType.
    const Case cases[] = {
        {64, "S5J", 0x40 + 0x30 + 0x08 + 0x01, 0},
        {64, "M2P", 0x10 + 0x08, 0},
        {80, "APx", 0xC0 + 0x04, 0},
        {80, "22J", 0x30 + 0x02, 0},
        {81, "A5 ", 0x40 + 0x02, 0x40},
        {82, "S5 ", 0x40 + 0x02, 0},
        {82, "2P ", 0xC0 + 0x01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.audio);
        Project().transponders[CurrentUnit].Clear();
        Add({.name = "Analog", .kind = 0, .audio = c.audio});
        CardRecord& card = Place(0, c.type);
        // Bit 6 is set beforehand, so the type 82 rows show that it gets cleared, while "A5 " on
        // type 81 ends with it set.
        card.U8(29) = 0x40;
        card.U8(35) = 'h';  // a standard letter stays
        Pick(0, 0, "Analog");
        EXPECT_EQ(card.U8(34), c.mode);
        // The bit is checked only for the two types whose rows give it a meaning; the 0 in the
        // other rows is not an expectation.
        if (c.type == 81 || c.type == 82) {
            EXPECT_EQ(card.U8(29) & 0x40, c.flagBit6);
        }
        EXPECT_EQ(card.U8(35), 'h');
        EXPECT_EQ(card.U8(31), 0x70);
        EXPECT_EQ(card.U8(30), 0x20);
        EXPECT_EQ(card.U8(33), 0x72);
        EXPECT_EQ(card.U8(32), 0x00);
    }
}

TEST_F(ProgramAssignmentTest, DuplicatesAreAskedAboutWithTwoDigitUnits) {
    Add({.name = "ZDF"});
    // Indices count from 0 and the message from 1, so unit 11 and slot 3 appear as the 12th base
    // unit and its 4th card. Place cannot be used because it works on the current unit.
    Card(11, 3).Type() = 112;
    Card(11, 3).SetName(0, "ZDF");
    CardRecord& c = Place(0, 112);
    c.SetName(0, "Old");
    // Answering no must leave the record as it was and put the combo back on the stored name,
    // since the user's selection has already moved to the new one.
    host.Expect("Information!", IDNO);
    Pick(0, 0, "ZDF", {"Old"});
    EXPECT_NE(host.Prompts().at(0).text.find("by the 4. card of the 12. Base-unit!"),
              std::string::npos);
    EXPECT_EQ(c.NameText(0), "Old");
    EXPECT_EQ(A().Text(), "Old");
    // A refusal selects the stored name again, not one that differs only in case.
    host.ClearPrompts();
    host.Expect("Information!", IDNO);
    Pick(0, 0, "ZDF", {"OLD", "Old"});
    // Index 1 is "Old"; a search that ignores case would stop at "OLD" with index 0.
    EXPECT_EQ(A().GetCurSel(), 1);
    host.ClearPrompts();
    // Yes lets the assignment go ahead and leads to a second question, whose no switches off
    // further reports through the global flag.
    host.Expect("Information!", IDYES).Expect("Indicate further program duplicates?", IDNO);
    Pick(0, 0, "ZDF", {"Old"});
    EXPECT_EQ(c.NameText(0), "ZDF");
    EXPECT_EQ(ReportProgramDuplicates, 0);
    host.VerifyAllUsed();
}

// A filter twin's channel B carries its channel A's packet again: that is no second card
// sending the program, neither for the twin itself nor for another card.
TEST_F(ProgramAssignmentTest, FilterTwinsChannelBIsNoDuplicate) {
    struct Case {
        int ownType, channel;
        int otherType;
        const char *otherA, *otherB;
        bool asked;
    };
    // The channel being picked matters as well. "ZDF" in channel B of a type 118 is passed over
    // when a type 112 picks it for channel A, yet asked about when the type 112 picks it for
    // channel B. Between two cards of type 112, channel B counts like any other.
    const Case cases[] = {
        {112, 0, 118, "X", "ZDF", false}, {112, 0, 118, "ZDF", "ZDF", true},
        {112, 0, 112, "X", "ZDF", true},  {112, 1, 118, "X", "ZDF", true},
        {118, 1, 112, "ZDF", "X", false}, {118, 0, 112, "ZDF", "X", true},
    };
    Add({.name = "ZDF"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownType << "/" << c.channel << " beside "
                                        << c.otherType << " " << c.otherA << "+" << c.otherB);
        host.ClearPrompts();
        CardRecord& other = Place(5, c.otherType);
        other.SetName(0, c.otherA);
        other.SetName(1, c.otherB);
        CardRecord& own = Place(0, c.ownType);
        if (c.asked) host.Expect("Information!", IDNO);
        Pick(0, c.channel, "ZDF");
        EXPECT_EQ(host.Prompts().size(), c.asked ? 1u : 0u);
        // Place cleared the card, so a refused pick leaves the name empty.
        EXPECT_EQ(own.NameText(c.channel), c.asked ? "" : "ZDF");
        host.VerifyAllUsed();
    }
}

// The X/Y warning is about the two switchable inputs only: an external input, or a partner
// channel on an external input or without a program, raises none.
TEST_F(ProgramAssignmentTest, XyConflictIsWarnedOnlyBetweenXAndY) {
    // Replaces the type 2 from SetUp, under which the flag byte and the X/Y check would not come
    // into play here.
    Unit(CurrentUnit).UnitType() = 0;
    struct Case {
        int input;          // of the program picked for channel A
        uint8_t flagsB;     // +835: bits 0-1 the input code of channel B
        const char* nameB;  // channel B's program
        bool warned;
    };
    // Input 0 is X and 1 is Y. Only the pairs 1 with 0 and 0 with 1 warn; equal inputs agree, and
    // a code of 2 or 3 on either side is an external input.
    const Case cases[] = {
        {1, 0, "B", true},  {0, 1, "B", true},  {0, 0, "B", false}, {2, 0, "B", false},
        {1, 2, "B", false}, {1, 3, "B", false}, {1, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " " << int(c.flagsB) << " " << c.nameB);
        host.ClearPrompts();
        Project().transponders[CurrentUnit].Clear();
        Add({.name = "P", .input = c.input});
        CardRecord& card = Place(0, 112);
        card.SetName(1, c.nameB);
        // Set after Place, which clears the whole record.
        card.U8(835) = c.flagsB;
        if (c.warned) host.Expect("Conflict by the SAT-Inputs (X/Y)!", IDOK);
        Pick(0, 0, "P");
        EXPECT_EQ(host.Prompts().size(), c.warned ? 1u : 0u);
        EXPECT_EQ(card.NameText(0), "P") << "a warning only";
        host.VerifyAllUsed();
    }
}

// A TV-standard letter 'g' to 's' in the analog mode block stays; anything else becomes 'p'.
TEST_F(ProgramAssignmentTest, AnalogStandardLetterOutsideGToSBecomesP) {
    Add({.name = "Analog", .kind = 0});
    const std::pair<uint8_t, uint8_t> cases[] = {
        {'g', 'g'}, {'s', 's'}, {'f', 'p'}, {'t', 'p'}, {0, 'p'}};
    for (const auto& [stored, kept] : cases) {
        CardRecord& card = Place(0, 64);
        card.U8(35) = stored;
        Pick(0, 0, "Analog");
        EXPECT_EQ(card.U8(35), kept) << int(stored);
    }
}

// A stored name that the list no longer knows stands in the combo between question marks. Picking
// another program replaces that name, so its entry has to go.
TEST_F(ProgramAssignmentTest, MissingNameEntryIsDeletedAndTheCountStaysAtZero) {
    Add({.name = "New"});
    CardRecord& c = Place(0, 112);
    c.SetName(0, "Gone");
    // Removing an entry would lower the count, which is already 0 and must not become negative.
    owner.missing = 0;
    Pick(0, 0, "New", {"?Gone?", "Other"});
    EXPECT_EQ(A().FindStringExact(-1, "?Gone?"), CB_ERR);
    EXPECT_EQ(owner.missing, 0);
}

// Inputs 12 and 13 reach only cards 3 to 8 while an installed SAT input switch runs in the
// extended mode; a card must not be given a program it cannot receive.
TEST_F(ProgramAssignmentTest, SwitchModeDecidesWhoReceivesInputs12And13) {
    struct Case {
        uint8_t switchByte;  // bit 0 extended mode, bit 1 no switch installed
        int slot, input;
        bool taken;
    };
    ReportProgramDuplicates = 0;  // the program goes to several cards here
    // Slots count from 0, so slots 0 and 1 are the two cards cut off from inputs 12 and 13, and
    // slot 2 is the first that receives them. Inputs 11 and 14 check the neighbours of that range,
    // and 0x03 shows that the mode bit has no effect when no switch is installed.
    const Case cases[] = {
        {0x01, 0, 12, false}, {0x01, 1, 13, false}, {0x01, 1, 11, true}, {0x01, 1, 14, true},
        {0x01, 2, 13, true},  {0x03, 1, 12, true},  {0x00, 0, 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.switchByte) << " " << c.slot << " " << c.input);
        Unit(CurrentUnit).settings[0] = c.switchByte;
        Project().transponders[CurrentUnit].Clear();
        Add({.name = "P", .input = c.input});
        CardRecord& card = Place(c.slot, 112);
        Pick(c.slot, 0, "P");
        EXPECT_EQ(card.NameText(0), c.taken ? "P" : "");
        // A refused pick must not leave half an assignment: the input stays 0 along with the empty
        // name.
        EXPECT_EQ(card.U8(38), c.taken ? c.input : 0);
    }
}

TEST_F(ProgramAssignmentTest, InputsByUnitTypeAndTheXyWarning) {
    // Extended mode: inputs 12 and 13 are not for the first two cards.
    Unit(CurrentUnit).settings[0] = 0x01;
    Add({.name = "Far", .input = 12});
    CardRecord& c = Place(1, 112);
    const CardRecord before = c;
    Pick(1, 0, "Far");
    EXPECT_EQ(c.NameText(0), before.NameText(0));
    CardRecord& d = Place(2, 112);
    Pick(2, 0, "Far");
    EXPECT_EQ(d.U8(38), 12);

    // A unit of type 0: the flag byte takes the input code, 3 for inputs above 3.
    Unit(CurrentUnit).UnitType() = 0;
    // Ends the extended mode set above, so that only the unit type decides from here on.
    Unit(CurrentUnit).settings[0] = 0;
    Project().transponders[CurrentUnit].Clear();
    Add({.name = "OnY", .input = 1});
    Add({.name = "High", .input = 7});
    CardRecord& e = Place(3, 112);
    e.SetName(1, "B");
    e.U8(835) = 0x00;  // channel B on input X
    // Queued once for two picks: "OnY" conflicts with channel B on X, while "High" is an external
    // input and must raise nothing.
    host.Expect("Conflict by the SAT-Inputs (X/Y)!", IDOK);
    Pick(3, 0, "OnY");
    EXPECT_EQ(e.U8(29) & 3, 1);
    EXPECT_EQ(e.NameText(0), "OnY");
    Pick(3, 0, "High");
    // Input 7 does not fit the two-bit code and is stored as 3.
    EXPECT_EQ(e.U8(29) & 3, 3);
    host.VerifyAllUsed();
}

}  // namespace

}  // namespace koprana

/*
 * Checks that a card's tuning bytes are brought into line with the satellite database behind its
 * SAT input, and that a Yes or No decides whether they are written. The fixture writes an "Astra"
 * database and a unit whose input 1 carries that name; a test then sets a card's type and program
 * name, runs the command with scripted answers and reads raw bytes back. B() gives the card
 * record, D() the additional data, where the third and fourth inputs of four-input types keep
 * their tuning. Answers must be queued before the command starts.
 */
#include "satdb/CardSynchronisation.h"

#include <functional>
#include <string>
#include <vector>

#include "SatDbFixture.h"
#include "project/ProjectTables.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

constexpr const char* kQuestion = "Should the actual card parameters be updated by";

// The expected frequency bytes follow from the 9750 set below: the card holds the database
// frequency minus this value, packed two decimal digits to a byte with the low pair at the lower
// offset. RTL gives 10950 - 9750 = 1200, so 0x12 and 0x00; ARD gives 11836 - 9750 = 2086, so 0x20
// and 0x86; HD gives 11362 - 9750 = 1612, so 0x16 and 0x12.
class CardSynchronisationTest : public SatDbTest {
public:
    void SetUp() override {
        SatDbTest::SetUp();
        WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "10950", "6,500", "7,020", "A5J"),
                                PacketLine('D', "ARD", 'h', "11836", "1101", "1", "27500", "3/4"),
                                PacketLine('2', "HD", 'h', "11362", "1019", "1", "22000", "2/3")));
        SetUpUnit();
    }
    // Separate from SetUp because the tests that call StartNewProject in a loop have to lay the
    // unit out again before each run.
    static void SetUpUnit() {
        Settings().SetUnitCount(1);
        BaseUnitRecord& unit = Unit(0);
        unit.UnitType() = 2;
        for (int i = 0; i < 16; ++i) {
            // Input 1 alone is named after the database. The other fifteen are called "open", for
            // which no database is written here, so a card on one of them finds nothing to compare
            // with.
            unit.satInputs[i].SetText(SatInputEntry::kName, 16, i == 0 ? "Astra" : "open");
            unit.satInputs[i].U8(SatInputEntry::kBandLetter) = 'h';
            unit.satInputs[i].SetText(SatInputEntry::kLncFrequency, 6, "9750");
        }
    }
    static uint8_t* B(int slot = 0) { return Card(0, slot).Bytes(); }
    static uint8_t* D(int slot = 0) { return CardData(0, slot).Bytes(); }
    // A four-input card whose input record 0 is on SAT input 1 (index 0).
    static void FourInputRecord(int slot = 0) { D(slot)[86 + 22] = 1; }

    // Runs the command; `answers` to its questions in order (each question's caption
    // checked); the report text.
    std::string Run(const std::vector<std::pair<std::string, int>>& answers) {
        for (const auto& [caption, answer] : answers) host.Expect(caption, answer);
        host.Expect("Information!", IDOK);
        // Prompts of earlier runs stay in the host's list, so the checks below start at its
        // present length.
        const size_t before = host.Prompts().size();
        SynchronizeCardsWithSatDatabase(nullptr);
        host.VerifyAllUsed();
        const auto& prompts = host.Prompts();
        // The last prompt is the report and is checked after the loop. With one question and an
        // empty list before the run there are two prompts, and the loop looks at index 0 alone.
        for (size_t i = before; i + 1 < prompts.size(); ++i) {
            EXPECT_EQ(prompts[i].text.rfind(kQuestion, 0), 0u) << prompts[i].text;
            EXPECT_EQ(prompts[i].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        }
        EXPECT_EQ(prompts.back().type, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));
        return prompts.back().text;
    }
};

// One row of the table test, run once with Yes and once with No. An empty checkAlways has a
// meaning of its own: after No the whole card record must equal its state before the run. A row
// that sets it says what to look at instead, which is needed where bits change without a question.
struct SyncCase {
    const char* what;
    int type;
    std::function<void()> setUp;
    std::string caption;  // empty: no question
    std::function<void()> checkYes;
    std::function<void()> checkAlways;  // holds after Yes and after No
};

// Rates are packed like the frequencies: 27500 kS/s becomes 2750 in units of 10 kS/s, stored as
// 0x27 at offset 41 and 0x50 at offset 40. A code rate of 3/4 becomes 0x34 at offset 42.
TEST_F(CardSynchronisationTest, ValuesAreWrittenOnYesAndKeptOnNo) {
    using T = CardSynchronisationTest;
    const std::vector<SyncCase> cases = {
        {"analog card",
         80,
         [] { Card(0, 0).SetName(0, "RTL"); },
         "1. Unit, 1. Card (Channel A) / Program: RTL",
         [] {
             const uint8_t* b = T::B();
             EXPECT_EQ(b[28], 0x12);
             EXPECT_EQ(b[27], 0x00);
             // The sound frequencies keep the digits of the database text without the comma: 6,500
             // gives 0x65 and 0x00, 7,020 gives 0x70 and 0x20.
             EXPECT_EQ(b[31], 0x65);
             EXPECT_EQ(b[30], 0x00);
             EXPECT_EQ(b[33], 0x70);
             EXPECT_EQ(b[32], 0x20);
             EXPECT_EQ(b[34], 0x74);
         },
         {}},
        {"type 81 with its automatic flag, bit 3 of the audio byte kept",
         81,
         [] {
             Card(0, 0).SetName(0, "RTL");
             T::B()[34] = 0x08;
         },
         "1. Unit, 1. Card (Channel A) / Program: RTL",
         [] {
             // Type 81 codes A5J as 0x72 where type 80 has 0x74. The 0x08 set beforehand must
             // survive the write: 0x72 | 0x08 = 0x7A.
             EXPECT_EQ(T::B()[34], 0x7A);
             EXPECT_EQ(T::B()[29] & 0x40, 0x40);
         },
         {}},
        {"channel B of type 81", 81,
         [] {
             Card(0, 0).SetName(1, "RTL");
             T::B()[835] = 0x40;
         },
         "1. Unit, 1. Card (Channel B) / Program: RTL",
         [] {
             // These channel B fields lie 806 bytes after those of channel A: 28 + 806 = 834 for
             // the frequency, 34 + 806 = 840 for the sound code.
             EXPECT_EQ(T::B()[834], 0x12);
             EXPECT_EQ(T::B()[840], 0x72);
         },
         [] { EXPECT_EQ(T::B()[835] & 0x40, 0x40); }},
        {"DVB-S card",
         112,
         [] { Card(0, 0).SetName(0, "ARD"); },
         "1. Unit, 1. Card (Channel A) / Program: ARD",
         [] {
             const uint8_t* b = T::B();
             EXPECT_EQ(b[28], 0x20);
             EXPECT_EQ(b[27], 0x86);
             EXPECT_EQ(b[41], 0x27);
             EXPECT_EQ(b[40], 0x50);
             EXPECT_EQ(b[42], 0x34);
             EXPECT_EQ(Card(0, 0).TransportStreamId(0), 1101);
             EXPECT_EQ(Card(0, 0).OriginalNetworkId(0), 1);
         },
         {}},
        {"a type below 112 names no channel; its search mode takes DVB-S",
         98,
         [] {
             Card(0, 0).SetName(0, "ARD");
             // 0xFF is the mode a DVB-S2 program gets on type 242 below, so the expected 0x00
             // proves a change and not a byte that was zero from the start.
             T::B()[42] = 0xFF;
         },
         "1. Unit, 1. Card / Program: ARD",
         [] { EXPECT_EQ(T::B()[42], 0x00); },
         {}},
        {"the search mode of type 129's channel B",
         129,
         [] {
             Card(0, 0).SetName(1, "ARD");
             // The step of 806 bytes does not carry over to this field: 42 + 806 would be 848, yet
             // type 129 keeps channel B's mode at 844.
             T::B()[844] = 0xFF;
         },
         "1. Unit, 1. Card (Channel B) / Program: ARD",
         [] { EXPECT_EQ(T::B()[844], 0x00); },
         {}},
        {"DVB-S2 on type 242",
         242,
         [] { Card(0, 0).SetName(0, "HD"); },
         "1. Unit, 1. Card (Channel A) / Program: HD",
         [] {
             // On this type offset 42 holds the search mode and not the code rate; the database's
             // 2/3 would have given 0x23, as on the decoder further down.
             EXPECT_EQ(T::B()[42], 0xFF);
             EXPECT_EQ(T::B()[28], 0x16);
             EXPECT_EQ(T::B()[27], 0x12);
             EXPECT_EQ(T::B()[41], 0x22);
         },
         {}},
        {"type 245 keeps 0x80", 245,
         [] {
             Card(0, 0).SetName(0, "HD");
             T::B()[42] = 0x80;
         },
         "1. Unit, 1. Card (Channel A) / Program: HD", [] { EXPECT_EQ(T::B()[28], 0x16); },
         [] { EXPECT_EQ(T::B()[42], 0x80); }},
        {"four-input card, channel A", 150,
         [] {
             Card(0, 0).SetName(0, "ARD");
             T::FourInputRecord();
             T::B()[42] = 0x99;
         },
         "1. Unit, 1. Card (Channel A1) / Program: ARD", [] { EXPECT_EQ(T::B()[28], 0x20); },
         [] { EXPECT_EQ(T::B()[42], 0x99); }},
        {"four-input card, channel B",
         192,
         [] {
             Card(0, 0).SetName(1, "ARD");
             T::FourInputRecord();
         },
         "1. Unit, 1. Card (Channel A2) / Program: ARD",
         [] { EXPECT_EQ(T::B()[834], 0x20); },
         {}},
        {"third input of type 150",
         150,
         [] {
             T::FourInputRecord();
             CardData(0, 0).SetInputName(2, "ARD");
         },
         "1. Unit, 1. Card (Channel B1) / Program: ARD",
         [] {
             const uint8_t* d = T::D();
             // The third input's frequency and symbol rate stand side by side, low byte first:
             // 0x86, 0x20, 0x50, 0x27 from offset 305348 on.
             EXPECT_EQ(d[305349], 0x20);
             EXPECT_EQ(d[305348], 0x86);
             EXPECT_EQ(d[305351], 0x27);
             EXPECT_EQ(d[305350], 0x50);
             EXPECT_EQ(GetU16(d + 166), 1101);
             EXPECT_EQ(GetU16(d + 168), 1);
         },
         {}},
        {"fourth input of type 151, standard bits set unasked", 151,
         [] {
             T::FourInputRecord();
             CardData(0, 0).SetInputName(3, "HD");
             // The standard bits are a 16-bit word per input: the rows below use offset 78 for the
             // first input, and 78 + 3 * 2 = 84 is the fourth. HD turns 0x0004 into 0x0008 even
             // after No, so these bits can change while the report says that no cards were
             // updated.
             PutU16(T::D() + 84, 0x0004);
         },
         "1. Unit, 1. Card (Channel A4) / Program: HD", [] { EXPECT_EQ(T::D()[305355], 0x16); },
         [] { EXPECT_EQ(GetU16(T::D() + 84), 0x0008); }},
        {"type 248: standard bits, never the Viterbi byte", 248,
         [] {
             Card(0, 0).SetName(0, "HD");
             T::FourInputRecord();
             // Both bits start set, so the expected 0x0008 shows that the old one is cleared and
             // not just the new one added.
             PutU16(T::D() + 78, 0x000C);
             T::B()[42] = 0x55;
         },
         "1. Unit, 1. Card (Channel A) / Program: HD", [] { EXPECT_EQ(T::B()[28], 0x16); },
         [] {
             EXPECT_EQ(GetU16(T::D() + 78), 0x0008);
             EXPECT_EQ(T::B()[42], 0x55);
         }},
        {"a decoder: the Viterbi byte asked, the standard bits unasked", 198,
         [] {
             Card(0, 0).SetName(0, "HD");
             PutU16(T::D() + 78, 0x0004);
         },
         "1. Unit, 1. Card (Channel A) / Program: HD",
         [] {
             EXPECT_EQ(T::B()[28], 0x16);
             EXPECT_EQ(T::B()[42], 0x23);
         },
         [] { EXPECT_EQ(GetU16(T::D() + 78), 0x0008); }},
        {"a left-out type", 88, [] { Card(0, 0).SetName(0, "RTL"); }, "", {}, {}},
        {"an analog card named like a packet",
         80,
         [] { Card(0, 0).SetName(0, "ARD"); },
         "",
         {},
         {}},
        {"a digital card named like an analog program",
         112,
         [] { Card(0, 0).SetName(0, "RTL"); },
         "",
         {},
         {}},
        {"names compare exactly", 112, [] { Card(0, 0).SetName(0, "ard"); }, "", {}, {}},
        {"another input",
         112,
         [] {
             Card(0, 0).SetName(0, "ARD");
             // Counted from zero, so this is SAT input 2, which SetUpUnit named "open".
             T::B()[38] = 1;
         },
         "",
         {},
         {}},
    };
    for (const SyncCase& c : cases) {
        for (int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDYES ? ", Yes" : ", No"));
            StartNewProject();
            SetUpUnit();
            Card(0, 0).Type() = static_cast<uint8_t>(c.type);
            c.setUp();
            // A copy taken after the row's own presets, so that they do not count as changes.
            const CardRecord before = Card(0, 0);
            std::vector<std::pair<std::string, int>> answers;
            if (!c.caption.empty()) answers.push_back({c.caption, answer});
            const std::string report = Run(answers);
            if (!c.caption.empty() && answer == IDYES) {
                EXPECT_EQ(report, "The program parameters of 1 channel was updated!");
                // Rows without a caption leave checkYes empty, and calling an empty std::function
                // throws; the condition above keeps them out.
                c.checkYes();
            } else {
                EXPECT_EQ(report, "No cards were updated!");
                // The record as it was, apart from what changes unasked.
                if (c.checkAlways == nullptr) {
                    EXPECT_EQ(std::memcmp(before.bytes, Card(0, 0).bytes, sizeof before.bytes), 0);
                }
            }
            if (c.checkAlways) c.checkAlways();
        }
    }
}

// Yes writes the values, so the second pass over the same cards finds them equal and stays silent.
// The report counts channels and not cards: two cards with three named channels give 3.
TEST_F(CardSynchronisationTest, AgreeingCardsAskNothingAndTheReportCounts) {
    Card(0, 0).Type() = 112;
    Card(0, 0).SetName(0, "ARD");
    Card(0, 1).Type() = 80;
    Card(0, 1).SetName(0, "RTL");
    Card(0, 1).SetName(1, "RTL");
    EXPECT_EQ(Run({{"1. Unit, 1. Card (Channel A) / Program: ARD", IDYES},
                   {"1. Unit, 2. Card (Channel A) / Program: RTL", IDYES},
                   {"1. Unit, 2. Card (Channel B) / Program: RTL", IDYES}}),
              "The program parameters of 3 channels were updated!");
    EXPECT_EQ(Run({}), "No cards were updated!");

    // Type 202 is asked for its Viterbi byte alone.
    Card(0, 2).Type() = 202;
    Card(0, 2).SetName(0, "ARD");
    EXPECT_EQ(Run({{"1. Unit, 3. Card (Channel A) / Program: ARD", IDYES}}),
              "The program parameters of 1 channel was updated!");
    // A differing code rate is enough to bring the question back, and Yes then restores 0x34 for
    // the database's 3/4.
    B(2)[42] = 0x12;
    EXPECT_EQ(Run({{"1. Unit, 3. Card (Channel A) / Program: ARD", IDYES}}),
              "The program parameters of 1 channel was updated!");
    EXPECT_EQ(B(2)[42], 0x34);
}

// Each letter of the database and each symbol rate reaches the card in its own code.
TEST_F(CardSynchronisationTest, LettersAndRatesBecomeTheCardsCodes) {
    WriteDb("Codes", DbText(AnalogLine("Stereo", 'h', "10950", "6,500", "7,020", "S25") +
                                AnalogLine("Two", 'h', "10950", "6,500", "7,020", "2PP") +
                                AnalogLine("Mono", 'h', "10950", "6,500", "7,020", "M5J") +
                                AnalogLine("Auto", 'h', "10950", "6,500", "7,020", "A25"),
                            PacketLine('D', "Slow", 'h', "11836", "1101", "1", "6900", "5/6") +
                                PacketLine('D', "Half", 'h', "11836", "1101", "1", "27500", "1/2") +
                                PacketLine('D', "Fine", 'h', "11836", "1101", "1", "27500", "7/8") +
                                PacketLine('D', "Free", 'h', "11836", "1101", "1", "27500", "auto"),
                            ""));
    struct Case {
        int type;
        const char* name;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // card offset, value after Yes
    } cases[] = {
        {80, "Stereo", {{34, 0x01}}},
        {80, "Two", {{34, 0xD2}}},
        {80, "Mono", {{34, 0x70}}},
        {80, "Auto", {{34, 0x04}}},
        {81, "Stereo", {{34, 0x02}, {29, 0x00}}},
        {81, "Two", {{34, 0xD1}, {29, 0x00}}},
        {81, "Auto", {{34, 0x02}, {29, 0x40}}},
        // Below 10 MS/s the rate gets a leading zero: 6900 kS/s is 0690 in 10 kS/s.
        {112, "Slow", {{41, 0x06}, {40, 0x90}, {42, 0x56}}},
        {112, "Half", {{41, 0x27}, {40, 0x50}, {42, 0x12}}},
        {112, "Fine", {{42, 0x78}}},
        {112, "Free", {{42, 0x00}}},
    };
    // Types 80 and 81 do not share a code table: 2PP is 0xD2 on the first and 0xD1 on the second,
    // and A25 is 0x04 on the first but 0x02 plus bit 0x40 of byte 29 on the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name);
        StartNewProject();
        SetUpUnit();
        Unit(0).satInputs[0].SetText(SatInputEntry::kName, 16, "Codes");
        Card(0, 0).Type() = static_cast<uint8_t>(c.type);
        Card(0, 0).SetName(0, c.name);
        // Preset so that clearing shows: S25 and 2PP on type 81 must turn this bit off, while A25
        // must end with it on.
        B()[29] = 0x40;
        // Without this mark the 0x00 expected for the code rate "auto" would look the same as an
        // untouched byte.
        B()[42] = 0x99;
        EXPECT_EQ(Run({{std::string("1. Unit, 1. Card (Channel A) / Program: ") + c.name, IDYES}}),
                  "The program parameters of 1 channel was updated!");
        for (const auto& [offset, value] : c.bytes) EXPECT_EQ(B()[offset], value) << offset;
    }
}

// The digital-to-PAL twins without a satellite input keep their frequencies in tenths of MHz
// (and the terrestrial ones their FFT, bandwidth and guard interval where a satellite card
// keeps its symbol rate): a multiplex named like a database entry is not asked about.
TEST_F(CardSynchronisationTest, TwinsWithoutASatelliteInputAreLeftAlone) {
    for (uint8_t type : {212, 214, 216, 222, 223, 229, 110, 111, 132, 156, 162, 204, 205}) {
        SCOPED_TRACE(int{type});
        Card(0, 0).Type() = type;
        Card(0, 0).SetName(0, "ARD");
        // The copy covers the whole record, so a change in a field this test does not name fails
        // too.
        const std::vector<uint8_t> before(B(0), B(0) + sizeof(CardRecord));
        EXPECT_EQ(Run({}), "No cards were updated!");
        EXPECT_EQ(std::vector<uint8_t>(B(0), B(0) + sizeof(CardRecord)), before);
    }
    // So are the routing cards' inputs with an ASI or a cable/terrestrial tuner.
    for (uint8_t type : {196, 248, 249, 250, 251, 252}) {
        for (uint8_t kind : {0x04, 0x15}) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << int{kind});
            Card(0, 0).Type() = type;
            Card(0, 0).SetName(0, "ARD");
            // This byte decides, not the type alone: with it left as a new project has it, type
            // 248 is asked about in the table test above.
            D(0)[72] = kind;
            const std::vector<uint8_t> before(B(0), B(0) + sizeof(CardRecord));
            EXPECT_EQ(Run({}), "No cards were updated!");
            EXPECT_EQ(std::vector<uint8_t>(B(0), B(0) + sizeof(CardRecord)), before);
        }
    }
}

TEST_F(CardSynchronisationTest, TheOfferAsksOnlyWithNamedCards) {
    Card(0, 0).Type() = 112;
    Card(0, 0).SetName(1, "ARD");  // a channel-B name does not count
    EXPECT_FALSE(OfferCardSynchronisation(nullptr).changed);
    host.VerifyAllUsed();
    EXPECT_TRUE(host.Prompts().empty());

    Card(0, 0).SetName(0, "ARD");
    // No to the offer ends the matter: neither a card question nor a report is queued after it.
    host.Expect("Updating of program parameters!", IDNO);
    EXPECT_FALSE(OfferCardSynchronisation(nullptr).changed);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));

    host.Expect("Updating of program parameters!", IDYES);
    // Channel B still has the name set at the start. That name did not bring up the offer, but
    // once the offer is accepted its channel is asked about too.
    host.Expect("1. Unit, 1. Card (Channel A) / Program: ARD", IDYES);
    host.Expect("1. Unit, 1. Card (Channel B) / Program: ARD", IDNO);
    host.Expect("Information!", IDOK);
    const SynchronisationResult r = OfferCardSynchronisation(nullptr);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.updated, 1);
}

}  // namespace
}  // namespace koprana

/*
 * Checks how the tuning of a card channel is looked up in the unit's transponder list and what is
 * copied from the entry found to the card. MatchCardTransponder works on CurrentUnit and
 * CurrentCard, which the fixture sets to unit 0 and slot 2. Tests add list entries by hand, so no
 * database is read, then set the card type and tune a channel. Tune also plants the name "old" and
 * the identities 7 and 8; a value still there after the match was not written.
 */
#include <memory>

#include "SatDbFixture.h"
#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "satdb/TransponderMatch.h"
#include "support/Fingerprint.h"

namespace koprana {
namespace {

class TransponderMatchTest : public SatDbTest {
protected:
    void SetUp() override {
        SatDbTest::SetUp();
        // TheCard() and TheData() name unit 0 and slot 2 directly, so a change here has to be made
        // there as well.
        CurrentUnit = 0;
        CurrentCard = 2;
        for (int i = 0; i < 16; ++i)
            Unit(0).satInputs[i].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "open");
    }
    // Entries are appended, so the order of the calls is the order of the search. Kind is 0 for
    // analog, 1 for a digital packet and 2 for DVB-S2.
    void Add(int input, int kind, const std::string& name, const std::string& ifText,
             const std::string& sc1 = "", const std::string& tsid = "",
             const std::string& onid = "") {
        TransponderList& list = Project().transponders[0];
        auto e = std::make_unique<TransponderEntry>();
        e->bytes[TransponderEntry::kSatInput] = static_cast<uint8_t>(input);
        e->bytes[TransponderEntry::kKind] = static_cast<uint8_t>(kind);
        e->SetText(TransponderEntry::kName, 21, name);
        e->SetText(TransponderEntry::kIfFrequency, 5, ifText);
        e->SetText(TransponderEntry::kSoundCarrier1, 6, sc1);
        e->SetText(TransponderEntry::kTransportStreamId, 6, tsid);
        e->SetText(TransponderEntry::kOriginalNetworkId, 6, onid);
        list.entries[list.count++] = std::move(e);
    }
    CardRecord& TheCard() { return Card(0, 2); }
    CardDataArea& TheData() { return CardData(0, 2); }
    // A channel tuned to `mhz` on SAT input `input`.
    void Tune(int channel, int mhz, int input) {
        const ChannelFields& f = CardRecord::Channel(channel);
        uint8_t pair[2];
        NumberToBcd2(mhz, pair);
        // The card keeps the low digit pair first, the reverse of what NumberToBcd2 delivers: 1204
        // becomes 0x12, 0x04 in pair and 0x04, 0x12 on the card.
        TheCard().bytes[f.inputFrequency] = pair[1];
        TheCard().bytes[f.inputFrequency + 1] = pair[0];
        TheCard().bytes[f.satInput] = static_cast<uint8_t>(input);
        TheCard().SetName(channel, "old");
        TheCard().SetTransportStreamId(channel, 7);
        TheCard().SetOriginalNetworkId(channel, 8);
    }
};

TEST_F(TransponderMatchTest, ChannelsMatchByInputFrequencyAndMode) {
    // Mode 0 allows a difference of 4 MHz and takes digital entries too; mode 1 allows 2 MHz and
    // passes over kind 0. So 1200 in mode 1 finds "S2" although "Analog" comes earlier in the
    // list. Where a name is expected together with 7 and 8, the match writes the name but leaves
    // the identities alone.
    struct Case {
        const char* what;
        int unitType, cardType, channel, mode, mhz, input;
        const char* name;
        int tsid, onid;
    } cases[] = {
        {"analog 4 MHz above", 2, 80, 0, 0, 1204, 1, "Analog", 7, 8},
        {"analog 4 MHz below", 2, 80, 1, 0, 1196, 1, "Analog", 7, 8},
        {"analog 5 MHz away", 2, 80, 0, 0, 1205, 1, "old", 7, 8},
        {"analog takes a packet too", 2, 80, 0, 0, 1300, 1, "Packet", 7, 8},
        {"other input", 2, 80, 0, 0, 1200, 2, "old", 7, 8},
        {"digital 2 MHz away", 2, 112, 0, 1, 1302, 1, "Packet", 1101, 1},
        {"digital 3 MHz away", 2, 112, 1, 1, 1197, 1, "old", 7, 8},
        {"digital passes analog entries", 2, 112, 0, 1, 1200, 1, "S2", 1019, 1},
        {"type 248 keeps its identities", 2, 248, 0, 1, 1300, 1, "Packet", 7, 8},
        {"type 150 keeps its identities", 2, 152, 1, 1, 1300, 1, "Packet", 7, 8},
        {"type 153 keeps its identities", 2, 153, 0, 1, 1300, 1, "Packet", 7, 8},
        {"left out: 204", 2, 204, 0, 1, 1300, 1, "old", 7, 8},
        {"left out: 205", 2, 205, 0, 0, 1204, 1, "old", 7, 8},
        // Units of type 0 and 4 name the input by the channel's X/Y/Extern code.
        {"unit type 0, code 1", 0, 112, 0, 1, 1300, 9, "Packet", 1101, 1},
        {"unit type 4, code 1", 4, 80, 1, 0, 1204, 9, "Analog", 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list would otherwise grow by four entries with every case.
        Project().transponders[0].Clear();
        Add(1, 0, "Analog", "1200");
        Add(1, 1, "Packet", "1300", "", "1101", "1");
        Add(1, 2, "S2", "1200", "", "1019", "1");
        // Same input, kind and frequency as "Packet" but later in the list: the cases at 1300 also
        // show that the first hit wins.
        Add(1, 1, "Second", "1300", "", "5", "5");
        Unit(0).UnitType() = static_cast<uint8_t>(c.unitType);
        TheCard().Type() = static_cast<uint8_t>(c.cardType);
        Tune(c.channel, c.mhz, c.input);
        // Set for every case, but it decides only for unit types 0 and 4. Those cases carry SAT
        // input 9, which no entry has, so a match proves that the code was used.
        TheCard().Flags(c.channel) = 1;  // X/Y code: Y, input 1
        MatchCardTransponder(c.channel, c.mode);
        EXPECT_EQ(TheCard().NameText(c.channel), c.name);
        EXPECT_EQ(TheCard().TransportStreamId(c.channel), c.tsid);
        EXPECT_EQ(TheCard().OriginalNetworkId(c.channel), c.onid);
    }
}

TEST_F(TransponderMatchTest, Type81AlsoMatchesTheFirstSoundCarrierInItsByteOrder) {
    TheCard().Type() = 81;
    Add(0, 0, "Other carrier", "1200", "6,500");
    Add(0, 0, "Right carrier", "1201", "7,020");
    Tune(0, 1200, 0);
    // 7,020 has the digit pairs 70 and 20 and is stored as 0x20, 0x70. In this order the bytes
    // mean 2,070, which no entry has, so the channel keeps its name even though both frequencies
    // fit.
    TheCard().bytes[30] = 0x70;  // the wrong way round
    TheCard().bytes[31] = 0x20;
    MatchCardTransponder(kChannelA, 0);
    EXPECT_EQ(TheCard().NameText(0), "old");
    TheCard().bytes[30] = 0x20;  // tens and units first
    TheCard().bytes[31] = 0x70;
    MatchCardTransponder(kChannelA, 0);
    // "Other carrier" comes first and fits 1200 exactly, yet the entry 1 MHz away wins because its
    // sound carrier agrees.
    EXPECT_EQ(TheCard().NameText(0), "Right carrier");

    Tune(1, 1200, 0);
    // Channel B has its carrier at bytes 836 and 837, again low pair first: 0x00, 0x65 is 6,500.
    TheCard().bytes[836] = 0x00;
    TheCard().bytes[837] = 0x65;
    MatchCardTransponder(kChannelB, 0);
    EXPECT_EQ(TheCard().NameText(1), "Other carrier");
}

TEST_F(TransponderMatchTest, ExternTwoMatchesOnlyWhileInputsFiveToTwelveAreUnused) {
    Unit(0).UnitType() = 0;
    TheCard().Type() = 80;
    Add(3, 0, "Extern 2", "1200");
    for (const char* name : {"open", "unbelegt", "", "Astra"}) {
        SCOPED_TRACE(name);
        Unit(0).satInputs[7].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, name);
        // Tuning again in each round puts "old" back; a name left from the round before would look
        // like a match.
        Tune(0, 1200, 0);
        // Code 3 stands for Extern 2, which is input 3 in the list. The SAT input 0 given to Tune
        // plays no part for this unit type.
        TheCard().Flags(0) = 3;
        MatchCardTransponder(kChannelA, 0);
        EXPECT_EQ(TheCard().NameText(0), std::string(name) == "Astra" ? "old" : "Extern 2");
    }
    // The inputs that count run from the fifth to the twelfth.
    for (int input : {3, 4, 11, 12}) {
        SCOPED_TRACE(input);
        for (int i = 0; i < 16; ++i)
            Unit(0).satInputs[i].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth,
                                         i == input ? "Astra" : "open");
        Tune(0, 1200, 0);
        TheCard().Flags(0) = 3;
        MatchCardTransponder(kChannelA, 0);
        EXPECT_EQ(TheCard().NameText(0), input >= 4 && input <= 11 ? "old" : "Extern 2");
    }
}

TEST_F(TransponderMatchTest, FourInputCardsUseTheirInputRecords) {
    TheCard().Type() = 149;
    Add(2, 1, "On input 2", "1300", "", "99", "98");
    Add(4, 0, "Analog on 4", "1300");
    Add(4, 2, "S2 on 4", "1300", "", "97", "96");
    CardDataArea& d = TheData();
    const auto setRecordCode = [&](int record, uint8_t code) {
        d.bytes[CardDataArea::InputRecordOffset(record) + CardDataArea::kInputRecordCode] = code;
    };
    // The low five bits hold the SAT input plus one: 0xE3 & 0x1F = 3, so input 2.
    setRecordCode(1, 0xE3);  // SAT input 2 (+1), high bits not part of the code
    setRecordCode(3, 5);     // SAT input 4
    // Channel B uses the record that +81 names.
    d.bytes[81] = 1;
    Tune(1, 1301, 0);
    MatchCardTransponder(kChannelB, 1);
    EXPECT_EQ(TheCard().NameText(1), "On input 2");
    EXPECT_EQ(TheCard().TransportStreamId(1), 7);

    // Input 3: its record index 7 reads record 3; only the input record changes.
    d.bytes[79 + 2 * 3] = 7;
    uint8_t pair[2];
    NumberToBcd2(1298, pair);
    d.bytes[CardDataArea::InputTuningOffset(3)] = pair[1];
    d.bytes[CardDataArea::InputTuningOffset(3) + 1] = pair[0];
    // Taken before the match, so that comparing afterwards shows whether any byte of the card
    // record was touched.
    const uint64_t card = Fingerprint().Mix(TheCard().bytes, sizeof(CardRecord)).Value();
    const uint16_t tsid =
        d.U16(CardDataArea::InputRecordOffset(3) + CardDataArea::kInputRecordTsId);
    MatchCardTransponder(kFourthInput, 0);
    // Mode 0 is passed, but "Analog on 4" is skipped although it comes first and fits: for this
    // input the mode does not lead to an analog match.
    EXPECT_EQ(d.InputName(3), "S2 on 4");
    EXPECT_EQ(d.U16(CardDataArea::InputRecordOffset(3) + CardDataArea::kInputRecordTsId), tsid);
    EXPECT_EQ(Fingerprint().Mix(TheCard().bytes, sizeof(CardRecord)).Value(), card);
    EXPECT_EQ(d.InputName(2), "");

    // The code's five bits reach the sixteenth SAT input (code 0x10); the bits above do not
    // count.
    Add(15, 1, "On input 16", "1400");
    // 0x30 & 0x1F = 0x10 = 16, so SAT input 15 counted from zero. A mask of four bits would give 0
    // here.
    setRecordCode(2, 0x30);
    d.bytes[79 + 2 * 2] = 2;
    NumberToBcd2(1401, pair);
    d.bytes[CardDataArea::InputTuningOffset(2)] = pair[1];
    d.bytes[CardDataArea::InputTuningOffset(2) + 1] = pair[0];
    MatchCardTransponder(kThirdInput, 0);
    EXPECT_EQ(d.InputName(2), "On input 16");
}

TEST_F(TransponderMatchTest, RoutingCardsInAsiModesAreLeftAlone) {
    Add(0, 1, "Packet", "1300", "", "1", "2");
    for (int type : {154, 155, 156, 196, 248, 249, 250, 251, 252}) {
        // 0x04 and 0x35 are ASI modes by their low nibble, 4 or 5. 0x01 is the counter-check:
        // types 196 and 248 to 252 must match there, while 154 to 156 stay unmatched in every
        // mode.
        for (uint8_t mode : {0x04, 0x35, 0x01}) {
            TheCard().Type() = static_cast<uint8_t>(type);
            TheData().bytes[72] = mode;
            Tune(0, 1300, 0);
            MatchCardTransponder(kChannelA, 1);
            // The cable/terrestrial transmodulators tune in tenths of MHz: never matched
            // against satellite transponders, whatever the tuner byte holds.
            const bool leftOut = type <= 156 || (mode & 0x0F) == 4 || (mode & 0x0F) == 5;
            // The plus turns the uint8_t into an int, so a failure prints a number and not a
            // character.
            EXPECT_EQ(TheCard().NameText(0), leftOut ? "old" : "Packet") << type << " " << +mode;
        }
    }
}

// A TS-ID stored with a plus sign (the editor's range check lets it through) reaches the card
// as its number through the match, as it does through the program assignment.
TEST_F(TransponderMatchTest, SignedIdentityReachesTheCardAsItsNumber) {
    // Unit type 2 reads the channel's own SAT input, and type 112 in mode 1 is a combination that
    // copies identities; with others the 7 and 8 from Tune would stay.
    Unit(0).UnitType() = 2;
    TheCard().Type() = 112;
    Add(1, 1, "Packet", "1300", "", "+1101", "+1");
    Tune(0, 1300, 1);
    MatchCardTransponder(0, 1);
    EXPECT_EQ(TheCard().NameText(0), "Packet");
    EXPECT_EQ(TheCard().TransportStreamId(0), 1101);
    EXPECT_EQ(TheCard().OriginalNetworkId(0), 1);
}

}  // namespace
}  // namespace koprana

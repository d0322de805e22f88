#include <gtest/gtest.h>

#include <cstring>

#include "project/OutputSegments.h"
#include "units/OutputChannelFixture.h"

namespace koprana {

namespace {

const char* const kCaption = "Error by the channel assignment!";
const char* const kOneInUse = "One output channel of the plug-in card is already in use";

}  // namespace

// A channel file may pad its fields with a blank ("K 21 #474,0 #"). A card on such a row
// keeps its channel when its lists are filled again, instead of taking the first free one.
TEST_F(OutputChannelTest, BlankPaddedChannelFieldsKeepTheStoredChannel) {
    for (const size_t field : {ChannelRow::kName2, ChannelRow::kFrequencyText2}) {
        SCOPED_TRACE(field);
        ChannelRow& r = Project().channels.rows[52];
        std::memcpy(r.bytes + field, field == ChannelRow::kName2 ? "K 21 " : "474,0 ", 6);
        CardRecord& card = Place(0, 1, 112);
        card.SetLabel(0, "K 21");
        card.SetOutputFrequency(0, r.Frequency(1));
        Refill(1);
        EXPECT_EQ("K 21", card.Label(0));
        EXPECT_EQ(0x4740, card.OutputFrequency(0));
        EXPECT_EQ("K 21 / 474,0 MHz", A(1).Text());
        LoadBuiltInChannelTable(Project().channels);
    }
}

// A channel file whose names are longer than a label's four characters ("SK 21", "SK 22"):
// choosing one in the window's list puts the card on that channel's frequency, also a new
// card, and another card on it is reported while a card on a channel beginning alike is not.
TEST_F(OutputChannelTest, ChoosingAChannelNamedLongerThanTheLabel) {
    const int row = Row("K 21");
    NameRowsLongerThanALabel(row);
    CardRecord& card = PlaceOnFrequency(0, 103, 0x4740);  // single digital card, second names
    Refill(0);
    ASSERT_EQ("SK 21 / 474,0 MHz", A(0).Text());
    A(0).UserSelect(A(0).FindString(-1, "SK 23 "));
    EXPECT_EQ(0x4900, card.OutputFrequency(0));
    EXPECT_EQ("SK 23 / 490,0 MHz", A(0).Text());

    CardRecord& fresh = Place(0, 1, 103);
    A(1).ResetContent();
    B(1).ResetContent();
    window.FillOutputChannelCombos(1, A(1), B(1));
    A(1).UserSelect(A(1).FindString(-1, "SK 22 "));
    EXPECT_EQ("SK 2", fresh.Label(0));
    EXPECT_EQ(0x4820, fresh.OutputFrequency(0));

    // SK 22 is taken now: a third card choosing it is asked, one choosing SK 21 is not.
    Place(0, 2, 103);
    window.FillOutputChannelCombos(2, A(2), B(2));
    A(2).SetCurSel(A(2).FindString(-1, "SK 22 "));
    host.Expect("Error by the channel assignment!", IDNO);
    EXPECT_EQ(0, window.AssignOutputChannel(2, 0, A(2), 1));
    host.VerifyAllUsed();
    A(2).SetCurSel(A(2).FindString(-1, "SK 21 "));
    EXPECT_EQ(1, window.AssignOutputChannel(2, 0, A(2), 1));
    LoadBuiltInChannelTable(Project().channels);
}

// refusing a channel that is in use gives the card its old label back and shows its
// old channel again. With names longer than the label ("SK 21".."SK 23") the label "SK 2"
// begins several entries: the list shows the card's own channel, not the first of them.
TEST_F(OutputChannelTest, RefusedChannelShowsTheOldChannelNamedLongerThanTheLabel) {
    const int row = Row("K 21");
    NameRowsLongerThanALabel(row);
    CardRecord& other = PlaceOnFrequency(0, 103, 0x4820);
    ASSERT_EQ("SK 2", other.Label(0));
    CardRecord& card = PlaceOnFrequency(1, 103, 0x4900);
    Refill(1);
    ASSERT_EQ("SK 23 / 490,0 MHz", A(1).Text());

    host.Expect(kCaption, IDNO);
    A(1).UserSelect(A(1).FindString(-1, "SK 22 "));
    host.VerifyAllUsed();
    EXPECT_EQ("SK 2", card.Label(0));
    EXPECT_EQ(0x4900, card.OutputFrequency(0));
    EXPECT_EQ("SK 23 / 490,0 MHz", A(1).Text());
    LoadBuiltInChannelTable(Project().channels);
}

// a new card's automatic choice passes over the channels other cards use. A digital
// card keeps its channel's second frequency; with names longer than the label ("SK 21") the
// card on SK 21 still makes SK 21 used.
TEST_F(OutputChannelTest, AutomaticChoiceSeesDigitalCardsOnChannelsNamedLongerThanTheLabel) {
    const int row = 0;  // the first entries of the card's list
    NameRowsLongerThanALabel(row);
    CardRecord& other = PlaceOnFrequency(0, 103, 0x4740);  // single digital card, second names
    ASSERT_EQ("SK 2", other.Label(0));
    Place(0, 1, 103);
    A(1).ResetContent();
    B(1).ResetContent();
    window.FillOutputChannelCombos(1, A(1), B(1));
    EXPECT_EQ("SK 22 / 482,0 MHz", A(1).Text());
    LoadBuiltInChannelTable(Project().channels);
}

// A four-output card (type 88) whose pairs lie on SK 21/22 and SK 22/23: the automatic
// choice of a new card sees the second pair's partner row too, read after the first pair
// moved on to its partner row.
TEST_F(OutputChannelTest, AutomaticChoiceSeesTheSecondPairOfAFourOutputCard) {
    NameRowsLongerThanALabel(0);
    Place(0, 0, 88).SetOutputFrequency(0, 0x4712);  // 1A on SK 21 (first frequency)
    Card(0, 0).SetLabel(0, "SK 2");
    Card(0, 0).SetOutputFrequency(1, 0x4792);  // 2A on SK 22
    Card(0, 0).SetLabel(1, "SK 2");
    Place(0, 1, 103);
    A(1).ResetContent();
    B(1).ResetContent();
    window.FillOutputChannelCombos(1, A(1), B(1));
    EXPECT_EQ(std::string::npos, A(1).Text().find("SK 2")) << A(1).Text();
    LoadBuiltInChannelTable(Project().channels);
}

// The check when a channel is chosen sees, on a channel named longer than the label, a
// dual-mode card in analog mode (which keeps its channel's first frequency) and the third
// output of a four-output decoder (whose code lies in its part records).
TEST_F(OutputChannelTest, CheckSeesOtherCardsOnAChannelNamedLongerThanTheLabel) {
    NameRowsLongerThanALabel(Row("K 21"));
    for (const bool decoder : {false, true}) {
        SCOPED_TRACE(decoder ? "decoder" : "analog mode");
        if (decoder) {
            Place(0, 0, 198);
            CardData(0, 0).SetU16(CardDataArea::PartRecordOffset(2), 0x4712);
            CardData(0, 0).SetOutputFlags(2, 1);
            OutputChannelText(2, 0, 0, 0);
            ASSERT_EQ("SK 2", CardData(0, 0).OutputLabel(2));
        } else {
            CardRecord& other = Place(0, 0, 109);
            other.Flags(0) = 0x20;  // analog mode: first names and frequencies
            other.SetOutputFrequency(0, 0x4712);
            OutputChannelText(0, 0, 0, 0);
            ASSERT_EQ("SK 2", other.Label(0));
        }
        Place(0, 1, 103);
        window.FillOutputChannelCombos(1, A(1), B(1));
        A(1).SetCurSel(A(1).FindString(-1, "SK 21 "));
        host.Expect(kCaption, IDNO);
        EXPECT_EQ(0, window.AssignOutputChannel(1, 0, A(1), 1));
        host.VerifyAllUsed();
        Card(0, 0).Clear();
    }
    LoadBuiltInChannelTable(Project().channels);
}

// A four-output decoder sends output A's partner on the channel after A: neither the check
// of a channel chosen for another card nor the automatic choice may give that channel away.
TEST_F(OutputChannelTest, TheDecodersPartnerOfOutputAIsInUse) {
    for (const int type : {198, 206}) {
        SCOPED_TRACE(type);
        CardRecord& decoder = Place(1, 0, type);
        decoder.SetOutputFrequency(0, Code("K 21", 0));
        OutputChannelText(0, 1, 0, 0);
        decoder.SetOutputFrequency(1, Code("K 22", 0));
        OutputChannelText(1, 1, 0, 0);
        ASSERT_EQ("K 22", decoder.Label(1));

        EXPECT_EQ(0, AskedOntoChannelInUse("K 22"));
        host.VerifyAllUsed();

        // A table that begins at K 21: the automatic choice goes past the pair.
        ChannelTable& table = Project().channels;
        const int first = Row("K 21");
        std::copy(table.rows + first, table.rows + table.rowCount, table.rows);
        table.rowCount -= first;
        Place(0, 1, 103);
        A(1).ResetContent();
        B(1).ResetContent();
        window.FillOutputChannelCombos(1, A(1), B(1));
        EXPECT_EQ(0u, A(1).Text().rfind("K 23", 0)) << A(1).Text();
        LoadBuiltInChannelTable(Project().channels);
        Card(1, 0).Clear();
        Card(0, 0).Clear();
        Card(0, 1).Clear();
    }
}

TEST_F(OutputChannelTest, OutputBIsDerivedFromOutputA) {
    struct Case {
        const char* what;
        int type;
        uint8_t flagsA;
        const char* channel;  // chosen for output A
        uint16_t oldA, oldB;  // codes before
        uint16_t codeB;       // derived code of output B
        const char* labelB;
    };
    const Case cases[] = {
        {"analog twin: next channel by spacing", 80, 0, "K 21", 0, 0, 0x4792, "K 22"},
        {"below the threshold the smaller spacing", 80, 0, "S 20", 0, 0, 0x3012, "free"},
        {"type 85 jumps from S 20 to S 21", 85, 0, "S 20", 0, 0, 0x3032, "S 21"},
        {"type 80 does not jump", 80, 0, "S 19", 0, 0, 0x2942, "S 20"},
        {"decoder with its own output B code", 211, 0x20, "K 21", 0, 0, 0x4712, "K 21"},
        {"digital twin keeps its distance", 113, 0, "K 23", 0x4740, 0x4820, 0x4980, "K 24"},
        {"a distance over 100 is not kept", 113, 0, "K 23", 0x4740, 0x4900, 0x4980, "K 24"},
        {"a distance of 100 is kept", 113, 0, "K 23", 0x4740, 0x4840, 0x5000, "free"},
        {"a distance of 1 is kept", 113, 0, "K 23", 0x4740, 0x4741, 0x4901, "free"},
        {"type 112 always adds 8 MHz", 112, 0, "K 23", 0x4740, 0x4760, 0x4980, "K 24"},
        {"filter twins have no partner", 117, 0, "K 23", 0, 0, 0x0000, "free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRecord& card = Place(0, 0, c.type);
        card.Clear();
        card.Type() = static_cast<uint8_t>(c.type);
        card.Flags(0) = c.flagsA;
        card.SetOutputFrequency(0, c.oldA);
        card.SetOutputFrequency(1, c.oldB);
        A(0).ResetContent();
        B(0).ResetContent();
        window.FillOutputChannelCombos(0, A(0), B(0));
        ASSERT_GE(Pick(A(0), c.channel), 0);
        window.SelectOutputChannelA(0, A(0));
        EXPECT_EQ(c.channel, card.Label(0));
        EXPECT_EQ(c.codeB, card.OutputFrequency(1));
        EXPECT_EQ(c.labelB, card.Label(1));
    }
}

// A twin whose output B has no input yet gets that output's modulation and symbol-rate
// defaults with its new channel; an input, or a type that keeps its own, leaves them alone.
TEST_F(OutputChannelTest, OutputBDefaultsOnlyWithoutAnInput) {
    struct Case {
        int type;
        uint8_t inputLow, inputHigh;            // +833, +834
        uint8_t modulation, rateHigh, rateLow;  // +845, +846, +847 afterwards
    };
    const Case cases[] = {
        {112, 0, 0, '0', 0, 'i'}, {113, 0, 0, '0', 0, 'i'}, {112, 0x80, 0, 7, 7, 7},
        {112, 0, 0x11, 7, 7, 7},  {122, 0, 0, 7, 7, 7},     {156, 0, 0, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int(c.inputHigh) << int(c.inputLow));
        CardRecord& card = Place(0, 0, c.type);
        card.Clear();
        card.Type() = static_cast<uint8_t>(c.type);
        card.bytes[833] = c.inputLow;
        card.bytes[834] = c.inputHigh;
        card.bytes[845] = card.bytes[846] = card.bytes[847] = 7;
        A(0).ResetContent();
        B(0).ResetContent();
        window.FillOutputChannelCombos(0, A(0), B(0));
        ASSERT_GE(Pick(A(0), "K 23"), 0);
        window.SelectOutputChannelA(0, A(0));
        EXPECT_EQ(c.modulation, card.bytes[845]);
        EXPECT_EQ(c.rateHigh, card.bytes[846]);
        EXPECT_EQ(c.rateLow, card.bytes[847]);
    }
}

TEST_F(OutputChannelTest, PartnersOfTypes88_114And151) {
    // Type 88: its second output, not output B. Its labels keep to their five bytes: the
    // bytes behind them are not the labels'.
    CardRecord& twin = Place(0, 0, 88);
    twin.SetText(72, 10, "keep");
    twin.SetText(878, 10, "keep2");
    window.FillOutputChannelCombos(0, A(0), B(0));
    Pick(A(0), "S 20");
    window.SelectOutputChannelA(0, A(0));
    EXPECT_EQ(0x3032, twin.U16(32));
    EXPECT_EQ("S 21", twin.Text(67, 21));
    Pick(A(0), "K 21");
    window.SelectOutputChannelA(0, A(0));
    EXPECT_EQ(0x4792, twin.U16(32));
    EXPECT_EQ("K 22", twin.Text(67, 21));
    // Its output B derives the fourth output the same way.
    Pick(B(0), "K 30");
    window.SelectOutputChannelB(0, B(0));
    EXPECT_EQ(Code("K 30", 0), twin.OutputFrequency(1));
    EXPECT_EQ("K 31", twin.Text(873, 21));
    EXPECT_EQ("keep", twin.Text(72, 10));
    EXPECT_EQ("keep2", twin.Text(878, 10));

    // Type 114: 8.2 MHz up, no label B, and the output-B defaults when it has no input.
    CardRecord& qam = Place(0, 1, 114);
    qam.SetLabel(0, "free");  // its editor names output A
    qam.SetOutputFrequency(0, 0x4740);
    qam.SetLabel(1, "keep");
    window.FillOutputChannelCombos(1, A(1), B(1));
    A(1).AddString("K 21 / 474,0 MHz");
    Pick(A(1), "K 21");
    window.SelectOutputChannelA(1, A(1));
    EXPECT_EQ(0x4740, qam.OutputFrequency(0));  // not taken from the list
    EXPECT_EQ(0x4822, qam.OutputFrequency(1));
    EXPECT_EQ("keep", qam.Label(1));
    EXPECT_EQ('0', qam.bytes[845]);
    EXPECT_EQ('q', qam.bytes[847]);
    EXPECT_EQ('F', qam.bytes[846]);

    // Type 151: outputs 3 and 4 follow 8 and 16 MHz above output B.
    Place(0, 2, 151);
    window.FillOutputChannelCombos(2, A(2), B(2));
    Pick(A(2), "K 21");
    window.SelectOutputChannelA(2, A(2));
    EXPECT_EQ("K 22", Card(0, 2).Label(1));
    EXPECT_EQ(0x4900, CardData(0, 2).OutputFrequency(2));
    EXPECT_EQ("K 23", CardData(0, 2).OutputLabel(2));
    EXPECT_EQ(0x4980, CardData(0, 2).OutputFrequency(3));
    EXPECT_EQ("K 24", CardData(0, 2).OutputLabel(3));

    // Four-output transmodulator: output B in the data area keeps its distance to output 4.
    Place(0, 3, 150);
    CardData(0, 3).SetOutputFrequency(2, 0x4740);
    CardData(0, 3).SetOutputFrequency(3, 0x4820);
    window.FillOutputChannelCombos(3, A(3), B(3));
    Pick(B(3), "K 30");
    window.SelectOutputChannelB(3, B(3));
    EXPECT_EQ("K 30", CardData(0, 3).OutputLabel(2));
    EXPECT_EQ(Code("K 30", 1), CardData(0, 3).OutputFrequency(2));
    EXPECT_EQ("K 31", CardData(0, 3).OutputLabel(3));
}

// A decoder's output D follows its output C, chosen in the output-B list, one channel up;
// from S 20 that is S 21, 9 MHz up across the hyperband's edge.
// A four-output card's output D keeps its distance to output C (1 to 10,0 MHz) when C gets
// another channel; otherwise it lies 8 MHz above.
TEST_F(OutputChannelTest, OutputDKeepsItsDistanceToOutputC) {
    struct Case {
        int type;
        uint16_t oldD;  // output C was on 474,0 MHz
        uint16_t codeD;
    };
    const Case cases[] = {
        {149, 0x4741, 0x4901},
        {150, 0x4840, 0x5000},
        {192, 0x4841, 0x4980},
        {195, 0x4740, 0x4980},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << std::hex << c.oldD);
        Place(0, 0, c.type);
        CardDataArea& data = CardData(0, 0);
        data.SetOutputFrequency(2, 0x4740);
        data.SetOutputFrequency(3, c.oldD);
        A(0).ResetContent();
        B(0).ResetContent();
        window.FillOutputChannelCombos(0, A(0), B(0));
        ASSERT_GE(Pick(B(0), "K 23"), 0);
        window.SelectOutputChannelB(0, B(0));
        EXPECT_EQ("K 23", data.OutputLabel(2));
        EXPECT_EQ(0x4900, data.OutputFrequency(2));
        EXPECT_EQ(c.codeD, data.OutputFrequency(3));
    }
}

TEST_F(OutputChannelTest, DecoderOutputDFollowsOutputC) {
    struct Case {
        const char* channel;
        uint16_t codeC, codeD;
        const char* labelD;
    };
    const Case cases[] = {
        {"S 20", 0x2942, 0x3032, "S 21"},
        {"S 19", 0x2872, 0x2942, "S 20"},
        {"K 21", 0x4712, 0x4792, "K 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Place(0, 0, 198);
        A(0).ResetContent();
        B(0).ResetContent();
        window.FillOutputChannelCombos(0, A(0), B(0));
        ASSERT_GE(Pick(B(0), c.channel), 0);
        window.SelectOutputChannelB(0, B(0));
        const CardDataArea& data = CardData(0, 0);
        EXPECT_EQ(c.channel, data.OutputLabel(2));
        EXPECT_EQ(c.codeC, data.U16(CardDataArea::PartRecordOffset(2)));
        EXPECT_EQ(c.codeD, data.U16(CardDataArea::PartRecordOffset(3)));
        EXPECT_EQ(c.labelD, data.OutputLabel(3));
    }
}

TEST_F(OutputChannelTest, FreeEntryGivesTheChannelUpAndNoPartnerWrapsRound) {
    CardRecord& qam = Place(0, 0, 112);
    qam.SetOutputFrequency(0, 0x4740);
    qam.SetOutputFrequency(1, 0x4820);
    qam.SetLabel(0, "K 21");
    qam.SetLabel(1, "K 22");
    window.FillOutputChannelCombos(0, A(0), B(0));
    A(0).SetCurSel(A(0).GetCount() - 1);  // "free "
    window.SelectOutputChannelA(0, A(0));
    EXPECT_EQ("free", qam.Label(0));
    EXPECT_EQ(0, qam.OutputFrequency(0));
    EXPECT_EQ("free", qam.Label(1));
    EXPECT_EQ(0, qam.OutputFrequency(1));

    CardRecord& router = Place(0, 1, 248);
    router.SetLabel(1, "K 40");
    window.FillOutputChannelCombos(1, A(1), B(1));
    A(1).SetCurSel(A(1).GetCount() - 1);
    window.SelectOutputChannelA(1, A(1));
    EXPECT_EQ("free", router.Label(0));
    EXPECT_EQ("K 40", router.Label(1));

    // A channel near the top of the range: the partner would lie past 999,9 MHz.
    SetRow(100, "K 99", 9950, "K 99", 9950);
    CardRecord& twin = Place(0, 2, 80);
    window.FillOutputChannelCombos(2, A(2), B(2));
    Pick(A(2), "K 99");
    window.SelectOutputChannelA(2, A(2));
    EXPECT_EQ(0x9950, twin.OutputFrequency(0));
    EXPECT_EQ(0, twin.OutputFrequency(1));
    EXPECT_EQ("free", twin.Label(1));
}

TEST_F(OutputChannelTest, ChannelInUseIsAskedAboutAndNoRestoresTheOldOne) {
    Place(1, 0, 103).SetLabel(0, "K 21");
    EXPECT_EQ(0, AskedOntoChannelInUse("K 21"));
    CardRecord& card = Card(0, 0);
    EXPECT_EQ(
        "The output channel K 21 is already in use or\nis blocked by the use of a non adjacent "
        "channel card!\n\nAssign output channel?",
        host.Prompts().back().text);
    EXPECT_EQ("K 30", card.Label(0));
    EXPECT_EQ("K 30 / 546,0 MHz", A(0).GetLBText(A(0).GetCurSel()));
    EXPECT_TRUE(A(0).IsDroppedDown());

    Pick(A(0), "K 21");
    host.Expect(kCaption, IDYES).Expect("Indicate further output channel duplicates?", IDYES);
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    EXPECT_EQ("K 21", card.Label(0));
    host.VerifyAllUsed();
}

TEST_F(OutputChannelTest, PartnerChannelInUseAsksTheSecondQuestion) {
    Place(1, 0, 103).SetLabel(0, "K 22");
    CardRecord& card = Place(0, 0, 112);
    window.FillOutputChannelCombos(0, A(0), B(0));
    Pick(A(0), "K 21");
    host.Expect(kOneInUse, IDYES).Expect("Indicate further", IDYES);
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    EXPECT_EQ("K 21", card.Label(0));
    EXPECT_EQ("K 22", card.Label(1));  // the proposed partner
    host.VerifyAllUsed();

    // Output B switched off: its channel is nobody's business.
    card.SetLabel(0, "");
    card.Flags(1) = 0x10;
    Pick(A(0), "K 21");
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));

    // Type 151 asks for its outputs 3 and 4; type 150 for output 4 beside output B.
    Place(1, 1, 103).SetLabel(0, "K 33");
    Place(0, 1, 151);
    CardData(0, 1).SetOutputFrequency(2, 0);
    CardData(0, 1).SetOutputFlags(2, 1);
    window.FillOutputChannelCombos(1, A(1), B(1));
    Pick(A(1), "K 31");
    host.Expect(kOneInUse, IDNO);
    EXPECT_EQ(0, window.AssignOutputChannel(1, 0, A(1), 1));

    Place(0, 2, 150);
    CardData(0, 2).SetOutputFlags(3, 1);
    window.FillOutputChannelCombos(2, A(2), B(2));
    Pick(B(2), "K 32");
    host.Expect(kOneInUse, IDNO);
    EXPECT_EQ(0, window.AssignOutputChannel(2, 1, B(2), 1));
    host.VerifyAllUsed();
}

// A type-151 card on K 21 (its partner on K 22) sends output 3 on K 23 and output 4 on
// K 24, each only while it is on: the check finds each channel by its own output.
TEST_F(OutputChannelTest, OutputsThreeAndFourOfType151TakeTheirOwnChannels) {
    struct Case {
        bool three, four;
        const char* channel;
        bool asked;
    };
    const Case cases[] = {
        {true, false, "K 23", true},
        {false, true, "K 23", false},
        {false, true, "K 24", true},
        {true, false, "K 24", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.three << c.four << " " << c.channel);
        host.ClearPrompts();
        CardRecord& quad = Place(1, 0, 151);
        quad.SetLabel(0, "K 21");
        quad.SetOutputFrequency(0, Code("K 21", 1));
        CardData(1, 0).SetOutputFlags(2, c.three ? 1 : 0);
        CardData(1, 0).SetOutputFlags(3, c.four ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(0, AskedOntoChannelInUse(c.channel));
        } else {
            Place(0, 0, 103).SetLabel(0, "K 30");
            window.FillOutputChannelCombos(0, A(0), B(0));
            Pick(A(0), c.channel);
            EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
            EXPECT_TRUE(host.Prompts().empty());
        }
        host.VerifyAllUsed();
    }
}

TEST_F(OutputChannelTest, K4AndS38NeverBlockTheirNextChannel) {
    Place(1, 0, 80).SetLabel(0, "S 38");  // output B on, but S 39 stays free
    Place(1, 1, 80).SetLabel(0, "K 4");
    CardRecord& card = Place(0, 0, 103);
    window.FillOutputChannelCombos(0, A(0), B(0));
    Pick(A(0), "S 39");
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    Pick(A(0), ChannelRowName(Row("K 4") + 1, 0));
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));

    // Choosing K 4 for a twin never asks about the next channel.
    Card(1, 1).Clear();
    Place(1, 2, 103).SetLabel(0, ChannelRowName(Row("K 4") + 1, 0));
    CardRecord& twin = Place(0, 1, 112);
    window.FillOutputChannelCombos(1, A(1), B(1));
    Pick(A(1), "K 4");
    EXPECT_EQ(1, window.AssignOutputChannel(1, 0, A(1), 1));
    EXPECT_EQ("K 4", twin.Label(0));
    EXPECT_TRUE(host.Prompts().empty());
    (void)card;
}

TEST_F(OutputChannelTest, SegmentsSeparateOrShareCards) {
    CardSetupFlags = 0x08;
    Place(1, 0, 103).SetLabel(0, "K 21");
    SetCardSegments(1, 0, {2});
    Place(0, 0, 103);
    SetCardSegments(0, 0, {1, 3});
    window.FillOutputChannelCombos(0, A(0), B(0));
    Pick(A(0), "K 21");
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));  // disjoint segments
    EXPECT_TRUE(host.Prompts().empty());

    Card(0, 0).SetLabel(0, "");
    SetCardSegments(1, 0, {3});
    Pick(A(0), "K 21");
    host.Expect(kCaption, IDNO);
    EXPECT_EQ(0, window.AssignOutputChannel(0, 0, A(0), 1));

    // An over-long stored count is read as at most 40 numbers.
    Project().segmentAssignment.bytes[(19 * 8 + 7) * 41] = 255;
    Project().segmentAssignment.bytes[(19 * 8 + 7) * 41 + 40] = 3;
    EXPECT_TRUE(CardsShareSegment(19, 7, 0, 0));
    EXPECT_EQ(40u, CardSegments(19, 7).size());
    host.VerifyAllUsed();
}

TEST_F(OutputChannelTest, DecliningFurtherReportsStopsTheQuestionsForTheRun) {
    Place(1, 0, 103).SetLabel(0, "K 21");
    Place(1, 1, 103).SetLabel(0, "K 30");
    CardRecord& card = Place(0, 0, 103);
    window.FillOutputChannelCombos(0, A(0), B(0));
    Pick(A(0), "K 21");
    host.Expect(kCaption, IDYES).Expect("Indicate further output channel duplicates?", IDNO);
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    EXPECT_EQ(0, ReportOutputDuplicates);
    Pick(A(0), "K 30");
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    EXPECT_EQ("K 30", card.Label(0));
    EXPECT_EQ(2u, host.Prompts().size());
}

TEST_F(OutputChannelTest, GuardsAtTheEdgesOfTheChannelTable) {
    // A chosen channel that names no row is checked against nothing, even with row 0 used.
    Place(1, 0, 103).SetLabel(0, ChannelRowName(0, 0));
    CardRecord& card = Place(0, 0, 103);
    A(0).AddString("X 1 / 111,1 MHz");
    A(0).SetCurSel(0);
    EXPECT_EQ(1, window.AssignOutputChannel(0, 0, A(0), 1));
    EXPECT_EQ("X 1", card.Label(0));

    // The first row of a non-adjacent card has no row below it.
    Place(1, 1, 64).SetLabel(0, ChannelRowName(0, 0));
    Place(0, 1, 103);
    ASSERT_EQ(1, window.FillOutputChannelCombos(1, A(1), B(1)));
    EXPECT_EQ(ChannelRowName(1, 0) + " / ", A(1).Text().substr(0, ChannelRowName(1, 0).size() + 3));

    // A channel file of 121 rows: the last row is checked like any other.
    for (int row = 0; row < ChannelTable::kMaxRows; ++row)
        SetRow(row, "C" + std::to_string(row), 1000 + 10 * row, "C" + std::to_string(row),
               1000 + 10 * row);
    Project().channels.rowCount = ChannelTable::kMaxRows;
    Place(1, 2, 103).SetLabel(0, "C120");
    A(0).ResetContent();
    A(0).AddString("C120 / 220,0 MHz");
    A(0).SetCurSel(0);
    host.Expect(kCaption, IDNO);
    EXPECT_EQ(0, window.AssignOutputChannel(0, 0, A(0), 1));

    // A pair card on the second-to-last row holds the last one as well: the automatic choice
    // of a new card does not put it there: every channel is in use.
    Project().channels.rowCount = 3;
    for (int slot = 0; slot < 3; ++slot) Card(1, slot).Clear();
    Place(1, 0, 103).SetLabel(0, "C0");
    Place(1, 1, 113).SetLabel(0, "C1");
    Place(0, 2, 103);
    A(2).ResetContent();
    B(2).ResetContent();
    host.Expect("In this frequency range all output channels are in use!", IDOK);
    window.FillOutputChannelCombos(2, A(2), B(2));
    EXPECT_EQ(std::string::npos, A(2).Text().find("C2")) << A(2).Text();
    Project().channels.rowCount = ChannelTable::kMaxRows;

    // A five-character name keeps to the four characters of the label field.
    SetRow(5, "ABCDE", 5000, "ABCDE", 5000);
    A(0).ResetContent();
    A(0).AddString("ABCDE / 500,0 MHz");
    A(0).SetCurSel(0);
    window.SelectOutputChannelA(0, A(0));
    EXPECT_EQ("ABCD", card.Label(0));
    EXPECT_EQ(103, card.Type());
    host.VerifyAllUsed();
}

TEST_F(OutputChannelTest, PromptAndReselection) {
    CardRecord& card = Place(0, 3, 112);
    window.PromptOutputChannel(3, A(3));
    EXPECT_EQ("Please assign an output channel to the 4. Plug-in card!",
              window.GetDlgItemText(IDC_BU_STATUS));
    EXPECT_TRUE(A(3).IsDroppedDown());
    EXPECT_EQ(BaseUnitOutputAId(3), window.FocusedId());

    card.SetLabel(0, "K 21");
    card.SetOutputFrequency(0, 0x4740);
    card.SetLabel(1, "free");
    card.SetOutputFrequency(1, 0x4820);
    window.RefillOutputChannels(3, A(3), B(3));
    EXPECT_EQ("K 21 / 474,0 MHz", A(3).Text());
    // Taking output A in again derives output B from it.
    EXPECT_EQ("K 22 / 482,0 MHz", B(3).Text());
    EXPECT_EQ("K 22", card.Label(1));
}

}  // namespace koprana

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "project/ValueSets.h"
#include "units/OutputChannelFixture.h"

namespace koprana {

TEST_F(OutputChannelTest, CodesAreFourBcdDigits) {
    uint8_t high = 0, low = 0;
    NumberToCode(4712, high, low);
    EXPECT_EQ(0x47, high);
    EXPECT_EQ(0x12, low);
    EXPECT_EQ(4712, CodeToNumber(high, low));
    EXPECT_EQ(0x0800, NumberToCodeWord(800));
    EXPECT_EQ(0, NumberToCodeWord(10030));  // no wrap to a low frequency
    EXPECT_EQ(0, NumberToCodeWord(-1));
}

TEST_F(OutputChannelTest, LabelsFollowTheStoredCodes) {
    struct Case {
        const char* what;
        int type;
        uint8_t flagsA;
        uint16_t codeA;
        int secondName;
        const char* label;
        int output = 0;  // the code and label are of this output
        uint8_t flagsB = 0;
    };
    const Case cases[] = {
        {"analog card by vision carrier", 80, 0, 0x4712, 0, "K 21"},
        {"digital card by centre frequency", 112, 0, 0x4740, 1, "K 21"},
        {"a code of no row", 112, 0, 0x4741, 1, "free"},
        {"dual-mode card in analog mode", 109, 0x20, 0x4712, 1, "K 21"},
        {"dual-mode card in digital mode", 109, 0x00, 0x4740, 1, "K 21"},
        {"type 114 is always free", 114, 0, 0x4740, 1, "free"},
        {"code 0 is not the free row", 112, 0, 0x0000, 1, "free"},
        // Each output of a dual-mode twin goes by its own mode bit.
        {"twin's output B digital, A analog", 160, 0x20, 0x4740, 1, "K 21", 1, 0x00},
        {"twin's output B analog, A digital", 160, 0x00, 0x4712, 1, "K 21", 1, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRecord& card = Place(0, 0, c.type);
        card.Flags(0) = c.flagsA;
        card.Flags(1) = c.flagsB;
        card.SetOutputFrequency(c.output, c.codeA);
        card.SetLabel(c.output, "old");
        OutputChannelText(c.output, 0, 0, c.secondName);
        EXPECT_EQ(c.label, card.Label(c.output));
    }
}

TEST_F(OutputChannelTest, FurtherOutputsAreNamedWhereTheirTypesKeepThem) {
    // Type 88's second output has a name field; other types keep a program name there.
    CardRecord& twin = Place(0, 0, 88);
    twin.SetU16(32, Code("K 22", 0));
    for (size_t at = 72; at < 88; ++at) twin.U8(at) = 'x';  // behind the label's five bytes
    OutputChannelText(2, 0, 0, 0);
    EXPECT_EQ("K 22", twin.Text(67, 21));
    EXPECT_EQ(std::string(16, 'x'), twin.Text(72, 16));

    CardRecord& qam = Place(0, 1, 112);
    qam.SetText(67, 21, "Das Erste");
    qam.SetU16(32, Code("K 22", 0));
    OutputChannelText(2, 0, 1, 0);
    OutputChannelText(3, 0, 1, 0);
    EXPECT_EQ("Das Erste", qam.Text(67, 21));

    // Decoder outputs 3 and 4 by first frequency, four-output transmodulators by second.
    Place(0, 2, 198);
    CardData(0, 2).SetU16(CardDataArea::PartRecordOffset(2), Code("K 30", 0));
    OutputChannelText(2, 0, 2, 0);
    EXPECT_EQ("K 30", CardData(0, 2).OutputLabel(2));
    Place(0, 3, 150);
    CardData(0, 3).SetOutputFrequency(3, Code("K 31", 1));
    OutputChannelText(3, 0, 3, 1);
    EXPECT_EQ("K 31", CardData(0, 3).OutputLabel(3));
}

TEST_F(OutputChannelTest, ListTextsNameChannelFrequencyFreeAndFm) {
    struct Case {
        const char* what;
        int type;
        const char* labelA;
        uint16_t codeA;
        const char* labelB;
        uint16_t codeB;
        const char* textA;
        const char* textB;
    };
    const Case cases[] = {
        {"analog twin", 80, "K 21", 0x4712, "K 22", 0x4792, "K 21 / 471,2 MHz", "K 22 / 479,2 MHz"},
        {"digital twin", 112, "K 21", 0x4740, "free", 0x4820, "K 21 / 474,0 MHz",
         "free / 482,0 MHz"},
        {"single output", 103, "K 21", 0x4740, "K 22", 0, "K 21 / 474,0 MHz", ""},
        {"FM above 100 MHz", 128, "FM", 0x0800, "FM", 0x8750, "FM / 108,00 MHz", "FM / 87,50 MHz"},
        {"no output channel", 129, "K 21", 0x4740, "", 0, "", ""},
        {"label of no row", 112, "X 99", 0x4740, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRecord& card = Place(0, 0, c.type);
        card.SetLabel(0, c.labelA);
        card.SetOutputFrequency(0, c.codeA);
        card.SetLabel(1, c.labelB);
        card.SetOutputFrequency(1, c.codeB);
        EXPECT_EQ(c.textA, ChannelListText(0, 0, 0));
        EXPECT_EQ(c.textB, ChannelListText(0, 0, 1));
    }
    // The four-output cards list output B from their data area.
    Place(0, 1, 150);
    CardData(0, 1).SetText(CardDataArea::OutputLabelOffset(2), 5, "free");
    CardData(0, 1).SetOutputFrequency(2, 0x5060);
    EXPECT_EQ("free / 506,0 MHz", ChannelListText(0, 1, 1));
    // The two-output Dive TC cards list output B from the card record, as their output page
    // keeps it.
    Place(0, 2, 203);
    Card(0, 2).SetLabel(1, "free");
    Card(0, 2).SetOutputFrequency(1, 0x3032);
    CardData(0, 2).SetU16(CardDataArea::PartRecordOffset(1), 0x1111);
    EXPECT_EQ("free / 303,2 MHz", ChannelListText(0, 2, 1));
}

TEST_F(OutputChannelTest, ListsByTypeFamily) {
    auto entries = [](const ComboBox& combo) {
        std::vector<std::string> v;
        for (const ListItem& item : combo.Items()) v.push_back(item.text);
        return v;
    };
    // A non-adjacent analog card: rows 10-37 by first names, then "free ".
    Place(0, 0, 64).SetLabel(0, "S 8");
    ASSERT_EQ(1, window.FillOutputChannelCombos(0, A(0), B(0)));
    std::vector<std::string> expected;
    for (int row = 10; row <= 37; ++row)
        expected.push_back(ChannelRowName(row, 0) + " / " +
                           Project().channels.rows[row].FrequencyText(0) + " MHz");
    expected.push_back("free ");
    EXPECT_EQ(expected, entries(A(0)));
    EXPECT_EQ(0, B(0).GetCount());
    EXPECT_FALSE(B(0).IsWindowEnabled());

    // A digital twin: every channel row (not the free row) by second names, in both lists.
    Place(0, 1, 112).SetLabel(0, "K 21");
    ASSERT_EQ(1, window.FillOutputChannelCombos(1, A(1), B(1)));
    EXPECT_EQ(ChannelRowCount() + 1, A(1).GetCount());
    EXPECT_EQ(ChannelRowCount() + 1, B(1).GetCount());
    EXPECT_EQ("K 21 / 474,0 MHz", A(1).GetLBText(A(1).GetCurSel()));
    EXPECT_EQ("K 69 / 858,0 MHz", A(1).GetLBText(ChannelRowCount() - 1));

    // FM cards show their one entry in a disabled list.
    CardRecord& fm = Place(0, 2, 128);
    fm.SetOutputFrequency(0, 0x8750);
    ASSERT_EQ(1, window.FillOutputChannelCombos(2, A(2), B(2)));
    EXPECT_EQ(std::vector<std::string>{"FM / 87,50 MHz"}, entries(A(2)));
    EXPECT_EQ(0, A(2).GetCurSel());
    EXPECT_FALSE(A(2).IsWindowEnabled());
    EXPECT_EQ("FM", fm.Label(0));

    // Cards without output channel get an empty, disabled list.
    Place(0, 3, 129);
    A(3).AddString("left over");
    EXPECT_EQ(1, window.FillOutputChannelCombos(3, A(3), B(3)));
    EXPECT_EQ(0, A(3).GetCount());
    EXPECT_FALSE(A(3).IsWindowEnabled());

    // A shorter channel file: the fixed ranges stop at its last row.
    Project().channels.rowCount = 20;
    Place(0, 4, 65);
    host.Expect("Information!", IDOK);
    EXPECT_EQ(0, window.FillOutputChannelCombos(4, A(4), B(4)));
    // Rows 53-101 lie past the file: no channel, and no blank entries.
    EXPECT_EQ(std::vector<std::string>{"free "}, entries(A(4)));
}

TEST_F(OutputChannelTest, AutomaticChoiceKeepsTheNeighbourOfNonAdjacentCardsFree) {
    // Another card on S 8 (its output B on S 9).
    Place(1, 0, 80).SetLabel(0, "S 8");
    Settings().SetUnitCount(2);
    CardRecord& card = Place(0, 0, 64);
    ASSERT_EQ(1, window.FillOutputChannelCombos(0, A(0), B(0)));
    EXPECT_EQ(1, window.AutomaticChannelFlag());
    // S 8 and S 9 are used; S 10 lies above a used row; K 5 is the first free choice.
    EXPECT_EQ("K 5 / 175,2 MHz", A(0).GetLBText(A(0).GetCurSel()));
    EXPECT_EQ("", card.Label(0));
    window.SelectOutputChannelA(0, A(0));
    EXPECT_EQ("K 5", card.Label(0));
    EXPECT_EQ(Code("K 5", 0), card.OutputFrequency(0));
}

namespace {

// The codes a card puts out: output A, the window's output B, and for the four-output cards
// output A's partner and output B's (the fourth output); a partner on no channel row still
// goes out on its frequency.
std::vector<uint16_t> CodesOf(int unit, int slot) {
    const CardRecord& card = Card(unit, slot);
    const CardDataArea& data = CardData(unit, slot);
    std::vector<uint16_t> codes{card.OutputFrequency(0), card.OutputFrequency(1)};
    if (IsOneOf(card.Type(), {149, 150, 192, 195})) {
        codes.push_back(data.OutputFrequency(2));
        codes.push_back(data.OutputFrequency(3));
    } else if (IsOneOf(card.Type(), {198, 199, 200, 201, 206})) {
        codes.push_back(data.U16(CardDataArea::PartRecordOffset(2)));
        codes.push_back(data.U16(CardDataArea::PartRecordOffset(3)));
    }
    return codes;
}

}  // namespace

TEST_F(OutputChannelTest, AutomaticChoiceGivesOutputsAAndBChannelsOfTheirOwn) {
    // The types whose output B the window chooses apart from output A.
    for (int type : {149, 150, 192, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 228, 229, 249,
                     250, 251, 252}) {
        SCOPED_TRACE(type);
        StartNewProject();
        const CardRecord& card = Place(0, 0, type);
        CardData(0, 0).SetOutputFlags(2, 1);
        CardData(0, 0).SetOutputFlags(3, 1);
        window.RefillOutputChannels(0, A(0), B(0));
        EXPECT_NE("", card.Label(0));
        EXPECT_NE("free", card.Label(0));
        const std::vector<uint16_t> codes = CodesOf(0, 0);
        EXPECT_EQ(0, std::count(codes.begin(), codes.end(), 0));
        EXPECT_EQ(codes.size(), std::set<uint16_t>(codes.begin(), codes.end()).size())
            << "one frequency twice: " << testing::PrintToString(codes);
    }

    // Output A kept from before: output B still keeps off the partner derived from it.
    StartNewProject();
    CardRecord& card = Place(0, 0, 198);
    card.SetLabel(0, "K 2");
    card.SetOutputFrequency(0, Code("K 2", 0));
    card.SetLabel(1, "K 3");
    card.SetOutputFrequency(1, Code("K 3", 0));
    window.RefillOutputChannels(0, A(0), B(0));
    EXPECT_EQ("K 2", card.Label(0));
    EXPECT_EQ("K 3", card.Label(1));
    EXPECT_EQ("K 4", CardData(0, 0).OutputLabel(2));
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(OutputChannelTest, AutomaticChoiceKeepsDerivedOutputsOffUsedChannels) {
    struct Case {
        int type;
        std::vector<std::string> used;  // by single analog cards elsewhere
        const char* chosenA;
        const char* chosenB;  // the window's output B, where it is chosen too
    };
    const Case cases[] = {
        // The twin's output B would land on K 3.
        {80, {"K 3"}, "K 4", ""},
        {112, {"K 3"}, "K 4", ""},
        // The second output of type 88 follows output A.
        {88, {"K 3"}, "K 4", ""},
        // Type 151 puts out three more channels above output A.
        {151, {"K 4"}, "S 1", ""},
        // Output B's fourth output would land on S 2.
        {192, {"K 4", "S 2"}, "K 2", "S 3"},
        // K 4's partner lies on no channel: the row after it does not matter.
        {112, {"K 2", "K 3", "S 1"}, "K 4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StartNewProject();
        Settings().SetUnitCount(2);
        for (size_t i = 0; i < c.used.size(); ++i) {
            CardRecord& other = Place(1, static_cast<int>(i), 76);
            other.SetLabel(0, c.used[i]);
            other.SetOutputFrequency(0, Code(c.used[i], 0));
        }
        Place(0, 0, c.type);
        ASSERT_EQ(1, window.FillOutputChannelCombos(0, A(0), B(0)));
        EXPECT_EQ(c.chosenA, EntryChannel(A(0).GetLBText(A(0).GetCurSel()), 5));
        if (*c.chosenB != 0) {
            EXPECT_EQ(c.chosenB, EntryChannel(B(0).GetLBText(B(0).GetCurSel()), 5));
        }
        EXPECT_TRUE(host.Prompts().empty());
    }
}

TEST_F(OutputChannelTest, EveryEntryTakenIsReported) {
    Project().channels.rowCount = 12;  // rows 10 and 11 of the range remain
    Place(1, 0, 80).SetLabel(0, ChannelRowName(10, 0));
    Place(0, 0, 64);
    host.Expect("Information!", IDOK);
    EXPECT_EQ(0, window.FillOutputChannelCombos(0, A(0), B(0)));
    EXPECT_EQ("In this frequency range all output channels are in use!", host.Prompts()[0].text);
    EXPECT_EQ(-1, A(0).GetCurSel());
}

// A channel file may name channels with five or six characters, while a card's label keeps
// four: the card still finds its channel (of two alike, the one on its frequency), so the
// base-unit window neither loses the channel nor moves the card to a free one.
TEST_F(OutputChannelTest, ChannelNamesLongerThanTheLabelAreFound) {
    const int row = Row("K 21");
    SetRow(row, "SK 21", 4712, "SK 21", 4740);
    SetRow(row + 1, "SK 22", 4792, "SK 22", 4820);
    for (const auto& [code, text] :
         {std::pair{0x4740, "SK 21 / 474,0 MHz"}, std::pair{0x4820, "SK 22 / 482,0 MHz"}}) {
        SCOPED_TRACE(text);
        CardRecord& card = Place(0, 0, 112);
        card.SetOutputFrequency(0, static_cast<uint16_t>(code));
        OutputChannelText(0, 0, 0, 1);
        EXPECT_EQ("SK 2", card.Label(0));
        EXPECT_EQ(text, ChannelListText(0, 0, 0));
    }
    LoadBuiltInChannelTable(Project().channels);
}

}  // namespace koprana

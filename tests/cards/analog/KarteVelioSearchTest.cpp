#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/analog/VelioFixture.h"

namespace koprana {
namespace {

class KarteVelioSearchTest : public KarteVelioTest {
protected:
    // Two tuners on air: three services on A (one without a name), one on B. Program 1
    // carries a service of tuner A, program 2 one that the card no longer finds.
    sim::Card& Searchable(uint8_t type, uint8_t firmware) {
        sim::Card& card = Fm(type, firmware);
        Rec().U8(28) = 0x11;
        Rec().U8(834) = 0x12;
        card.subCommands.fmSearch.services[0] = {
            {"NDR 2", 2, 0x6A01}, {"", 2, 0x6A02}, {"WDR 4", 2, 0x6A03}};
        card.subCommands.fmSearch.services[1] = {{"Deutschlandfunk Kultur", 2, 0x7001}};
        card.subCommands.fmSearch.streamIds = {0x0401, 0x0402};
        Rec().SetProgramName(0, 0, "NDR 2");
        Rec().SetU16(622, 0x6A01);
        Rec().U8(34) = 0x01;
        Rec().SetProgramName(0, 1, "Antenne");
        Rec().SetU16(624, 0x9999);
        Rec().U8(840) = 0x05;
        return card;
    }
    void Search(bool expectMissing = false) {
        if (expectMissing) host.Expect("Information", IDOK);
        ProgramPage().Press(IDC_VO_SEARCH);
        host.RunFor(100);
    }
    ComboBox& List(int p) { return Combo(ProgramPage(), kVelioProgramRows[p].services); }
    std::vector<std::string> Items(int p) {
        std::vector<std::string> out;
        for (int i = 0; i < List(p).GetCount(); ++i) out.push_back(List(p).GetLBText(i));
        return out;
    }
    std::vector<Bytes> SubBlocks(int sub) {
        std::vector<Bytes> out;
        for (const Bytes& b : SimCard().subRequests)
            if (b[1] == sub) out.push_back(b);
        return out;
    }
};

TEST_F(KarteVelioSearchTest, SearchReadsTheNamesInTheFormOfTheCardVersion) {
    struct Case {
        uint8_t firmware;
        std::vector<int> names;
        std::vector<uint8_t> tunerBIndex;
    };
    const Case cases[] = {
        {0x28, {0x08, 0x08, 0x08, 0x08}, {0x02, 0x08, 0x80}},
        {0x29, {0x11, 0x11, 0x11, 0x12}, {0x02, 0x12, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.firmware));
        sim::Card& card = Searchable(221, c.firmware);
        card.subCommands.fmSearch.busyPolls = 1;
        card.subCommands.fmSearch.emptyPolls = 1;
        Karte_Velio_Sheet& d = Open();
        EXPECT_FALSE(List(0).IsWindowEnabled());
        headEnd.ClearReceived();
        card.subRequests.clear();
        Search(true);
        EXPECT_NE(std::string::npos, host.Prompts().back().text.find("mit einem '!' markiert"));
        EXPECT_EQ(1u, host.Prompts().size());
        // Start, a busy poll, an empty one, the one that finds the services, the count.
        EXPECT_EQ(Join({{0x10, 0x06, 0x06, 0x06, 0x06}, c.names}), SubCommands());
        EXPECT_EQ(c.tunerBIndex, SimCard().subRequests.back());
        std::vector<uint32_t> polls;
        for (size_t i = 0; i < headEnd.Received().size(); ++i)
            if (headEnd.Received()[i][4] == 0xE7 && headEnd.Received()[i][8] == 0x06)
                polls.push_back(headEnd.ReceivedTicks()[i]);
        ASSERT_EQ(4u, polls.size());
        for (size_t i = 1; i < 3; ++i) EXPECT_GE(polls[i] - polls[i - 1], 1000u);
        EXPECT_EQ(0, QuietDeviceStatus);

        EXPECT_EQ(4u, d.m_Services.size());
        EXPECT_EQ("Deutschlandfun", d.m_Services[3].name);  // 14 characters
        EXPECT_EQ((std::vector<std::string>{"[A] NDR 2", "[A] WDR 4", "[B] Deutschlandfun"}),
                  Items(0));
        EXPECT_EQ("[A] NDR 2", Selected(ProgramPage(), kVelioProgramRows[0].services));
        EXPECT_EQ("! [B] Antenne", Selected(ProgramPage(), kVelioProgramRows[1].services));
        EXPECT_TRUE(List(0).IsWindowEnabled());
        EXPECT_EQ(0x0401, Rec().TransportStreamId(0));
        EXPECT_EQ(0x0402, Rec().TransportStreamId(1));
        EXPECT_EQ("", d.GetDlgItemText(IDC_VS_STATUS_LINE));
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_VS_PROGRESS).GetPos());
        host.ClearPrompts();
        d.DestroyWindow();
    }
}

// A program whose service the card reports only without a name is shown as not found, with
// its stored name: the lists leave such services out, so the list's first service was shown
// and Close stored its name and tuner over the program.
TEST_F(KarteVelioSearchTest, AServiceFoundWithoutANameKeepsTheStoredProgram) {
    Searchable(221, 0x29);
    Rec().SetProgramName(0, 0, "Bayern 2");
    Rec().SetU16(622, 0x6A02);  // reported on tuner A without a name
    Karte_Velio_Sheet& d = Open();
    Search(true);
    EXPECT_EQ("! [A] Bayern 2", Selected(ProgramPage(), kVelioProgramRows[0].services));
    d.Press(IDOK);
    EXPECT_EQ("Bayern 2", Rec().ProgramName(0, 0));
    EXPECT_EQ(0x6A02, Rec().U16(622));
    EXPECT_EQ(0, Rec().U8(34) & 0x04);
}

TEST_F(KarteVelioSearchTest, TunersWithoutSignal) {
    // Both without signal: the search does not start.
    sim::Card& card = Searchable(221, 0x29);
    card.status = {0x02, 0x02, 0, 0};
    Open();
    host.Expect("No Input-Signal!", IDOK);
    Search();
    EXPECT_EQ("The channel search stopped!", host.Prompts().back().text);
    EXPECT_TRUE(SubCommands().empty());
    EXPECT_EQ("No Input-Signal!", InputPage().GetDlgItemText(IDC_VP_STATUS_MESSAGE_A));

    // One without signal: the other's services are read.
    card.status = {0x00, 0x02, 0, 0};
    card.subCommands.fmSearch.services[1].clear();
    Rec().SetProgramName(0, 1, "");
    Search(true);
    EXPECT_EQ(Join({{0x10, 0x06, 0x06}, Times(3, 0x11)}), SubCommands());
    EXPECT_EQ((std::vector<std::string>{"[A] NDR 2", "[A] WDR 4"}), Items(1));
}

TEST_F(KarteVelioSearchTest, NoStreamsAfterTwentySixPolls) {
    sim::Card& card = Searchable(221, 0x29);
    card.subCommands.fmSearch.emptyPolls = 100;
    Open();
    const uint32_t start = clock.TickCount();
    host.Expect("Channel search failed!", IDOK);
    Search();
    EXPECT_EQ(
        "No program streams!\n\nPlease check the Input-Signal and the parameters of the "
        "transponder!",
        host.Prompts().back().text);
    EXPECT_EQ(Join({{0x10}, Times(26, 0x06)}), SubCommands());
    EXPECT_GE(clock.TickCount() - start, 27000u);
    EXPECT_EQ(0, QuietDeviceStatus);
    EXPECT_FALSE(List(0).IsWindowEnabled());
}

TEST_F(KarteVelioSearchTest, StatusWithoutStreamIdsKeepsThem) {
    sim::Card& card = Searchable(221, 0x29);
    card.subCommands.fmSearch.reportsStreamIds = false;
    Rec().SetTransportStreamId(0, 0x1111);
    Rec().SetTransportStreamId(1, 0x2222);
    Open();
    Search(true);
    EXPECT_EQ(0x1111, Rec().TransportStreamId(0));
    EXPECT_EQ(0x2222, Rec().TransportStreamId(1));
    EXPECT_EQ(4u, editor_->m_Services.size());
}

TEST_F(KarteVelioSearchTest, AsiCardSearchesBothInputsUntilTheyReport) {
    sim::Card& card = Searchable(220, 0x29);
    Rec().U8(28) = 0;  // the ASI cards have no frequencies
    Rec().U8(834) = 0;
    card.subCommands.fmSearch.emptyPolls = 3;
    Open();
    Search(true);
    EXPECT_EQ(Join({{0x10}, Times(5, 0x06), Times(3, 0x11), {0x12}}), SubCommands());
    EXPECT_EQ(3u, Items(0).size());
}

TEST_F(KarteVelioSearchTest, MissingCardAndFailedNameReads) {
    sim::Card& card = Searchable(221, 0x29);
    Open();
    Search(true);
    const std::vector<std::string> before = Items(1);
    // A name read that fails half-way keeps the lists and the entries they point at.
    card.subCommands.unsupported = {0x12};
    host.AnswerUnexpectedCautiously(true);
    Search();
    EXPECT_EQ(before, Items(1));
    EXPECT_EQ(4u, editor_->m_Services.size());
    EXPECT_EQ("Deutschlandfun", editor_->m_Services[3].name);
    host.AnswerUnexpectedCautiously(false);
    host.ClearPrompts();

    // A short name reply is no name.
    card.subCommands.unsupported.clear();
    card.subReplies[0x11] = {0x11, 0x00, 0x6A};
    Search();
    EXPECT_EQ(before, Items(1));
    card.subReplies.clear();

    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    host.Expect("The card is not addressable!", IDOK);
    Search();
    EXPECT_EQ("Information!", host.Prompts().back().caption);
}

TEST_F(KarteVelioSearchTest, AssignmentInTheFormOfTheCardVersion) {
    struct Case {
        uint8_t firmware;
        Bytes block;
    };
    const Case cases[] = {
        {0x28, {0x05, 0x03, 0x03, 0x70, 0x01, 0x80}},
        {0x29, {0x06, 0x03, 0x83, 0x70, 0x01, 0x04, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.firmware));
        sim::Card& card = Searchable(221, c.firmware);
        Rec().SetText(852 + 42, 21, "Old PS text wide");
        Rec().U8(786 + 4) = 0x03;
        Karte_Velio_Sheet& d = Open();
        Search(true);
        card.subRequests.clear();
        List(2).UserSelect(2);
        host.RunFor(100);
        ASSERT_EQ(1u, SubBlocks(0x03).size());
        EXPECT_EQ(c.block, SubBlocks(0x03)[0]);
        EXPECT_EQ(0x7001, Rec().U16(622 + 4));
        EXPECT_EQ(0x0402, Rec().U16(1432 + 4));
        EXPECT_EQ("Deutschlandfun", Rec().ProgramName(0, 2));
        EXPECT_EQ("Deutschl", Rec().Text(852 + 42, 21));
        EXPECT_EQ(0, Rec().U8(852 + 42 + 8));
        EXPECT_EQ(0x02, Rec().U8(786 + 4));
        EXPECT_EQ(0x04, Rec().U8(CardRecord::kFmPrograms + 8) & 0x04);
        // The card answers the program's service read with the service now.
        const Bytes read = card.subCommands.blocks[{0x04, 3}];
        ASSERT_GE(read.size(), 7u);
        EXPECT_EQ(0x70, read[1]);
        // A "!" item cannot be assigned.
        card.subRequests.clear();
        List(1).UserSelect(List(1).GetCount() - 1);
        host.RunFor(100);
        EXPECT_TRUE(SubBlocks(0x03).empty());
        d.Press(IDOK);
        EXPECT_EQ("Deutschlandfun", Rec().ProgramName(0, 2));
        EXPECT_EQ(0x04, Rec().U8(CardRecord::kFmPrograms + 8) & 0x07);
    }
}

TEST_F(KarteVelioSearchTest, FailedAssignmentLeavesRecordAndListAndNoChangeIsLost) {
    sim::Card& card = Searchable(221, 0x29);
    Karte_Velio_Sheet& d = Open();
    Search(true);
    const CardRecord before = Rec();
    card.subCommands.unsupported = {0x03};
    host.AnswerUnexpectedCautiously(true);
    List(0).UserSelect(1);  // "[A] WDR 4"
    host.RunFor(100);
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    EXPECT_EQ("[A] NDR 2", Selected(ProgramPage(), kVelioProgramRows[0].services));
    d.Press(IDOK);
    EXPECT_EQ("NDR 2", Rec().ProgramName(0, 0));
    EXPECT_EQ(0x6A01, Rec().U16(622));
    host.AnswerUnexpectedCautiously(false);
    host.ClearPrompts();

    // Two lists changed between two ticks: both programs get their service.
    card.subCommands.unsupported.clear();
    Open();
    Search(true);
    card.subRequests.clear();
    List(0).UserSelect(1);
    List(3).UserSelect(0);
    host.RunFor(300);
    EXPECT_EQ(2u, SubBlocks(0x03).size());
    EXPECT_EQ(0x6A03, Rec().U16(622));
    EXPECT_EQ(0x6A01, Rec().U16(622 + 6));
}

// A program without a service shows none: after a search it does not take the first
// service's name on Close (the card was never given it), nor after a Read that reports no
// service does Close put back the name shown before.
TEST_F(KarteVelioSearchTest, AProgramWithoutServiceTakesNoName) {
    Unit(0).UnitType() = 2;
    sim::Card& card = Fm(221, 0x29);
    Rec().U8(28) = 0x11;
    Rec().U8(834) = 0x12;
    card.subCommands.fmSearch.services[0] = {{"NDR 2", 2, 0x6A01}, {"WDR 4", 2, 0x6A03}};
    card.subCommands.fmSearch.services[1] = {{"SWR 1", 2, 0x7001}};
    card.subCommands.fmSearch.streamIds = {0x0401, 0x0402};
    Rec().SetProgramName(0, 0, "NDR 2");
    Rec().SetU16(622, 0x6A01);
    Rec().U8(34) = 0x01;
    for (int p = 1; p < 8; ++p) Rec().SetProgramName(0, p, "");
    Karte_Velio_Sheet& d = Open();
    ProgramPage().Press(IDC_VO_SEARCH);
    host.RunFor(100);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ("<none>", Selected(ProgramPage(), kVelioProgramRows[2].services));
    d.Press(IDOK);
    EXPECT_EQ("", Rec().ProgramName(0, 2));
    EXPECT_EQ(0, Rec().U16(626));
}

TEST_F(KarteVelioSearchTest, AReadWithoutServiceLeavesTheProgramWithoutName) {
    Unit(0).UnitType() = 2;
    sim::Card& card = Fm(221, 0x18);
    Rec().SetU16(626, 0x1111);
    card.subCommands.blocks[{0x04, 3}] = {3, 0, 0, 0, 0, 0, 0};
    Karte_Velio_Sheet& d = Open();
    EXPECT_EQ("[A] Radio 3", Selected(ProgramPage(), kVelioProgramRows[2].services));
    d.Press(IDC_VS_READ);
    EXPECT_EQ("", Rec().ProgramName(0, 2));  // the card has no service for program 3
    EXPECT_EQ(0, Rec().U16(626));
    EXPECT_EQ("<none>", Selected(ProgramPage(), kVelioProgramRows[2].services));
    d.Press(IDOK);
    EXPECT_EQ("", Rec().ProgramName(0, 2));
}

TEST_F(KarteVelioSearchTest, SearchThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    Searchable(221, 0x29);
    Open();
    Search(true);
    EXPECT_EQ(4u, editor_->m_Services.size());
    EXPECT_EQ(0, QuietDeviceStatus);
}

}  // namespace
}  // namespace koprana

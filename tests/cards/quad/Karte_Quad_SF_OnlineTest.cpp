// The online service routing page of the four-channel transmodulators and of the service
// filter: the read against the simulated card on the virtual clock, the check for new
// information, and the check states of the trees as they become the output's service filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cards/quad/OnlineServiceFixture.h"
#include "cards/quad/OnlineServiceRouting.h"
#include "cards/quad/TreeItemStyle.h"
#include "project/Globals.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

using RequestList = std::vector<std::vector<uint8_t>>;

// One input without signal, one still collecting (129 services, then complete), one not in
// use and one complete: no online switch, no PID lists, the card information once.
TEST_F(OnlineServiceTest, ReadOfFourInputs) {
    sim::Card& card = Router(0x30, 192);
    Enable({0, 1, 3});
    sim::SetInputStatus(card, {0x80, 0x00, 0x00, 0x00});
    sim::DescribeInput(card, 2, SmallStream(0x22, 0x200), 0, 1);
    sim::DescribeInput(card, 4, SmallStream(0x44, 0x400));
    Karte_Quad_SF_Online& page = Open();
    headEnd.ClearReceived();
    host.Expect("Channel A1", IDOK);

    Read();

    host.VerifyAllUsed();
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].text, "No Input signal!");
    EXPECT_EQ(Sent(0xE6).size(), 1u);
    EXPECT_TRUE(card.configTables.onlineModes.empty());
    EXPECT_EQ(Requests(),
              (RequestList{{2, 0}, {65, 2, 2, 0xF0}, {65, 2, 4, 0xF0}, {2, 0}, {65, 2, 2, 0xF0}}));
    EXPECT_EQ(page.State().NoSignalMark(0), 0x80);
    EXPECT_FALSE(StreamInfoOf(0, 0).Decoded());
    EXPECT_EQ(StreamInfoOf(0, 1).ServiceCount(), 2);
    EXPECT_EQ(StreamInfoOf(3, 3).TsId(), 0x44) << "every output's copy";
    EXPECT_EQ(StreamInfoOf(1, 1).Service(0).ServiceId(), 0x201);
    EXPECT_TRUE(page.State().ReadDone());
    EXPECT_TRUE(page.State().Armed());
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_STATUS), "");
    // The tab of output A2 shows input B with both services.
    page.Inner().SetActivePage(1);
    Tick();
    EXPECT_EQ(Texts(InputTree(1)), (std::vector<std::string>{"TS-ID:0x0022   ON-ID:0x0001"}));
    EXPECT_EQ(InputTree(1).Children(InputTree(1).GetRootItem()).size(), 2u);
    EXPECT_TRUE(InputTree(0).Children(TVI_ROOT).empty()) << "no signal: an empty tree";
}

// After programming: 3000 ms first, then up to 20000 ms of polls; the question names the
// inputs, Yes tries again without the pause. The service filter asks for the card
// information at every attempt and names its inputs by letter.
TEST_F(OnlineServiceTest, IncompleteInputsAndTheRetryQuestion) {
    struct Case {
        uint8_t type;
        bool serviceFilter;
        const char* question;
        size_t cardInfos;
    };
    for (const Case c : {Case{195, false,
                              "Reading of the service information\nof the following input "
                              "channels failed:\n\nChannel A2\n\nRetry?",
                              1},
                         Case{252, true,
                              "Reading of the service information\nof the following input "
                              "channels failed:\n\nInput channel B\n\nRetry?",
                              2}}) {
        SCOPED_TRACE(int{c.type});
        sim::Card& card = Router(0x30, c.type);
        Enable({1});
        sim::SetInputStatus(card, {});
        sim::DescribeInput(card, 2, SmallStream(0x22), 1000);
        Karte_Quad_SF_Online& page =
            c.serviceFilter ? Open<Karte_ServFilter_Online>() : Open<Karte_Quad_SF_Online>();
        page.SetExtraWait(Karte_Quad_SF_Online::kNewInfoMs + 5000);
        headEnd.ClearReceived();
        host.Expect(c.question, IDYES).Expect(c.question, IDNO);
        const uint32_t start = clock.TickCount();

        page.Press(IDC_SO_READ);

        host.VerifyAllUsed();
        EXPECT_EQ(host.Prompts()[0].text, c.question);
        EXPECT_EQ(Sent(0xE6).size(), c.cardInfos);
        size_t statusReads = 0;
        for (const auto& r : Requests()) statusReads += r[0] == 2;
        // 3000 ms, then polls at 3 s ... 19 s; then 0 s ... 4 s of the second attempt.
        EXPECT_EQ(statusReads, 17u + 5u);
        EXPECT_EQ(clock.TickCount() - start, 25000u);
        EXPECT_EQ(page.State().ExtraWait(), 0u);
        EXPECT_TRUE(page.State().ReadDone()) << "No goes on with what was read";
        host.ClearPrompts();
    }
}

// The label shows once per loss of signal and for new information; each check that found
// nothing arms the next.
TEST_F(OnlineServiceTest, NewInformationCheckEveryTenSeconds) {
    sim::Card& card = Prepare();
    Karte_Quad_SF_Online& page = Open();
    Read();
    auto label = [&] { return page.GetDlgItem(IDC_SO_NEW_INFO)->IsWindowVisible(); };
    auto after10s = [&](std::array<uint8_t, 4> raw) {
        page.ShowNewInfoLabel(false);
        sim::SetInputStatus(card, raw);
        page.OnSetActive();  // arms the check
        host.RunFor(Karte_Quad_SF_Online::kNewInfoMs);
        return label();
    };
    EXPECT_FALSE(after10s({}));
    EXPECT_TRUE(after10s({0x80, 0, 0, 0})) << "signal lost";
    EXPECT_FALSE(page.State().Armed()) << "a shown label leaves the check disarmed";
    EXPECT_FALSE(after10s({0x80, 0, 0, 0})) << "the same loss is told once";
    EXPECT_TRUE(page.State().Armed());
    EXPECT_FALSE(after10s({}));
    EXPECT_TRUE(after10s({0x80, 0, 0, 0})) << "lost again";
    EXPECT_TRUE(after10s({0, 0x04, 0, 0})) << "new information";
    EXPECT_FALSE(after10s({0, 0, 0x04, 0})) << "an input not in use";
    // Leaving the page disarms it.
    page.OnKillActive();
    sim::SetInputStatus(card, {0, 0x04, 0, 0});
    page.ShowNewInfoLabel(false);
    host.RunFor(Karte_Quad_SF_Online::kNewInfoMs);
    EXPECT_FALSE(label());
}

// Check states from the tables in pass and drop mode, the clicks, and the service filter
// that leaving the page writes.
TEST_F(OnlineServiceTest, ChecksAndTheStoredFilter) {
    struct Case {
        const char* name;
        bool drop;
        std::vector<uint16_t> stored;
        bool rootChecked, einsChecked, radioChecked;  // as loaded
        std::vector<const char*> clicks;              // item text prefixes
        std::vector<uint16_t> after;
    };
    const Case cases[] = {
        {"pass, kept", false, {0x101}, false, true, false, {}, {0x101}},
        {"pass, one more", false, {0x101}, false, true, false, {"0x0102"}, {0x101, 0x102}},
        {"pass, root on", false, {}, false, false, false, {"TS-ID"}, {0x101, 0x102}},
        {"pass, root on and off", false, {0x101}, false, true, false, {"TS-ID", "TS-ID"}, {}},
        {"drop, kept", true, {0x102}, true, true, false, {}, {0x102}},
        {"drop, one less", true, {0x102}, true, true, false, {"0x0101"}, {0x101, 0x102}},
        {"drop, nothing dropped", true, {}, true, true, true, {}, {}},
        {"drop, root off", true, {}, true, true, true, {"TS-ID"}, {0x101, 0x102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        StoreFilter(0, c.drop, c.stored);
        // Another input's filter and remappings of the output go on every store.
        ServiceFilterOf(Data(), 0, 1).Count() = 3;
        ServiceFilterOf(Data(), 0, 1).Mode() = 1;
        ServiceRemapOf(Data(), 0, 1).Count() = 2;
        Data().SetI32(RoutingLayout::OutputId(0), 0);
        Karte_Quad_SF_Online& page = Open();
        Read();
        TreeCtrl& tree = InputTree();
        const HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetCheck(root), c.rootChecked);
        EXPECT_EQ(tree.GetCheck(Find(tree, "0x0101")), c.einsChecked);
        EXPECT_EQ(tree.GetCheck(Find(tree, "0x0102")), c.radioChecked);
        EXPECT_EQ(page.Tab(0).GetDlgItemText(IDC_SOT_GROUP_INPUT),
                  c.drop ? "Service selection (Drop-Filter-Mode)"
                         : "Service selection (Pass-Filter-Mode)");
        for (const char* prefix : c.clicks) ClickBox(tree, Find(tree, prefix));
        Revisit();
        EXPECT_EQ(Filter(0), c.after);
        EXPECT_EQ(ServiceFilterOf(Data(), 0, 0).IsDrop(), c.drop) << "the mode stays";
        EXPECT_EQ(ServiceFilterOf(Data(), 0, 0).TransportStreamId(), 0x11);
        EXPECT_EQ(ServiceFilterOf(Data(), 0, 1).Count(), 0);
        EXPECT_EQ(ServiceFilterOf(Data(), 0, 1).Mode() & 1, 0);
        EXPECT_EQ(ServiceRemapOf(Data(), 0, 1).Count(), 0);
        EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 4), 0x11) << "output TS-ID";
        // The root shows the table's mode again after the visit.
        EXPECT_EQ(InputTree().GetCheck(InputTree().GetRootItem()), c.drop);
    }
}

// A component follows its service; its own box gives the message.
TEST_F(OnlineServiceTest, PartsOfServicesCannotBeChosen) {
    Prepare();
    StoreFilter(0, false, {0x101});
    Open();
    Read();
    TreeCtrl& tree = InputTree();
    const HTREEITEM audio = Find(tree, "(0x0111)");
    ASSERT_NE(audio, 0);
    host.Expect("This card type cannot drop or pass parts of services!", IDOK);
    ClickBox(tree, audio);
    host.VerifyAllUsed();
    EXPECT_TRUE(tree.GetCheck(audio));
    Revisit();
    EXPECT_EQ(Filter(0), (std::vector<uint16_t>{0x101}));
}

// PIDs the output remaps are marked from its table; deselecting their service asks, and Yes
// takes them out of the table for good.
TEST_F(OnlineServiceTest, RemapMarksAndTheDeleteQuestion) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        Prepare();
        StoreFilter(0, false, {0x101, 0x102});
        const PidRemapTable remaps = PidRemapOf(Data(), 0, 0);
        remaps.Count() = 2;
        remaps.Set(0, 0x111, 0x511);
        remaps.Set(1, 0x121, 0x521);  // the radio's audio
        Open();
        Read();
        TreeCtrl& tree = InputTree();
        const HTREEITEM audio = Find(tree, "(0x0111");
        ASSERT_NE(audio, 0);
        EXPECT_EQ(tree.GetItemText(audio), "(0x0111 ==> 0x0511) - Audio MPEG-2");
        const HTREEITEM eins = Find(tree, "0x0101");
        EXPECT_EQ(tree.GetItemColor(eins), kItemMixed) << "a remapped component";
        host.Expect("Delete PID-Remappings set for this service?", answer);
        ClickBox(tree, eins);
        host.VerifyAllUsed();
        EXPECT_EQ(tree.GetItemText(audio), "(0x0111) - Audio MPEG-2");
        Revisit();
        EXPECT_EQ(Filter(0), (std::vector<uint16_t>{0x102}));
        // Chosen again: the marks come back from the table only when No kept them there.
        ClickBox(InputTree(), Find(InputTree(), "0x0101"));
        Revisit();
        const PidRemapTable after = PidRemapOf(Data(), 0, 0);
        const std::string text = InputTree().GetItemText(Find(InputTree(), "(0x0111"));
        if (answer == IDYES) {
            ASSERT_EQ(after.Count(), 1);
            EXPECT_EQ(after.From(0), 0x121);
            EXPECT_EQ(text, "(0x0111) - Audio MPEG-2");
        } else {
            EXPECT_EQ(after.Count(), 2);
            EXPECT_EQ(text, "(0x0111 ==> 0x0511) - Audio MPEG-2");
        }
        EXPECT_EQ(Filter(0), (std::vector<uint16_t>{0x101, 0x102}));
    }
}

// An ECM of a CA system the output does not let through, while it processes the CAT.
TEST_F(OnlineServiceTest, EcmsAndTheCaSelection) {
    struct Case {
        bool cat;
        uint8_t flags;
        std::vector<uint16_t> ids;
        bool passed;
    };
    for (const Case& c : {Case{false, 0, {0x0600}, true}, Case{true, 0, {0x0600}, false},
                          Case{true, 0, {0x0600, 0x0500}, true}, Case{true, 1, {0x0600}, true},
                          Case{true, 0, {}, false}}) {
        SCOPED_TRACE(testing::Message() << c.cat << int{c.flags} << c.ids.size());
        Prepare();
        StoreFilter(0, false, {0x101});
        SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kFlags, c.cat ? 0x08 : 0);
        const CaIdSelection ca = CaIdSelectionOf(Data(), 0, 0);
        ca.Flags() = c.flags;
        ca.Count() = static_cast<uint8_t>(c.ids.size());
        for (size_t k = 0; k < c.ids.size(); ++k) ca.SetId(static_cast<int>(k), c.ids[k]);
        Open();
        Read();
        const HTREEITEM ecm = Find(InputTree(), "(0x011F)");
        ASSERT_NE(ecm, 0);
        EXPECT_EQ(InputTree().GetCheck(ecm), c.passed);
        EXPECT_EQ(Find(OutputTree(), "(0x011F)") != 0, c.passed);
        // A click elsewhere leaves it as it is, without a message.
        ClickBox(InputTree(), Find(InputTree(), "0x0102"));
        EXPECT_EQ(InputTree().GetCheck(ecm), c.passed);
        EXPECT_TRUE(host.Prompts().empty());
    }
}

// The output tree: the services leaving the output, red when two leave with one ID, the
// program names of the output, the bypass line of outputs B1 and B2.
// The card's service names are kept as Windows-1252 bytes; both trees show UTF-8, and the
// output's program names take the record bytes.
TEST_F(OnlineServiceTest, ServiceNamesShowInUtf8AndTheProgramNamesKeepTheBytes) {
    sim::Card& card = Prepare();
    sim::StreamDescription d = SmallStream(0x11);
    d.services[0].name = "Gr\xFC\xDF Gott";
    sim::DescribeInput(card, 1, d);
    StoreFilter(0, false, {0x101});
    Open();
    Read();
    const std::string shown = "0x0101 - Gr\xC3\xBC\xC3\x9F Gott";
    EXPECT_EQ(Texts(InputTree(), InputTree().GetRootItem()).at(0), shown);
    EXPECT_EQ(Texts(OutputTree(), OutputTree().GetRootItem()), std::vector<std::string>{shown});
    EXPECT_EQ(Rec().ProgramName(0, 0), "Gr\xFC\xDF Gott");
}

TEST_F(OnlineServiceTest, OutputTreeNamesAndBypass) {
    sim::Card& card = Prepare();
    Enable({0, 1, 2});
    sim::DescribeInput(card, 3, SmallStream(0x33, 0x300));
    StoreFilter(0, false, {0x101, 0x102});
    Data().bytes[76] = 2;  // output B1 carries input B unchanged
    Karte_Quad_SF_Online& page = Open();
    Read();
    EXPECT_EQ(Texts(OutputTree()), (std::vector<std::string>{"TS-ID:0x0011   ON-ID:0x0001"}));
    EXPECT_EQ(Texts(OutputTree(), OutputTree().GetRootItem()),
              (std::vector<std::string>{"0x0101 - Eins", "0x0102 - Radio"}));
    EXPECT_EQ(Rec().ProgramName(0, 0), "Eins");
    EXPECT_EQ(Rec().ProgramName(0, 1), "Radio");
    // A service remapped onto the other's ID: both red.
    StreamInfoOf(0, 0).Service(1).SetRemap(true, 0x101);
    page.BuildOutputTree(page.Tab(0), 0, true);
    EXPECT_EQ(Texts(OutputTree(), OutputTree().GetRootItem()),
              (std::vector<std::string>{"0x0101 - Eins", "0x0102 ==> 0x0101 - Radio"}));
    for (HTREEITEM h : OutputTree().Children(OutputTree().GetRootItem()))
        EXPECT_EQ(OutputTree().GetItemColor(h), 0x0000FFu);
    EXPECT_EQ(page.OutputServices().size(), 2u);
    // Nothing selected any more: the names stay until a named service takes the list.
    ClickBox(InputTree(), InputTree().GetRootItem());
    ClickBox(InputTree(), InputTree().GetRootItem());
    EXPECT_TRUE(OutputTree().Children(OutputTree().GetRootItem()).empty());
    EXPECT_EQ(Rec().ProgramName(0, 0), "Eins");
    EXPECT_EQ(Rec().ProgramName(0, 1), "Radio");
    // Output B1.
    page.Inner().SetActivePage(2);
    Tick();
    EXPECT_EQ(Texts(OutputTree(2)), (std::vector<std::string>{"Bypass: Input B"}));
    EXPECT_TRUE(OutputTree(2).GetItemBold(OutputTree(2).GetRootItem()));
}

// A read that finds nothing for an output (its input off or without signal, a pass filter
// without entries) leaves the output's planned program names: the next Program card sent
// them empty.
TEST_F(OnlineServiceTest, OutputsThatShowNoServiceKeepTheirProgramNames) {
    Prepare();  // inputs A and B in use, C and D not
    StoreFilter(0, false, {0x101});
    StoreFilter(1, false, {});
    Rec().SetProgramName(1, 0, "ProgB");   // output A2, in the card record
    Data().SetProgramName(3, 0, "ProgD");  // output B2, in the data area
    Open();
    Read();
    Revisit();
    EXPECT_EQ(Rec().ProgramName(0, 0), "Eins");
    EXPECT_EQ(Rec().ProgramName(0, 1), "");
    EXPECT_EQ(Rec().ProgramName(1, 0), "ProgB");
    EXPECT_EQ(Data().ProgramName(3, 0), "ProgD");
}

// Alt+E on a tab exports the stream information of every input.
TEST_F(OnlineServiceTest, ExportByteForByte) {
    sim::Card& card = Router(0x30, 192);
    Enable({0});
    sim::SetInputStatus(card, {});
    sim::StreamDescription d;
    d.tsId = 0x11;
    d.onId = 1;
    d.services = {
        {.serviceId = 0x101, .name = "Eins", .pmtPid = 0x100, .streams = {{2, 0x110}, {27, 0x111}}},
        {.serviceId = 0x102, .name = "Dolby", .streams = {{6, 0x120}}},
        {.serviceId = 0x103, .name = "Radio", .streams = {{3, 0x130}}},
        {.serviceId = 0x104, .name = "Mix", .streams = {{4, 0x140}, {1, 0x141}}},
        {.serviceId = 0x105, .name = "Hevc", .streams = {{26, 0x150}, {4, 0x151}}},
    };
    sim::DescribeInput(card, 1, d);
    Rec().SetName(0, "Astra 19");
    Karte_Quad_SF_Online& page = Open();
    Read();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "koprana_export";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "streams.txt").string();
    host.ExpectFile(path);
    EXPECT_TRUE(page.Tab(0).UserKey('E', KeyMod::kAlt));
    Tick();
    host.VerifyAllUsed();
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "Astra 19 - (TS-ID: 0x0011 | ON-ID:  0x0001)\r\n"
              "(TV) 0x0101 - Eins\r\n"
              "(TV) 0x0104 - Mix\r\n"
              "(HDTV) 0x0101 - Eins\r\n"
              "(HDTV) 0x0105 - Hevc\r\n"
              "(Radio) 0x0103 - Radio\r\n"
              "\r\n");
    EXPECT_EQ(Karte_Quad_SF_Online::LastExportPath(), path);
    // A folder that does not exist: the message, and nothing written.
    const std::string bad = (dir / "missing" / "streams.txt").string();
    host.ExpectFile(bad).Expect("Exportdatei kann nicht geöffnet werden!", IDOK);
    page.Tab(0).UserKey('E', KeyMod::kAlt);
    Tick();
    host.VerifyAllUsed();
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

// The service filter's page: two outputs named by card type, a note instead of an empty
// tree, the inputs named by letter, the program names stored again in pass mode.
TEST_F(OnlineServiceTest, ServiceFilterForm) {
    struct Case {
        uint8_t type;
        const char* tabA;
    };
    for (const Case c : {Case{196, "Transport stream A"}, Case{250, "Output A"}}) {
        SCOPED_TRACE(int{c.type});
        sim::Card& card = Prepare(c.type);
        sim::SetInputStatus(card, {0x00, 0x80, 0, 0});
        StoreFilter(0, false, {0x101});
        Karte_ServFilter_Online& page = Open<Karte_ServFilter_Online>();
        EXPECT_EQ(page.Outputs(), 2);
        EXPECT_EQ(page.Inner().GetPageCount(), 2);
        EXPECT_EQ(page.Inner().GetTabText(0), c.tabA);
        EXPECT_EQ(Texts(InputTree()),
                  (std::vector<std::string>{"No stream informations present!"}));
        EXPECT_FALSE(InputTree().HasCheckBoxes());
        EXPECT_EQ(InputTree().GetItemColor(InputTree().GetRootItem()), 0x0000FFu);
        host.Expect("Input B", IDOK);
        Read();
        host.VerifyAllUsed();
        EXPECT_TRUE(InputTree().HasCheckBoxes());
        EXPECT_TRUE(InputTree().GetCheck(Find(InputTree(), "0x0101")));
        Rec().SetProgramName(0, 0, "Old");
        SelectedOutputTab = 1;
        page.Inner().SetActivePage(0);
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rec().ProgramName(0, 0), "Eins");
        EXPECT_EQ(SelectedOutputTab, 0) << "the tab shown";
        host.ClearPrompts();
    }
}

TEST(OnlineServiceRoutingTest, ProgramNamesKeepNineCutToTwenty) {
    ProjectTables& t = Project();
    (void)t;
    CurrentUnit = 0;
    CurrentCard = 1;
    std::vector<std::string> names = {"", "A name that is longer than twenty"};
    for (int k = 0; k < 10; ++k) names.push_back("S" + std::to_string(k));
    for (int o : {0, 3}) {
        SetOutputProgramNames(o, names);
        auto name = [&](int k) {
            return o < 2 ? Card(0, 1).ProgramName(o, k) : CardData(0, 1).ProgramName(o, k);
        };
        EXPECT_EQ(name(0), "A name that is longe");
        EXPECT_EQ(name(1), "S0");
        EXPECT_EQ(name(8), "S7");
        // No named service: the list stays; the first name empties it.
        SetOutputProgramNames(o, {"", ""});
        EXPECT_EQ(name(0), "A name that is longe");
        SetOutputProgramNames(o, {"", "New"});
        EXPECT_EQ(name(0), "New");
        EXPECT_EQ(name(1), "");
        EXPECT_EQ(name(8), "");
    }
}

}  // namespace
}  // namespace koprana

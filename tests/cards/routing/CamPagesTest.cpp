/*
 * Drives the service filter editor against a simulated host and card, and checks how CAM ticks on
 * component records turn into the selection tables in the card data and back. The helpers write
 * the raw stream information blocks that the pages read. Showing the CAM page and advancing the
 * simulated clock fills its trees, and leaving the page stores the ticks. The blocks, the CAM
 * state and the selected output tab are global, so the fixture resets them. Card data is prepared
 * with Filter before Open, and Open must come before ShowCam.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/routing/CamSelection.h"
#include "cards/routing/Karte_ServFilter_Sheet.h"
#include "project/CamTables.h"
#include "project/RoutingTables.h"
#include "project/StreamInfoViews.h"
#include "resources/CamTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// One record for AddService to append. The language defaults to an empty text rather than null
// because its length is taken with strlen.
struct Component {
    uint16_t type, pid;
    const char* language = "";
};

// Clears an input block and marks it read with these identities.
StreamInfoBlock FreshInput(int output, int input, uint16_t tsId = 0x0441, uint16_t onId = 1) {
    // The block object is a view: copies of it, and later StreamInfoOf calls with the same
    // indexes, reach the same bytes.
    StreamInfoBlock b = StreamInfoOf(output, input);
    // Clearing stops at kServices, so old service records keep their bytes. AddService therefore
    // zeroes the record it takes.
    std::memset(b.Data(), 0, StreamInfoFields::kServices);
    b.Data()[StreamInfoFields::kDecoded] = 1;
    PutU16(b.Data() + StreamInfoFields::kTsId, tsId);
    PutU16(b.Data() + StreamInfoFields::kOnId, onId);
    return b;
}

// Appends a service routed to the output, its components routed too.
ServiceInfo AddService(StreamInfoBlock b, uint16_t sid, const std::string& name,
                       std::initializer_list<Component> components) {
    // The old count is the index of the new service: with two present, k is 2 and the count
    // becomes 3. There is no check here against the room of the block.
    const int k = b.ServiceCount();
    PutI32(b.Data() + StreamInfoFields::kServiceCount, k + 1);
    const ServiceInfo s = b.Service(k);
    std::memset(s.Data(), 0, ServiceInfoFields::kSize);
    PutU16(s.Data() + ServiceInfoFields::kServiceId, sid);
    PutText(s.Data() + ServiceInfoFields::kName, ServiceInfoFields::kNameWidth, name.c_str());
    s.SetSelected(true);
    int n = 0;
    for (const Component& c : components) {
        const PidInfo r = s.Record(n);
        r.SetStreamType(c.type);
        r.SetPid(c.pid);
        uint8_t same = 0;
        // The occurrence number counts the earlier records of the same stream type. Types 0x1B,
        // 0x03, 0x03 get 0, 0 and 1, which lets two audio components of one type be told apart.
        for (int j = 0; j < n; ++j) same += s.Record(j).StreamType() == c.type;
        r.SetOccurrence(same);
        // Only the letters are copied, without a terminator and without a length check, so a
        // language has to fit the extra field.
        std::memcpy(r.Data() + PidInfoFields::kExtra, c.language, std::strlen(c.language));
        r.SetSelected(true);
        ++n;
    }
    // The count is written last, so Record(n) above is used for indexes that the count does not
    // cover yet.
    PutI32(s.Data() + ServiceInfoFields::kRecordCount, n);
    return s;
}

// Sets the CAM tick, which is separate from the routing mark that AddService sets with
// SetSelected. The service is passed by value, but the tick still lands in the shared block.
void Tick(ServiceInfo s, std::initializer_list<int> records) {
    for (int r : records) s.Record(r).SetCamSelected(true);
}

// A type-250 service filter with its CI hardware in slot 2 of the unit at bus address 3.
class CamPagesTest : public CardDialogTest {
protected:
    // These globals outlive a test. Without the reset, ticks, lamp flags or the chosen tab of one
    // test would show up in the next.
    CamPagesTest() {
        ReopenEditorFlag = PageReopenFlag = 0;
        SelectedOutputTab = 0;
        for (int o = 0; o < 2; ++o)
            for (int i = 0; i < 2; ++i) std::memset(StreamInfoOf(o, i).Data(), 0, 200);
        for (int cam = 0; cam < 2; ++cam) CamStateOf(cam).Flags() = 0;
    }
    ~CamPagesTest() override {
        // Several tests destroy the window themselves, hence the handle check. The window goes
        // before the blocks are cleared, while the data it shows is still there.
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
        for (int o = 0; o < 2; ++o)
            for (int i = 0; i < 2; ++i) std::memset(StreamInfoOf(o, i).Data(), 0, 200);
    }
    // Wipes the record and the card data, so tables must be filled after this call. In the
    // options, 0x80 brings the CAM page and 0x40 added to it turns on the cascade. The returned
    // card lets a test preset what the simulated hardware will answer.
    sim::Card& Filter(uint8_t type = 250, uint8_t options = 0x80) {
        Rec().Clear();
        Data().Clear();
        sim::Card& card = Place(type, 0x21, 0x40);
        Rec().Type() = type;
        Data().HardwareFlags() = options;
        for (int k = 0; k < 2; ++k) Data().SetInputFlags(k, 1);
        return card;
    }
    Karte_ServFilter_Sheet& Open() {
        // The new sheet is built before the assignment deletes the previous one, so a test that
        // opens several editors destroys the old window first.
        editor_ = std::make_unique<Karte_ServFilter_Sheet>();
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    // Shows the CAM page and lets its timer run once.
    Karte_ServFilter_CAM_Sheet& ShowCam() {
        editor_->Sheet()->SetActivePage(editor_->CamPage());
        // Tests read the trees after this step, since it is the timer that brings them up to date
        // with the blocks.
        host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
        return editor_->CamPage();
    }
    // Collects the direct children only, in tree order. The components of a service need a second
    // call with the service as parent.
    static std::vector<std::string> Texts(TreeCtrl& tree, HTREEITEM parent = TVI_ROOT) {
        std::vector<std::string> texts;
        for (HTREEITEM h : tree.Children(parent)) texts.push_back(tree.GetItemText(h));
        return texts;
    }

    std::unique_ptr<Karte_ServFilter_Sheet> editor_;
};

// An entry with item count 0 stands for the whole service. Ticking records 0, 1 and 2 covers all
// three real components and gives one entry without items, while 0 and 2 give one entry with two
// items. The PCR neither prevents the short form nor creates an entry by itself.
TEST_F(CamPagesTest, StoreAndLoadOverATableOfSelections) {
    struct Case {
        const char* what;
        std::vector<int> ticked;  // records of service 0x0101 ticked
        int entries;
        int items;  // component records of the entry; -1: no entry
    };
    for (const Case& c : {
             Case{"all real components: the whole service", {0, 1, 2}, 1, 0},
             Case{"all real and the PCR", {0, 1, 2, 3}, 1, 0},
             Case{"some: one record each", {0, 2}, 1, 2},
             Case{"only the PCR: a pseudo type is never stored", {3}, 0, -1},
             Case{"nothing", {}, 0, -1},
         }) {
        SCOPED_TRACE(c.what);
        Filter();
        StreamInfoBlock b = FreshInput(0, 0);
        const ServiceInfo s =
            AddService(b, 0x0101, "Das Erste HD",
                       {{0x1B, 0x0100},
                        {0x03, 0x0101, "deu"},
                        {0x03, 0x0102, "eng"},
                        {kStreamPcr, 0x0100},
                        {kStreamEcm, 0x0105}});  // never a component for the CAM, ticked or not
        for (int r : c.ticked) s.Record(r).SetCamSelected(true);
        // A view on the table, taken before the store. Its Count() below therefore shows what
        // StoreCamSelection wrote.
        CamSelectionTable t = CamSelectionOf(Data(), 0, 0);
        CamInfoList info{Data()};
        info.Clear();
        // The fit is checked before storing, the same order in which the room has to be proved
        // before the table is written.
        ASSERT_TRUE(CamSelectionFits(b));
        StoreCamSelection(b, t, 0, 0, info);
        EXPECT_EQ(c.entries, t.Count());
        EXPECT_EQ(c.entries, info.count);
        if (c.items < 0) continue;
        EXPECT_EQ(0x0101, t.Entry(0).ServiceId());
        EXPECT_EQ(0x0441, t.TsId());
        EXPECT_EQ(c.items, t.Entry(0).ItemCount());
        if (c.items == 2) {
            EXPECT_EQ(0x03, t.Entry(0).Item(1).StreamType());
            // Item 1 comes from record 2, the second record of type 0x03, so its occurrence is 1
            // although it is the first audio item stored.
            EXPECT_EQ(1, t.Entry(0).Item(1).Occurrence());
            EXPECT_EQ(0, std::memcmp("eng", t.Entry(0).Item(1).Language(), 3));
        }
        // Loaded back: the same components ticked (the whole service ticks them all).
        for (int r = 0; r < 4; ++r) s.Record(r).SetCamSelected(false);
        LoadCamSelection(b, t);
        for (int r = 0; r < 3; ++r) {
            // With item count 0 all three real components must come back ticked. For the ticks 0
            // and 2, record 1 must stay clear. The PCR at index 3 is left out of the comparison.
            const bool ticked = c.items == 0 || std::count(c.ticked.begin(), c.ticked.end(), r);
            EXPECT_EQ(ticked, s.Record(r).CamSelected()) << r;
        }
    }
}

TEST_F(CamPagesTest, TheTablesRoomIsNeverOverrun) {
    Filter();
    // 32 services fit, 33 do not; neither does a service with 33 of its components ticked.
    StreamInfoBlock b = FreshInput(0, 0);
    for (int k = 0; k < 33; ++k)
        Tick(AddService(b, static_cast<uint16_t>(0x100 + k), "S", {{0x1B, 0x100}}), {0});
    EXPECT_FALSE(CamSelectionFits(b));
    // Each service has a single component, so clearing that one tick removes the service from the
    // selection and the number of needed entries falls from 33 to 32.
    b.Service(32).Record(0).SetCamSelected(false);
    EXPECT_TRUE(CamSelectionFits(b));
    CamInfoList info{Data()};
    info.Clear();
    StoreCamSelection(b, CamSelectionOf(Data(), 0, 0), 0, 0, info);
    EXPECT_EQ(32, CamSelectionOf(Data(), 0, 0).Count());

    StreamInfoBlock wide = FreshInput(0, 1);
    const ServiceInfo s = AddService(wide, 0x0200, "Wide", {});
    // Ticks records 0 to 32 out of 40. Because the service is not ticked as a whole it needs one
    // item per tick, 33 in all, one more than an entry holds. With all 40 ticked it would need no
    // items.
    for (int r = 0; r < 40; ++r) {
        s.Record(r).SetStreamType(0x06);
        s.Record(r).SetOccurrence(static_cast<uint8_t>(r));
        s.Record(r).SetCamSelected(r < 33);
    }
    s.Record(39).SetCamSelected(false);  // not all: records are needed
    PutI32(s.Data() + ServiceInfoFields::kRecordCount, 40);
    EXPECT_FALSE(CamSelectionFits(wide));
    s.Record(32).SetCamSelected(false);
    EXPECT_TRUE(CamSelectionFits(wide));

    // Counts beyond the room from a file or a card are bounded when loading.
    CamSelectionTable t = CamSelectionOf(Data(), 1, 1);
    // The raw count byte is written directly to put a value into the table that storing would not
    // produce. The accessors must report 32 instead of 200 entries, and 32 instead of 127 items.
    Data().bytes[CamTableLayout::Table(1, 1) + CamTableLayout::kCount] = 200;
    t.Entry(0).SetServiceId(0x0200);
    t.Entry(0).SetItemCount(0x7F);
    EXPECT_EQ(32, t.Count());
    EXPECT_EQ(32, t.Entry(0).ItemCount());
    // Nothing is expected of the results here. The two calls run over a table whose raw counts
    // exceed its room, with entry 0 carrying the id of the wide service.
    LoadCamSelection(wide, t);
    MarkCamScrambled(wide, t);
}

TEST_F(CamPagesTest, CamInformationListStopsSilentlyAtThirtyTwoAndCutsNames) {
    Filter();
    CamInfoList info{Data()};
    info.Clear();
    const std::string longName(40, 'N');
    for (int k = 0; k < 40; ++k)
        info.Add(k % 2, k % 2, 0x0441, 1, static_cast<uint16_t>(k), longName);
    EXPECT_EQ(32, info.count);
    const uint8_t* e = Data().bytes + CardDataArea::kCamInfo + CamInfoLayout::kEntrySize * 31;
    // The last entry accepted is k = 31, which is odd, so position and CAM were both passed as 1.
    // The two bytes read 0x0101 in either byte order.
    EXPECT_EQ(0x0101, GetU16(e));  // position 1, CAM 2
    // The name of 40 letters is cut to 32, and strlen can stop there only because a terminator
    // follows within the list.
    EXPECT_EQ(32u, std::strlen(reinterpret_cast<const char*>(e + CamInfoLayout::kName)));
    EXPECT_EQ(0, e[CamInfoLayout::kEntrySize - 1]) << "the next entry is untouched";
}

TEST_F(CamPagesTest, TheCiBoxAddsAndRemovesTheCamPageAtTheNextTick) {
    Filter(250, 0x00);
    Karte_ServFilter_Sheet& e = Open();
    EXPECT_EQ(5, e.Sheet()->GetPageCount());
    e.Sheet()->SetActivePage(0);
    // The click alone is not expected to change the pages; the time run afterwards does that. The
    // CAM page is appended as the sixth, so the indexes of the others and the page shown stay as
    // they were.
    e.HardwarePage().Ctrl<CheckBox>(IDC_SH_CI).UserClick();
    host.RunFor(100);
    ASSERT_EQ(6, e.Sheet()->GetPageCount());
    EXPECT_EQ(5, e.Sheet()->GetPageIndex(&e.CamPage()));
    EXPECT_EQ(0, e.Sheet()->GetActiveIndex());
    // Unticked while the CAM page is shown: a neighbour is shown instead.
    e.Sheet()->SetActivePage(5);
    e.Sheet()->SetActivePage(0);
    e.HardwarePage().Ctrl<CheckBox>(IDC_SH_CI).UserClick();
    host.RunFor(100);
    EXPECT_EQ(5, e.Sheet()->GetPageCount());
    EXPECT_GE(e.Sheet()->GetActiveIndex(), 0);
}

TEST_F(CamPagesTest, ReadCardAddsOrRemovesTheCamPageByWhatTheCardHolds) {
    struct Case {
        uint8_t before, read;
        int pages;
    };
    // The last case keeps six pages but adds the cascade bit, so it checks that the tabs of an
    // existing CAM page are renamed as well.
    for (const Case& c : {Case{0x00, 0x80, 6}, Case{0x80, 0x00, 5}, Case{0x80, 0xC0, 6}}) {
        SCOPED_TRACE(::testing::Message() << int{c.before} << " -> " << int{c.read});
        sim::Card& card = Filter(250, c.before);
        // The third byte of the block is the one that comes back as the hardware flags after the
        // read.
        card.configTables.KeepHardwareBlock({0x00, 0x00, c.read, 0, 0, 0});
        Karte_ServFilter_Sheet& e = Open();
        if (c.before) e.Sheet()->SetActivePage(e.CamPage());  // the page shown goes too
        e.Press(IDC_QS_READ);
        EXPECT_EQ(c.read, Data().HardwareFlags());
        // Checked before any time has passed: the read itself must adjust the pages. The later
        // tick derives the page from the CI setting again and must not undo this.
        EXPECT_EQ(c.pages, e.Sheet()->GetPageCount());
        EXPECT_GE(e.Sheet()->GetActiveIndex(), 0);
        if (c.pages == 6) {
            EXPECT_EQ(c.read & 0x40 ? "CAM 1" : "Output A", e.CamPage().Inner().GetTabText(0));
        }
        host.RunFor(100);
        EXPECT_EQ(c.pages, e.Sheet()->GetPageCount()) << "the tick agrees";
        // The next round wipes the card data and replaces the editor, so this window must be gone
        // by then.
        e.DestroyWindow();
    }
}

TEST_F(CamPagesTest, TabNamesInTheirThreeForms) {
    struct Case {
        uint8_t type, options;
        const char* tabA;
        const char* tabB;
        bool label;
        const char* labelText;
    };
    // The card type chooses between "Output" and "Transport stream". With bit 0x40 the tabs name
    // the CAMs instead, and that wording moves into the label.
    for (const Case& c :
         {Case{250, 0x80, "Output A", "Output B", false, ""},
          Case{196, 0x80, "Transport stream A", "Transport stream B", false, ""},
          Case{250, 0xC0, "CAM 1", "CAM 2", true, "CAM-Cascade: Output A"},
          Case{196, 0xC0, "CAM 1", "CAM 2", true, "CAM-Cascade: Transport stream A"}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " " << int{c.options});
        Filter(c.type, c.options);
        Karte_ServFilter_Sheet& e = Open();
        Karte_ServFilter_CAM_Sheet& cam = ShowCam();
        EXPECT_EQ(c.tabA, cam.Inner().GetTabText(0));
        EXPECT_EQ(c.tabB, cam.Inner().GetTabText(1));
        EXPECT_EQ(c.label, cam.GetDlgItem(IDC_CAM_CASCADE_LABEL)->IsWindowVisible());
        if (c.label) {
            EXPECT_EQ(c.labelText, cam.GetDlgItemText(IDC_CAM_CASCADE_LABEL));
        }
        // The fixture zeroed the blocks and no input is marked decoded, so the root item carries
        // the notice in place of services.
        EXPECT_EQ(
            "No stream informations present!",
            cam.Page(0).SelectionTree().GetItemText(cam.Page(0).SelectionTree().GetRootItem()));
        e.DestroyWindow();
    }
}

// Service names come as the records keep them (Windows-1252); the trees show UTF-8.
TEST_F(CamPagesTest, ServiceNamesShowInUtf8InBothTrees) {
    Filter(250, 0x80);
    Open();
    StreamInfoBlock a = FreshInput(0, 0);
    // Byte 0xFC is U+00FC and becomes C3 BC in UTF-8. Byte 0x80 is the euro sign in Windows-1252
    // and becomes E2 82 AC.
    const ServiceInfo s = AddService(a, 0x0101, "M\xFCnchen \x80", {{0x1B, 0x0100}});
    Karte_ServFilter_CAM_Sheet& cam = ShowCam();
    TreeCtrl& tree = cam.Page(0).SelectionTree();
    const std::vector<std::string> shown{"0x0101 - M\xC3\xBCnchen \xE2\x82\xAC"};
    EXPECT_EQ(shown, Texts(tree));
    ASSERT_EQ(1u, tree.Children(TVI_ROOT).size());
    // The overview tree lists ticked services, so it has nothing to compare until this tick has
    // been taken over by a timer run.
    tree.UserClickItem(tree.Children(TVI_ROOT)[0], true);
    host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_EQ(shown, Texts(cam.Page(0).OverviewTree()));
    EXPECT_EQ("M\xFCnchen \x80", s.Name()) << "the record keeps its bytes";
}

TEST_F(CamPagesTest, TicksInTheTreeBecomeTheTablesWhenThePageIsLeft) {
    Filter(250, 0xC0);  // CI with cascade: CAM 2 is offered input A too
    Karte_ServFilter_Sheet& e = Open();
    StreamInfoBlock a = FreshInput(0, 0);
    AddService(a, 0x0101, "Das Erste HD", {{0x1B, 0x0100}, {0x03, 0x0101, "deu"}});
    AddService(a, 0x0102, "arte HD", {{0x1B, 0x0200}, {0x03, 0x0201, "fra"}});
    const ServiceInfo notRouted = AddService(a, 0x0103, "Not routed", {{0x1B, 0x0300}});
    // AddService marks a service as routed; taking the mark back keeps this one out of the tree
    // although it is in the block.
    notRouted.SetSelected(false);
    Karte_ServFilter_CAM_Sheet& cam = ShowCam();
    TreeCtrl& tree = cam.Page(0).SelectionTree();
    EXPECT_EQ((std::vector<std::string>{"0x0101 - Das Erste HD", "0x0102 - arte HD"}), Texts(tree));
    // The whole first service, and one component of the second.
    ASSERT_EQ(2u, tree.Children(TVI_ROOT).size());
    const HTREEITEM first = tree.Children(TVI_ROOT)[0];
    const HTREEITEM second = tree.Children(TVI_ROOT)[1];
    tree.UserClickItem(first, true);
    // A tree control expands the parents of an item it makes visible, which gives the component a
    // line that can be clicked.
    tree.EnsureVisible(tree.Children(second)[1]);
    tree.UserClickItem(tree.Children(second)[1], true);
    host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_TRUE(tree.GetCheck(second)) << "a service with a ticked component is ticked";
    EXPECT_EQ("2 Services", cam.Page(0).GetDlgItemText(IDC_CP_SERVICES));
    // The ticked first service counts with both of its components and the second with one, 2 + 1 =
    // 3.
    EXPECT_EQ("3 PIDs", cam.Page(0).GetDlgItemText(IDC_CP_PIDS));
    EXPECT_EQ(2u, cam.Page(0).OverviewTree().Children(TVI_ROOT).size());
    // CA mode 2 for CAM 1.
    cam.Page(0).CheckRadioButton(IDC_CP_MODE_2, IDC_CP_MODE_1, IDC_CP_MODE_2);
    e.Sheet()->SetActivePage(0);
    // This view stays valid for the whole test, so the checks after the second store read the new
    // contents through it.
    const CamSelectionTable one = CamSelectionOf(Data(), 0, 0);
    ASSERT_EQ(2, one.Count());
    EXPECT_EQ(0, one.Entry(0).ItemCount());
    EXPECT_EQ(1, one.Entry(1).ItemCount());
    // The CA mode is stored in the flags of the table: mode 2 shows as bit 0x80.
    EXPECT_EQ(0x80, one.Flags() & 0x80);
    EXPECT_EQ(2, cam.CamInfoCount());
    EXPECT_EQ(0, SelectedOutputTab) << "the cascade serves output A";
    // The cascade's CAM 2 takes input A; it has nothing ticked.
    EXPECT_EQ(0, CamSelectionOf(Data(), 1, 1).Count());

    // A service the online routing no longer passes vanishes from the trees and the tables.
    a.Service(0).SetSelected(false);
    e.Sheet()->SetActivePage(e.CamPage());
    host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_EQ((std::vector<std::string>{"0x0102 - arte HD"}), Texts(tree));
    e.Sheet()->SetActivePage(0);
    ASSERT_EQ(1, one.Count());
    EXPECT_EQ(0x0102, one.Entry(0).ServiceId());

    // What CAM 2's page ticks on input A is stored into CAM 2's table.
    e.Sheet()->SetActivePage(e.CamPage());
    host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
    // Each output has its own copy of an input. In the cascade CAM 2 works on output B's copy of
    // input A, block (1, 0), which the page filled from block (0, 0). Its ticks are stored in
    // table (1, 1), whose transport stream id must then be that of input A.
    StreamInfoOf(1, 0).Service(1).Record(1).SetCamSelected(true);
    e.Sheet()->SetActivePage(0);
    const CamSelectionTable two = CamSelectionOf(Data(), 1, 1);
    ASSERT_EQ(1, two.Count());
    EXPECT_EQ(0x0102, two.Entry(0).ServiceId());
    EXPECT_EQ(1, two.Entry(0).ItemCount());
    EXPECT_EQ(0x0441, two.TsId());
}

TEST_F(CamPagesTest, MoreThanTheRoomKeepsThePageAndStopsProgramCard) {
    Filter();
    Karte_ServFilter_Sheet& e = Open();
    StreamInfoBlock a = FreshInput(0, 0);
    for (int k = 0; k < 33; ++k)
        AddService(a, static_cast<uint16_t>(0x100 + k), "S", {{0x1B, 0x100}});
    Karte_ServFilter_CAM_Sheet& cam = ShowCam();
    // The ticks are written straight into the records after the page is shown, as 33 clicks would
    // leave them: one service more than the table holds.
    for (int k = 0; k < 33; ++k) a.Service(k).Record(0).SetCamSelected(true);
    // Drops what was sent so far, so an empty list after the press proves that programming stopped
    // before anything reached the card.
    headEnd.ClearReceived();
    host.Expect("CAM-Selection", IDOK);
    e.Press(IDC_QS_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_TRUE(a.Service(32).Record(0).CamSelected()) << "the ticks stay as they were";
    host.Expect("CAM-Selection", IDOK);
    // Leaving the page would store the selection, so the page refuses to go: the call returns
    // false and the CAM page stays active.
    EXPECT_FALSE(e.Sheet()->SetActivePage(0));
    host.VerifyAllUsed();
    EXPECT_EQ(&cam, e.Sheet()->GetActivePage());
}

TEST_F(CamPagesTest, RefreshStateMarksTheComponentsAndLightsTheLamps) {
    sim::Card& card = Filter();
    Karte_ServFilter_Sheet& e = Open();
    StreamInfoBlock a = FreshInput(0, 0);
    Tick(AddService(a, 0x0101, "Das Erste HD", {{0x1B, 0x0100}, {0x03, 0x0101, "deu"}}), {0, 1});
    CamSelectionTable t = CamSelectionOf(Data(), 0, 0);
    CamInfoList info{Data()};
    StoreCamSelection(a, t, 0, 0, info);
    // The audio is still scrambled; the card is installed and initialized, with errors.
    card.configTables.SetCamState(
        1, 0x70, 0x0441, 1,
        {{0x0101, {{0x1B, 0x0100, 0, {}}, {0x03, 0x4101, 0, {'d', 'e', 'u', 0}}}}});
    Karte_ServFilter_CAM_Sheet& cam = ShowCam();
    Karte_ServFilter_CAM_Page& page = cam.Page(0);
    EXPECT_EQ("cam_grey", page.StateBitmap(0));
    page.Press(IDC_CP_REFRESH);
    host.RunFor(2 * Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_EQ("cam_green", page.StateBitmap(0));
    EXPECT_EQ("cam_green", page.StateBitmap(1));
    EXPECT_EQ("cam_red", page.StateBitmap(2));
    EXPECT_FALSE(a.Service(0).Record(0).CamScrambled());
    EXPECT_TRUE(a.Service(0).Record(1).CamScrambled());
    TreeCtrl& overview = page.OverviewTree();
    const HTREEITEM service = overview.Children(TVI_ROOT).at(0);
    // A COLORREF holds blue, green and red from high to low. 0x50B000 is therefore a green for the
    // descrambled video and 0x0000FF pure red for the scrambled audio.
    EXPECT_EQ(COLORREF{0x50B000}, overview.GetItemColor(overview.Children(service).at(0)));
    EXPECT_EQ(COLORREF{0x0000FF}, overview.GetItemColor(overview.Children(service).at(1)));

    // Reading, programming or resetting the card greys the lamps again.
    e.Press(IDC_QS_PROGRAM);
    host.RunFor(2 * Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_EQ("cam_grey", page.StateBitmap(0));
    EXPECT_EQ(0, CamStateOf(0).Flags() & 0x70);

    // The second tab reads CAM 2's state.
    FreshInput(1, 1);
    // The simulated card numbers the CAMs from 1, while CamStateOf and the pages count from 0.
    // With 0x40 alone the first lamp is green, the second turns red and the error lamp is green.
    card.configTables.SetCamState(2, 0x40, 0x0441, 1, {});
    cam.Inner().SetActivePage(1);
    host.RunFor(Karte_ServFilter_CAM_Sheet::kTimerMs);
    cam.Page(1).Press(IDC_CP_REFRESH);
    host.RunFor(2 * Karte_ServFilter_CAM_Sheet::kTimerMs);
    EXPECT_EQ(0x40, CamStateOf(1).Flags() & 0x70);
    EXPECT_EQ("cam_green", cam.Page(1).StateBitmap(0));
    EXPECT_EQ("cam_red", cam.Page(1).StateBitmap(1));
    EXPECT_EQ("cam_green", cam.Page(1).StateBitmap(2));
}

// With the CAM cascade, visiting the CAM page does not change what output B carries: its
// tree and its program names keep to its own input.
TEST_F(CamPagesTest, CascadeVisitLeavesOutputBAsRouted) {
    Filter(250, 0xC0);
    Karte_ServFilter_Sheet& e = Open();
    // What a read leaves: both inputs in both outputs' copies, nothing routed yet.
    for (int o = 0; o < 2; ++o) {
        AddService(FreshInput(o, 0, 0x0441), 0x0101, "Das Erste HD", {{0x1B, 0x0100}});
        AddService(FreshInput(o, 1, 0x0442), 0x0201, "ZDF HD", {{0x1B, 0x0200}});
        for (int i = 0; i < 2; ++i) {
            const ServiceInfo s = StreamInfoOf(o, i).Service(0);
            // AddService marks services and components as routed. Both marks are cleared so that
            // routing has to come from the filter tables below.
            s.SetSelected(false);
            s.Record(0).SetSelected(false);
        }
    }
    // Output A passes input A's service, output B input B's.
    ServiceFilterTable a = ServiceFilterOf(Data(), 0, 0);
    // Mode 0 with a list of one id lets just the listed service through, which the expected output
    // tree relies on.
    a.Mode() = 0;
    a.Count() = 1;
    a.SetServiceId(0, 0x0101);
    ServiceFilterTable b = ServiceFilterOf(Data(), 1, 1);
    b.Mode() = 0;
    b.Count() = 1;
    b.SetServiceId(0, 0x0201);
    Karte_ServFilter_Online& online = e.OnlinePage();
    online.State().SetReadDone();
    // Shows the online page on the second output and returns the services under the root of its
    // output tree. The tab is chosen before the page is shown, and the time run lets the page
    // settle.
    auto outputB = [&] {
        SelectedOutputTab = 1;
        e.Sheet()->SetActivePage(online);
        host.RunFor(400);
        TreeCtrl& tree = online.Tab(1).OutputTree();
        return Texts(tree, tree.GetRootItem());
    };
    const std::vector<std::string> routed{"0x0201 - ZDF HD"};
    // The state before the visit has to be right, otherwise the comparison afterwards would prove
    // nothing; hence ASSERT.
    ASSERT_EQ(routed, outputB());
    EXPECT_EQ("ZDF HD", Rec().ProgramName(1, 0));
    ShowCam();
    e.Sheet()->SetActivePage(0);
    EXPECT_EQ(routed, outputB());
    EXPECT_EQ("ZDF HD", Rec().ProgramName(1, 0));
    // The name list of output B holds one name. A second one would mean that input A's service had
    // slipped in through the cascade's copy.
    EXPECT_EQ("", Rec().ProgramName(1, 1));
}

}  // namespace
}  // namespace koprana

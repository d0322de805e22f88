/*
 * Drives the service-filter card editor against a simulated head end and checks the requests it
 * sends, the project data it leaves and the pages it shows. A test fills the record and places a
 * matching simulated card with Filter, opens the editor, presses its buttons and compares the
 * command bytes the simulated unit received. Tests of re-opening go through DispatchCardEditor
 * instead, with one handler queued beforehand for each dialog. Global flags carry the re-open
 * request, the selected output tab and the hexadecimal display between editor and test, so the
 * fixture resets them. Filter must come before Open, because it clears the data the editor works
 * on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "cards/routing/Karte_ServFilter_Sheet.h"
#include "cards/routing/OnlineReadFixture.h"
#include "project/Globals.h"
#include "project/RoutingTables.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RoutingTemplates.h"
#include "resources/ServiceRoutingTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// A service-filter card in slot 2 of the unit at bus address 3, its editor opened modeless.
class ServFilterEditorTest : public CardDialogTest {
protected:
    ServFilterEditorTest() {
        ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0;
        UnitSettingsPending = 0;
        // Not 0 on purpose: the page test can then see that opening the editor sets the tab back
        // to 0.
        SelectedOutputTab = 3;
        HexIdDisplay = 0;
    }
    // A test may have closed the window already, or never called Open, so both the pointer and the
    // handle are checked. The flags are globals and would otherwise carry over into the next test.
    ~ServFilterEditorTest() override {
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
        ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0;
        HexIdDisplay = 0;
    }

    // `hardware` is the first firmware byte: 0x40 and above carry the CI option.
    sim::Card& Filter(uint8_t type, uint8_t options = 0, uint8_t hardware = 0x40) {
        // Clearing comes first, so a loop can call this again without values of the last case. It
        // also means that a test sets its own record or data values after this call, or they are
        // lost.
        Rec().Clear();
        Data().Clear();
        sim::Card& card = Place(type, 0x21, hardware);
        Rec().Type() = type;
        // The option byte kept in the project, apart from what the simulated card reports: 0x80
        // here with `hardware` 0x39 gives a project that wants the CI option on a card without it.
        Data().HardwareFlags() = options;
        for (int k = 0; k < 2; ++k) Data().SetInputFlags(k, 1);
        return card;
    }
    // The reference holds until the next call, which replaces the editor. The creation is checked
    // with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    Karte_ServFilter_Sheet& Open() {
        editor_ = std::make_unique<Karte_ServFilter_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    // Byte 4 of each received request, with a run of 0x04 reduced to one entry, so a sequence does
    // not depend on how many table requests a step takes. Other commands keep their repeats: E6 04
    // 04 03 04 becomes E6 04 03 04. Requests must be at least five bytes long.
    std::vector<int> Folded() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            if (t[4] != 0x04 || out.empty() || out.back() != 0x04) out.push_back(t[4]);
        return out;
    }
    // The folded commands from the card information on.
    std::vector<int> FromCardInfo() {
        // Without an 0xE6 the search ends at end() and the result is empty, so a comparison with
        // an expected sequence fails in the ordinary way.
        std::vector<int> folded = Folded();
        auto at = std::find(folded.begin(), folded.end(), 0xE6);
        return std::vector<int>(at, folded.end());
    }
    // Counts over the card's whole request log, so a test clears the log before the run it wants
    // to measure. The size test comes first because shorter requests have no byte 4.
    int StatusBlockReads() {
        const auto& requests = SimCard().configTables.requests;
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const Bytes& r) {
            return r.size() > 4 && r[0] == 2 && r[4] == 2;
        }));
    }
    int ProgressOf() { return editor_->Ctrl<ProgressBar>(IDC_QS_PROGRESS).GetPos(); }

    // Stays null in the tests that open the editor through the dispatcher.
    std::unique_ptr<Karte_ServFilter_Sheet> editor_;
};

TEST_F(ServFilterEditorTest, PagesByTypeAndTunerKind) {
    struct Case {
        uint8_t type;
        uint8_t kind;
        bool tunerPage, asiPage;
        int outputLabels;
    };
    // The type decides on the ASI page and the kind of input 0 on the tuner page: 251 with 0x05
    // has it, 252 with 0x04 does not.
    for (const Case& c : {Case{196, 0x00, false, true, 4}, Case{250, 0x00, false, false, 2},
                          Case{251, 0x05, true, false, 2}, Case{252, 0x04, false, false, 2}}) {
        SCOPED_TRACE(int{c.type});
        Filter(c.type);
        Data().InputKind(0) = c.kind;
        for (int i = 0; i < 4; ++i) Data().SetU16(RoutingLayout::InputStreamId(i), 0x1234);
        // The status is in the project before the editor opens, so the ASI page has to show the
        // error of output 3 without a read.
        CardStatusArea& st = Project().cardStatus[0];
        for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
        st.U8(CardStatusArea::OutputByteOffset(kSlot, 3)) = 0x01;
        Karte_ServFilter_Sheet& e = Open();
        EXPECT_EQ(5, e.Sheet()->GetPageCount());
        EXPECT_EQ(&e.OnlinePage(), e.Sheet()->GetPage(4));
        EXPECT_EQ(1, e.Sheet()->GetActiveIndex());
        // Pages are compared by address, and in both directions: the page must be at its index
        // when expected and must not be there otherwise.
        EXPECT_EQ(c.tunerPage, e.Sheet()->GetPage(1) == &e.TunerInputPage());
        EXPECT_EQ(c.asiPage, e.Sheet()->GetPage(2) == &e.AsiOutputPage());
        EXPECT_FALSE(e.GetDlgItem(IDC_QS_LOGBOOK)->IsWindowVisible());
        EXPECT_EQ(0, SelectedOutputTab);
        // Inputs A and B forget the streams of an earlier run; C and D are not theirs.
        EXPECT_EQ(0, Data().U16(RoutingLayout::InputStreamId(1)));
        EXPECT_EQ(0x1234, Data().U16(RoutingLayout::InputStreamId(2)));
        if (c.asiPage) {
            EXPECT_EQ(" (0x80) -> Hardware Error!",
                      e.AsiOutputPage().GetDlgItemText(AsiOutputControlId(3, AO_STATUS)));
        }
        // The window goes before the next pass clears the record and the data under it.
        e.DestroyWindow();
        st.Clear();
    }
}

TEST_F(ServFilterEditorTest, ReadProgramAndResetSequences) {
    for (uint8_t type : {196, 250, 252}) {
        SCOPED_TRACE(int{type});
        // The CI option with the default hardware byte 0x40, which carries it, so Program card is
        // not refused.
        sim::Card& card = Filter(type, 0x80);
        Karte_ServFilter_Sheet& e = Open();
        headEnd.ClearReceived();
        e.Press(IDC_QS_READ);
        EXPECT_EQ((std::vector<int>{0xE6, 0xE8, 0x04, 0x00}), FromCardInfo());
        EXPECT_TRUE(card.configTables.onlineModes.empty()) << "the online mode is not touched";
        EXPECT_EQ(0, ProgressOf());

        // Program: the tables, the record, 4 + 6 s, the status and one status block.
        headEnd.ClearReceived();
        // Read card has just made requests of its own; only those of Program card may count below.
        card.configTables.requests.clear();
        card.configTables.QueueNoSignal(0x01, 5);  // no settling, whatever the card says
        uint32_t start = clock.TickCount();
        e.Press(IDC_QS_PROGRAM);
        EXPECT_EQ((std::vector<int>{0xE6, 0x04, 0x03, 0xE8, 0x04}), FromCardInfo());
        EXPECT_EQ(1, StatusBlockReads());
        // 4 + 6 s give the lower limit of 10000 ms. The upper limit shows that the queued
        // no-signal answers added no settling time.
        EXPECT_GE(clock.TickCount() - start, 10000u);
        EXPECT_LT(clock.TickCount() - start, 11000u);
        EXPECT_EQ(Karte_ServFilter_Sheet::kOnlineExtraWaitMs,
                  static_cast<int>(e.OnlinePage().State().ExtraWait()));

        // Reset: the restart table, 10 x 1500 ms, the same for every type.
        e.OnlinePage().SetExtraWait(0);
        // Program card left the extra wait set, so it was put back to 0 above, and the state is
        // armed here. The checks after the reset can then only pass if the reset itself changes
        // both.
        e.OnlinePage().State().Arm();
        start = clock.TickCount();
        host.Expect("The card was restarted!", IDOK);
        e.Press(IDC_QS_RESET);
        host.VerifyAllUsed();
        EXPECT_EQ(1, card.configTables.tableRestarts);
        // 10 x 1500 = 15000 ms; an eleventh step would end at 16500 and miss the upper limit.
        EXPECT_GE(clock.TickCount() - start, 15000u);
        EXPECT_LT(clock.TickCount() - start, 15500u);
        EXPECT_FALSE(e.OnlinePage().State().Armed());
        EXPECT_EQ(Karte_ServFilter_Sheet::kOnlineExtraWaitMs,
                  static_cast<int>(e.OnlinePage().State().ExtraWait()));
        e.DestroyWindow();
    }
}

// A message box in the middle of Read card or Program card runs the timers: the data-rate
// measurement of the online page (251, 252) must not read its counts from the card between
// the run's requests. Both commands stop it first, and it stays stopped.
TEST_F(ServFilterEditorTest, ReadAndProgramStopTheMeasurementFirst) {
    struct Case {
        uint8_t type;
        int button;
        uint8_t silent;  // the request the card does not answer three times
    };
    for (const Case& c : {Case{251, IDC_QS_READ, 0xE8}, Case{252, IDC_QS_READ, 0xE8},
                          Case{252, IDC_QS_PROGRAM, 0x03}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " button " << c.button);
        sim::Card& card = Filter(c.type);
        const auto counter = MeasuredInputs(card);
        Karte_ServFilter_Sheet& e = Open();
        Karte_ServFilter_Online& online = e.OnlinePage();
        // Brings a measurement to the point where it has valid rates. Without that, finding no
        // count reads later would prove nothing.
        ASSERT_TRUE(e.Sheet()->SetActivePage(online));
        online.Press(IDC_SO_READ);
        host.RunFor(Karte_Quad_SF_Online::kTickMs);
        Karte_ServFilter_Online_Routing& tab = online.FilterTab(online.CurrentOutput());
        tab.Ctrl<CheckBox>(IDC_SOT_MEASUREMENT).UserClick();
        host.RunFor(Karte_Quad_SF_Online::kTickMs + Karte_ServFilter_Online::kMeasurementMs);
        ASSERT_TRUE(online.RatesValid());

        auto countReads = [&] { return CountReadsOf(card.configTables); };
        // The measurement has read its counts by now; the log starts empty for the run under test.
        card.configTables.requests.clear();
        // The fault counts slots from 1, kSlot from 0. The box it causes stays open for 4000 ms,
        // in which the timers run while the command is unfinished.
        headEnd.Inject(sim::Fault::On(c.silent, kSlot + 1, sim::Fault::NoAnswer(3)));
        host.ExpectOpenFor("Interface Error!", IDYES, 4000);
        e.Press(c.button);
        host.VerifyAllUsed();
        EXPECT_EQ(0, countReads()) << "no count read between the run's requests";
        EXPECT_FALSE(online.Measuring());
        EXPECT_FALSE(online.RatesValid());
        for (int o = 0; o < 2; ++o)
            EXPECT_EQ(0, online.FilterTab(o).IsDlgButtonChecked(IDC_SOT_MEASUREMENT));
        EXPECT_EQ(0, ProgressOf());
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        // Stopped: nothing is counted until the box is ticked again.
        host.RunFor(3 * Karte_ServFilter_Online::kMeasurementMs);
        EXPECT_EQ(0, countReads());
        headEnd.ClearFaults();
        e.DestroyWindow();
    }
}

TEST_F(ServFilterEditorTest, ProgramStopsAtACardThatCannotCarryTheCiOption) {
    struct Case {
        uint8_t type, options, hardware;
        bool refused;
    };
    // A refusal needs three things together: type 250 or 252, option 0x80 and a hardware byte
    // below 0x40. Each of the four accepted cases drops just one of them.
    for (const Case& c : {Case{250, 0x80, 0x39, true}, Case{252, 0x80, 0x39, true},
                          Case{250, 0x80, 0x40, false}, Case{250, 0x00, 0x39, false},
                          Case{249, 0x80, 0x39, false}, Case{196, 0x80, 0x39, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << int{c.type} << " " << int{c.options} << " " << int{c.hardware});
        Filter(c.type, c.options, c.hardware);
        Karte_ServFilter_Sheet& e = Open();
        headEnd.ClearReceived();
        if (c.refused) host.Expect("1. Base-unit - 3. Plug-In Card", IDOK);
        e.Press(IDC_QS_PROGRAM);
        host.VerifyAllUsed();
        if (c.refused)
            EXPECT_EQ((std::vector<int>{0xE6}), FromCardInfo()) << "nothing after the card info";
        else
            EXPECT_EQ(1u, Sent(0x03).size());
        e.DestroyWindow();
    }
}

TEST_F(ServFilterEditorTest, ReadThatBringsCableTunersReopensOnTheActivePage) {
    RegisterCardEditors();
    sim::Card& card = Filter(250);
    // Kind 0x05 for the first two inputs, where the project still has satellite inputs: the read
    // must change which input page the editor needs.
    card.configTables.KeepHardwareBlock({0x05, 0x05, 0, 0, 0, 0});
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_ServFilter_Sheet&>(d);
        EXPECT_EQ(&e.SatInputPage(), e.Sheet()->GetPage(1));
        // Page 3 is not the page a fresh editor starts on (that is 1), so finding it active in the
        // second dialog shows that the index was carried over.
        e.Sheet()->SetActivePage(3);
        d.Press(IDC_QS_READ);
        EXPECT_EQ(1, PageReopenFlag);
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_ServFilter_Sheet&>(d);
        EXPECT_EQ(3, e.Sheet()->GetActiveIndex());
        EXPECT_EQ(&e.TunerInputPage(), e.Sheet()->GetPage(1));
        headEnd.ClearReceived();
        // Time for a delayed read to show itself; looking at once would miss one started by a
        // timer.
        host.RunFor(1000);
        EXPECT_TRUE(headEnd.Received().empty()) << "the re-opened editor does not read";
        d.Press(IDCANCEL);
    });
    // Both handlers run inside this call, in the order they were queued.
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();

    // A read that fails before the tables does not re-open.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    // The first half left cable tuners in the data. With the slot now empty, the read fails at
    // addressing the card, and only one dialog is queued.
    Data().InputKind(0) = 0x00;
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        host.Expect("The card is not addressable!", IDOK);
        d.Press(IDC_QS_READ);
        EXPECT_EQ(0, PageReopenFlag);
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
}

TEST_F(ServFilterEditorTest, HardwareTunerChangeReopensOnTheHardwarePage) {
    RegisterCardEditors();
    Filter(249);
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_ServFilter_Sheet&>(d);
        headEnd.ClearReceived();
        e.HardwarePage().Ctrl<ComboBox>(IDC_SH_TUNER_A).UserSelect(1);  // DVB-CT2
        host.RunFor(100);
        EXPECT_EQ(1, PageReopenFlag);
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_ServFilter_Sheet&>(d);
        // The page the change was made on, not page 1 of a fresh opening. The received list was
        // last cleared in the first dialog, so neither the change nor the re-opening may send a
        // request.
        EXPECT_EQ(0, e.Sheet()->GetActiveIndex());
        EXPECT_EQ(&e.TunerInputPage(), e.Sheet()->GetPage(1));
        EXPECT_TRUE(headEnd.Received().empty());
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
}

TEST_F(ServFilterEditorTest, ProgramKeepsTheSharedOutputTab) {
    Filter(250);
    Karte_ServFilter_Sheet& e = Open();
    e.Sheet()->SetActivePage(3);  // the SI/PSI configuration, on its first tab
    // Set only now, since opening the editor puts the tab at 0. Program card must not replace it
    // with the tab the page itself shows.
    SelectedOutputTab = 1;
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_EQ(1, SelectedOutputTab);
}

// Manual insertion on the SI/PSI page switches the identities to hexadecimal while the input
// page still holds them in decimal: OK and Program card read them as they were shown.
TEST_F(ServFilterEditorTest, ManualInsertionDoesNotReadTheInputPagesDecimalIdentitiesAsHex) {
    for (int button : {IDOK, static_cast<int>(IDC_QS_PROGRAM)}) {
        SCOPED_TRACE(button);
        // The pass before left the hexadecimal display on.
        HexIdDisplay = 0;
        SelectedOutputTab = 0;
        Filter(250);
        // Numbers that change if misread: "1000" taken as hexadecimal would be 4096, and "133"
        // would be 307.
        Rec().SetTransportStreamId(0, 1000);
        Rec().SetOriginalNetworkId(0, 133);
        SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kFlags, 0x33);
        Karte_ServFilter_Sheet& e = Open();
        // The input page has to be shown first, so that its fields are filled in decimal before
        // the display switches.
        ASSERT_TRUE(e.Sheet()->SetActivePage(1));
        ASSERT_EQ(e.Sheet()->GetPage(1), &e.SatInputPage());
        ASSERT_EQ("1000", e.SatInputPage().GetDlgItemText(InputControlId(0, TI_TS_ID)));
        ASSERT_TRUE(e.Sheet()->SetActivePage(3));
        e.ConfigPage().Page(0).Ctrl<CheckBox>(IDC_QC_MANUAL).UserClick();
        // The display switches on the page's timer, hence one period of waiting before the check.
        host.RunFor(Karte_Quad_SF_Config_Sheet::kTimerMs);
        ASSERT_EQ(1, HexIdDisplay);
        e.Press(button);
        EXPECT_EQ(1000, Rec().TransportStreamId(0));
        EXPECT_EQ(133, Rec().OriginalNetworkId(0));
        // The identities are kept in the record and in the card data, and both must hold the
        // decimal values.
        EXPECT_EQ(1000, Data().InputTsId(0));
        EXPECT_EQ(133, Data().InputOnId(0));
        // Program card leaves the editor open, while OK may have closed it already.
        if (e.HasHandle()) e.DestroyWindow();
    }
}

// A refused output symbol rate, then Escape: the inverted spectrum the record had for the
// output, and the window still shows, stays.
TEST_F(ServFilterEditorTest, RefusedSymbolRateThenEscapeKeepsTheInvertedSpectrum) {
    Filter(249);
    Rec().SetName(0, "ASTRA");
    Rec().Flags(0) = 0x65;  // RF filter off, inverted spectrum, output on
    Rec().SetOutputSymbolRate(0, 0x6900);
    Karte_ServFilter_Sheet& e = Open();
    ASSERT_TRUE(e.Sheet()->SetActivePage(e.RfOutputPage()));
    // Makes sure the window shows the inverted spectrum at first; otherwise the flags at the end
    // would say nothing about it.
    ASSERT_EQ(OutputControlId(0, RO_INV),
              e.RfOutputPage().GetCheckedRadioButton(OutputControlId(0, RO_NORM),
                                                     OutputControlId(0, RO_INV)));
    e.RfOutputPage().Ctrl<ComboBox>(OutputControlId(0, RO_SYMBOL_RATE)).UserType("7,501");
    // Leaving the page is what checks the rate, so the box must be expected before the page
    // change.
    host.Expect("Error RF-Output A !", IDOK);
    e.Sheet()->SetActivePage(e.HardwarePage());
    host.VerifyAllUsed();
    ASSERT_TRUE(e.HasHandle());
    e.UserEscape();
    // The whole byte is compared, so the other output flags must survive the refusal as well.
    EXPECT_EQ(0x65, Rec().Flags(0));
}

TEST_F(ServFilterEditorTest, ProgramCardOfACiCardThroughAPseudoTerminal) {
    sim::Card& card = Filter(250, 0x80);
    // Switched before the editor opens, and skipped where the system offers no pseudo-terminal.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_ServFilter_Sheet& e = Open();
    headEnd.ClearReceived();
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    // The record command alone is not enough: the tables must have reached the simulated card too.
    EXPECT_FALSE(card.configTables.written.empty());
}

}  // namespace
}  // namespace koprana

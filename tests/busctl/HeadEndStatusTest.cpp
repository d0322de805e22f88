/*
 * Runs the head-end status dialog against a simulated head end and checks what a poll asks on the
 * bus, stores in the project's status areas and shows in its rows. A typical test puts devices
 * into the project and the simulator, opens the dialog, and then polls either directly through
 * PollAllUnits or by letting simulated time run with the periodic box ticked. Expected prompts and
 * modal dialogs are queued on the host before the action that raises them, because that action
 * does not return until they are answered. Other tests write status bytes straight into the
 * project and check the functions and detail dialogs that interpret them. Tests that loop over
 * cases reset the project data, and those that poll replace the simulated head end too, so no
 * stored status or logged telegram carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "busctl/HeadEndStatus.h"
#include "busctl/KopfstellenstatusDlg.h"
#include "busctl/KopfstellenstatusdetailDlg.h"
#include "comm/CommFixture.h"
#include "resources/HeadEndStatusTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using namespace statuscolour;
using CS = CardStatusArea;

constexpr uint8_t kAnalog = 80;  // a two-channel analog card
constexpr uint8_t kRouter = 248;

// Shared set-up for the tests below. Rows count from 0 while bus addresses count from 1 for units
// and from 31 for splitters, so row 1 is the unit at address 2 or the splitter at address 32.
class HeadEndStatusTest : public CommTest {
protected:
    ~HeadEndStatusTest() override {
        // The window goes before the base fixture is torn down, since this body runs ahead of the
        // base destructor. The handle check covers tests that never opened a dialog or have
        // already destroyed its window.
        if (dialog && dialog->HasHandle()) dialog->DestroyWindow();
    }
    // A base unit of `kind` at bus address row + 1 with both temperature sensors.
    sim::BaseUnit& AddKind(int row, uint8_t kind, uint8_t sensor0 = 40, uint8_t sensor1 = 38) {
        sim::BaseUnit& u = AddUnit(row, static_cast<uint8_t>(row + 1), kind);
        // The two sensors sit in bytes 0 and 2 of the temperature reply. The defaults 40 and 38
        // make a row read 40 degrees, because the higher one is shown.
        u.temperature = {sensor0, 0, sensor1};
        return u;
    }
    sim::Splitter& AddSplitter(int index, uint8_t flags, uint8_t status) {
        const auto address = static_cast<uint8_t>(31 + index);
        // The count only ever grows here, to the highest index plus one. A test that wants fewer
        // splitters than before has to set the count back itself first.
        Settings().SplitterCount() =
            static_cast<uint8_t>(std::max<int>(Settings().SplitterCount(), index + 1));
        // The project and the simulator must agree on the address, or the poll would ask where
        // nothing answers.
        Project().splitters[index].U8(SplitterRecord::kBusAddress) = address;
        sim::Splitter& s = headEnd.AddSplitter(address);
        s.flags = flags;
        s.status = status;
        return s;
    }
    KopfstellenstatusDlg& Open() {
        // The new dialog is constructed before the assignment deletes the previous one, so looping
        // tests call DestroyWindow at the end of each pass to avoid two windows at once.
        dialog = std::make_unique<KopfstellenstatusDlg>();
        dialog->Create(nullptr);
        return *dialog;
    }
    void TickTheBox() { dialog->CheckDlgButton(IDC_HS_PERIODIC, 1); }
    // 114 is the id of the dialog's refresh timer. It must match the id the dialog uses, or the
    // checks that the timer has stopped would pass for the wrong reason.
    bool TimerRuns() { return MessageLoop::Instance().HasTimer(dialog.get(), 114); }
    std::string StatusText(int row) { return dialog->GetDlgItemText(IDC_HS_ROW_STATUS + row); }
    std::string TemperatureText(int row) {
        return dialog->GetDlgItemText(IDC_HS_ROW_TEMPERATURE + row);
    }
    bool DetailsEnabled(int row) {
        return dialog->GetDlgItem(IDC_HS_ROW_DETAILS + row)->IsWindowEnabled();
    }
    // Telegrams of `command` received, to one address or to any.
    size_t Sent(uint8_t command, int address = -1) {
        size_t n = 0;
        for (const auto& t : headEnd.Received())
            if (t[4] == command && (address < 0 || t[3] == address)) ++n;
        return n;
    }
    CardStatusArea& Status(int unit) { return Project().cardStatus[unit]; }

    // Owned by the fixture and empty until Open is called; the helpers above that use it
    // dereference it without a check.
    std::unique_ptr<KopfstellenstatusDlg> dialog;
};

// The timer runs from the moment the dialog opens, and the box only decides whether a tick polls.
// Clearing the box therefore stops the 0xF2 requests but leaves the timer alive, so ticking it
// again needs no restart.
TEST_F(HeadEndStatusTest, TicksOnlyRearmUntilTheBoxIsTicked) {
    AddKind(0, unitkind::kR6);
    Open();
    host.RunFor(35000);
    EXPECT_EQ(Sent(0xF2), 0u);
    EXPECT_TRUE(TimerRuns());
    EXPECT_EQ(StatusText(0), "");
    TickTheBox();
    // The first tick after ticking the box polls.
    host.RunFor(KopfstellenstatusDlg::kPeriodMs);
    EXPECT_EQ(Sent(0xF2), 1u);
    EXPECT_EQ(StatusText(0), "OK!");
    host.RunFor(KopfstellenstatusDlg::kPeriodMs);
    EXPECT_EQ(Sent(0xF2), 2u);
    dialog->CheckDlgButton(IDC_HS_PERIODIC, 0);
    host.RunFor(30000);
    EXPECT_EQ(Sent(0xF2), 2u);
    EXPECT_TRUE(TimerRuns());
}

// A mode polls the rows it shows: its own count decides, and a count of 0 polls nothing.
TEST_F(HeadEndStatusTest, EachModePollsItsOwnCount) {
    struct Case {
        const char* what;
        int units, splitters, mode;
        // PollAllUnits returns 1 when the poll ran through and 0 when there was nothing to poll or
        // the user stopped it.
        int result;
        size_t unitPolls, splitterPolls;
    };
    const Case cases[] = {
        {"no units", 0, 2, KopfstellenstatusDlg::kBaseUnits, 0, 0, 0},
        {"no splitters, but units", 2, 0, KopfstellenstatusDlg::kSplitters, 0, 0, 0},
        {"splitters without units", 0, 2, KopfstellenstatusDlg::kSplitters, 1, 0, 2},
        {"units", 2, 1, KopfstellenstatusDlg::kBaseUnits, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        // A new head end also starts with an empty telegram log, so the counts below belong to
        // this case alone.
        headEnd = sim::HeadEnd{};
        for (int i = 0; i < c.units; ++i) AddKind(i, unitkind::kR6);
        // Set explicitly because the loop above adds nothing when a case has no units. The
        // splitter count goes to 0 for the same reason, and because AddSplitter never lowers it.
        Settings().SetUnitCount(c.units);
        Settings().SplitterCount() = 0;
        for (int i = 0; i < c.splitters; ++i) AddSplitter(i, 0, 0);
        Open().SetMode(c.mode);
        EXPECT_EQ(dialog->PollAllUnits(), c.result);
        // Units answer at 1 and 2 and splitters at 31 and 32, so the address alone tells which
        // kind of row was polled.
        EXPECT_EQ(Sent(0xF2, 1) + Sent(0xF2, 2), c.unitPolls);
        EXPECT_EQ(Sent(0xF2, 31) + Sent(0xF2, 32), c.splitterPolls);
        dialog->DestroyWindow();
    }
}

// Three outcomes of a failed status request are checked in turn: Yes goes on with the next unit, a
// failure at the last unit raises no question since nothing is left to continue with, and No ends
// the poll with result 0.
TEST_F(HeadEndStatusTest, AFailureAsksWithItsRowExceptAtTheLastUnit) {
    for (int i = 0; i < 3; ++i) AddKind(i, unitkind::kR6);
    Open();
    TickTheBox();
    // A status request is tried three times before it counts as failed, so three missing answers
    // use up every try for the first unit and the second unit is answered normally.
    headEnd.Inject(sim::Fault::NoAnswer(3));
    // The order matters: the communication layer's own prompt comes first, and No there gives up
    // the request. Only then does the dialog ask whether to go on with the other units.
    host.Expect("Interface Error!", IDNO);
    host.Expect("Reading error of the 1. Unit!\n\nDo continue?", IDYES);
    host.RunFor(KopfstellenstatusDlg::kPeriodMs);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts()[1].caption, "Communication error!");
    EXPECT_EQ(StatusText(0), "");
    EXPECT_EQ(StatusText(1), "OK!");
    EXPECT_EQ(StatusText(2), "OK!");
    EXPECT_TRUE(TimerRuns()) << "every row was handled";

    // The last unit fails: no question, and the periodic refresh stays off.
    Settings().UnitBusAddress(2) = 9;  // nothing answers there
    // Without this the size check below would also count the two prompts of the first part.
    host.ClearPrompts();
    host.Expect("Interface Error!", IDNO);
    host.RunFor(KopfstellenstatusDlg::kPeriodMs);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().size(), 1u);
    // A poll that ends in failure does not start the timer again, unlike one in which the user
    // chose to continue. The minute of simulated time below confirms that no poll follows although
    // the box is still ticked.
    EXPECT_FALSE(TimerRuns());
    EXPECT_EQ(dialog->GetDlgItemText(IDC_HS_STATUS_TEXT), "");
    const size_t polls = Sent(0xF2);
    host.RunFor(60000);
    EXPECT_EQ(Sent(0xF2), polls) << "no further automatic poll";

    // No at the question ends the poll there.
    Settings().UnitBusAddress(2) = 3;
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    host.Expect("Reading error of the 1. Unit!", IDNO);
    EXPECT_EQ(dialog->PollAllUnits(), 0);
    host.VerifyAllUsed();
    // The three telegrams are the three tries at unit 1. Had the poll gone on, units 2 and 3 would
    // have added one each.
    EXPECT_EQ(Sent(0xF2), polls + 3);
}

// A status byte of 0xFF means that no value came back, and the byte stored by an earlier poll then
// stays in force. Here the old 0x02 of slot 3, channel B, keeps unit 1 in error although its only
// answering card reports zeros.
TEST_F(HeadEndStatusTest, AStatusByteWithoutValueKeepsTheStoredOne) {
    AddKind(0, unitkind::kR6);
    AddKind(1, unitkind::kR6);
    PlaceCard(0, 2, kAnalog).status = {0x00, 0x00};
    Card(0, 3).Type() = kAnalog;        // in the project, not answered by the unit: 0xFF
    Status(0).StatusByte(3, 1) = 0x02;  // from an earlier poll
    sim::Card& busy = PlaceCard(1, 0, kAnalog);
    busy.status = {0x00, 0x04};
    Open();
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(Status(0).StatusByte(3, 1), 0x02);
    EXPECT_EQ(StatusText(0), "Error!");
    EXPECT_EQ(dialog->StatusField(0).BkColor(), kError);
    EXPECT_EQ(dialog->StatusField(0).TextColor(), kErrorText);
    EXPECT_TRUE(dialog->StatusField(0).IsBold());
    EXPECT_TRUE(DetailsEnabled(0));
    EXPECT_EQ(StatusText(1), "Error!");
    EXPECT_EQ(Status(1).StatusByte(0, 1), 0x04);

    // A reply shorter than the slots: the bytes not sent are no value either.
    busy.status = {0x00, 0x00};
    // One byte covers just channel A of slot 0. Channel B keeps its earlier 0x04 although the card
    // itself now reports 0x00, and only the full reply after the reset below brings the row back
    // to OK.
    headEnd.UnitAt(2)->statusReply = std::vector<uint8_t>{0x00};
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(Status(1).StatusByte(0, 0), 0x00);
    EXPECT_EQ(Status(1).StatusByte(0, 1), 0x04);
    headEnd.UnitAt(2)->statusReply.reset();
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(StatusText(1), "OK!");
    EXPECT_EQ(dialog->StatusField(1).BkColor(), kGood);
    EXPECT_FALSE(dialog->StatusField(1).IsBold());
    EXPECT_FALSE(DetailsEnabled(1)) << "Details only for a unit in error";
}

// A faulty card swapped for a one-channel card, or taken out of the unit and the project, no
// longer keeps the unit in error with the status it reported before: on a unit polled card by
// card, and on one that answers for all slots at once, where an empty slot has no value.
TEST_F(HeadEndStatusTest, ACardNoLongerAskedLeavesNoOldFault) {
    // The first kind is asked card by card, the second replies for all slots in one telegram; both
    // must forget the old fault.
    for (uint8_t kind : {unitkind::kR3, unitkind::kR6}) {
        SCOPED_TRACE(int{kind});
        ResetProjectData();
        headEnd = sim::HeadEnd{};
        AddKind(0, kind);
        PlaceCard(0, 0, 64).status = {0x00, 0x00};
        PlaceCard(0, 1, 80).status = {0x00, 0x25};  // channel B fault
        Open();
        EXPECT_EQ(dialog->PollAllUnits(), 1);
        EXPECT_EQ(StatusText(0), "Error!");
        // The card type changes both in the project and in the simulated unit. Type 64 has one
        // channel, so channel B is no longer asked, and the 0x25 stored for it must not count any
        // more.
        Card(0, 1).Type() = 64;
        headEnd.UnitAt(1)->Insert(1, 64).status = {0x00, 0x00};
        EXPECT_EQ(dialog->PollAllUnits(), 1);
        EXPECT_EQ(StatusText(0), "OK!");
        // The fault is put back by hand because the poll before no longer counts it. The next poll
        // then has to deal with an old value in a slot that is now empty.
        Status(0).StatusByte(1, 1) = 0x25;
        headEnd.UnitAt(1)->slots[1] = sim::Card{};
        Card(0, 1).Type() = 0;
        EXPECT_EQ(dialog->PollAllUnits(), 1);
        EXPECT_EQ(StatusText(0), "OK!");
        // The stored byte itself is cleared, not merely skipped in the display. This differs from
        // a card that is still in the project but gives no value, whose stored byte is kept.
        EXPECT_EQ(Status(0).StatusByte(1, 1), 0);
        dialog->DestroyWindow();
    }
}

// The text and colour come from the higher sensor: up to 50 is good, 51 to 55 a warning and from
// 56 an error. Values sit on both sides of each limit, and the higher reading is in byte 0 for
// some rows and in byte 2 for others, so using only one sensor would fail.
TEST_F(HeadEndStatusTest, TemperatureColoursAndTheHigherSensor) {
    struct Case {
        uint8_t sensor0, sensor1;
        const char* text;
        COLORREF back, ink;
    };
    const Case cases[] = {
        {50, 20, "50 \u00B0C", kGood, kText},    {20, 51, "51 \u00B0C", kWarning, kText},
        {55, 55, "55 \u00B0C", kWarning, kText}, {56, 30, "56 \u00B0C", kError, kErrorText},
        {0xFF, 0xFF, "??", kNeutral, kText},
    };
    for (int i = 0; i < 5; ++i) AddKind(i, unitkind::kN8, cases[i].sensor0, cases[i].sensor1);
    // An empty reply counts as no reading, like 0xFF from both sensors, and gives the same
    // question marks without stopping the poll.
    AddKind(5, unitkind::kM24).temperature.clear();  // answers without a reading
    Open();
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TemperatureText(i), cases[i].text);
        EXPECT_EQ(dialog->TemperatureField(i).BkColor(), cases[i].back);
        EXPECT_EQ(dialog->TemperatureField(i).TextColor(), cases[i].ink);
        EXPECT_FALSE(dialog->TemperatureField(i).IsBold());
    }
    EXPECT_EQ(TemperatureText(5), "??");
}

TEST_F(HeadEndStatusTest, AFailedTemperatureIsGreyAndThePollGoesOn) {
    // At 70 degrees the first row turns to the error colour. Row 2 would show that colour too if
    // its failed reading reused the previous row's result.
    AddKind(0, unitkind::kR6, 70, 20);
    AddKind(1, unitkind::kR6);
    AddKind(2, unitkind::kR6);
    Open();
    // Injected faults are consumed one per request, and a default one lets its request through.
    // Three of them put the failure exactly on the second unit's temperature request.
    for (int i = 0; i < 3; ++i) headEnd.Inject(sim::Fault{});  // 0xF2, 0xF4 and 0xF2 pass
    headEnd.Inject(sim::Fault::NoAnswer(3));                   // the second unit's 0xF4
    // Only the interface prompt is expected. A failed temperature, unlike a failed status, does
    // not lead to the question about continuing, and the third unit is still read.
    host.Expect("Interface Error!", IDNO);
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    host.VerifyAllUsed();
    EXPECT_EQ(dialog->TemperatureField(0).BkColor(), kError);
    EXPECT_EQ(TemperatureText(1), "??");
    EXPECT_EQ(dialog->TemperatureField(1).BkColor(), kNeutral) << "not the row before's colour";
    EXPECT_EQ(dialog->TemperatureField(1).TextColor(), kText);
    EXPECT_EQ(StatusText(1), "OK!");
    EXPECT_EQ(TemperatureText(2), "40 \u00B0C");
}

// Which bits of a unit's own status mean a fault depends on its kind. For the M24 0x02 is one; the
// N8 stores 0x03 but stays OK because only 0x08 counts; for the R-6 the byte is not taken over, so
// 0 stays stored.
TEST_F(HeadEndStatusTest, UnitKindsAndTheirOwnStatus) {
    struct Case {
        const char* what;
        uint8_t kind, unitStatus;
        const char* text;
        uint8_t stored;
    };
    const Case cases[] = {
        {"M24 power supply", unitkind::kM24, 0x02, "Error!", 0x02},
        {"N8 counts its fan only", unitkind::kN8, 0x03, "OK!", 0x03},
        {"N8 fan", unitkind::kN8, 0x08, "Error!", 0x08},
        {"R-6 has none", unitkind::kR6, 0x03, "OK!", 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        headEnd = sim::HeadEnd{};
        AddKind(0, c.kind).unitStatus = c.unitStatus;
        Open();
        EXPECT_EQ(dialog->PollAllUnits(), 1);
        EXPECT_EQ(StatusText(0), c.text);
        EXPECT_EQ(Status(0).UnitStatus(), c.stored);
        EXPECT_EQ(TemperatureText(0), "40 \u00B0C");
        dialog->DestroyWindow();
    }
}

TEST_F(HeadEndStatusTest, ExternalUnitsAndTheM24Flags) {
    AddKind(0, unitkind::kExternal);
    AddKind(1, unitkind::kM24).settings = {0xB0, 0};  // bits 7, 5 and 4
    Unit(1).SwitchByte() = 0x42;
    AddKind(2, unitkind::kM24).settings = {0x00, 0};
    Unit(2).SwitchByte() = 0x81;
    Open();
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(StatusText(0), "n/a");
    EXPECT_EQ(dialog->StatusField(0).BkColor(), kNeutral);
    EXPECT_FALSE(DetailsEnabled(0));
    EXPECT_EQ(TemperatureText(0), "");
    EXPECT_EQ(Sent(0xF4, 1) + Sent(0xF2, 1), 0u) << "an external unit is not asked";
    // The unit's settings byte is merged into the switch byte rather than copied. 0x42 with
    // settings 0xB0 becomes 0xC1: bit 6 is kept, bits 7 and 0 are set and bit 1 is cleared.
    EXPECT_EQ(Unit(1).SwitchByte(), 0x40 | 0x80 | 0x01);
    // The opposite case: settings of 0 clear bits 7 and 0 and set bit 1, so 0x81 becomes 0x02.
    EXPECT_EQ(Unit(2).SwitchByte(), 0x02);
}

// A transport-stream card adds what its active inputs and outputs report.
TEST_F(HeadEndStatusTest, TransportStreamTerms) {
    struct Case {
        const char* what;
        uint8_t type;
        // The digit is the channel within the card, 0 or 2. The letters separate the stored bytes:
        // s the status byte, a the raw input status, b the input byte and c the output byte.
        uint8_t s0, a2, b0, b2, c0, c2;
        // The first flag says whether the status block was read for channel 2; the other three say
        // which input and outputs are active in the card's data.
        bool valid2, input2, output0, output2;
        uint8_t error;
    };
    // The terms are combined with OR. With its input and output active, the four-input card gives
    // 0x80 | 0x03 | 0x20 = 0xA3; with the input off the raw 0x80 drops out and 0x23 remains. That
    // card needs the further output for any of these terms, while the router counts a failing
    // input, 0x80 | 0x01 = 0x81, without it. Without a valid block neither adds anything from
    // channel 2.
    const Case cases[] = {
        {"inactive output hides its code", kRouter, 0x02, 0, 0, 0, 0, 0, false, false, false, false,
         0x00},
        {"active output shows it", kRouter, 0x02, 0, 0, 0, 0, 0, false, false, true, false, 0x02},
        {"bit 0 from the output byte", kRouter, 0x01, 0, 0, 0, 0x10, 0, false, false, true, false,
         0x01},
        {"fault bit of the input byte", kRouter, 0, 0, 0x01, 0, 0, 0, false, false, true, false,
         0x80},
        {"router input failing", kRouter, 0, 0x80, 0, 0x01, 0, 0, true, true, false, false, 0x81},
        {"router input not active", kRouter, 0, 0x80, 0, 0x01, 0, 0, true, false, false, false, 0},
        {"router further output", kRouter, 0, 0, 0, 0, 0, 0x20, true, false, false, true, 0x20},
        {"router status block not read", kRouter, 0, 0x80, 0, 0x01, 0, 0x20, false, true, false,
         true, 0},
        {"four-input card without the output", 151, 0, 0x80, 0, 0x03, 0, 0x20, true, true, false,
         false, 0},
        {"four-input card with it", 151, 0, 0x80, 0, 0x03, 0, 0x20, true, true, false, true, 0xA3},
        {"four-input card, input off", 192, 0, 0x80, 0, 0x03, 0, 0x20, true, false, false, true,
         0x23},
        {"single-input card has no further ones", 154, 0, 0x80, 0, 0x03, 0, 0x20, true, true, false,
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        Card(0, 1).Type() = c.type;
        CardStatusArea& st = Status(0);
        st.StatusByte(1, 0) = c.s0;
        st.SetValidMark(1, 2, c.valid2);
        st.U8(CS::RawInputStatusOffset(1, 2)) = c.a2;
        st.U8(CS::InputByteOffset(1, 0)) = c.b0;
        st.U8(CS::InputByteOffset(1, 2)) = c.b2;
        st.U8(CS::OutputByteOffset(1, 0)) = c.c0;
        st.U8(CS::OutputByteOffset(1, 2)) = c.c2;
        CardDataArea& d = CardData(0, 1);
        d.U8(CardDataArea::OutputFlagsOffset(0)) = c.output0;
        d.U8(CardDataArea::InputFlagsOffset(2)) = c.input2;
        d.U8(CardDataArea::OutputFlagsOffset(2)) = c.output2;
        // No dialog or poll is involved: the function works purely on the bytes stored above.
        EXPECT_EQ(TransportStreamCardError(0, 1), c.error);
    }
}

TEST_F(HeadEndStatusTest, TheUnitPollReadsTheStatusBlocks) {
    AddKind(0, unitkind::kR6);
    sim::Card& router = PlaceCard(0, 4, kRouter);
    // The third byte belongs to input C, channel 2. Its fault reaches the row only because that
    // input is marked active on the next line.
    router.configTables.PresetStatusBlock({0, 0, 0x80, 0});  // input C without signal
    CardData(0, 4).U8(CardDataArea::InputFlagsOffset(2)) = 1;
    sim::Card& quiet = PlaceCard(0, 5, 151);
    sim::Card& filter = PlaceCard(0, 3, 196);  // the ASI service filter has one too
    Open();
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    // One request per card and poll. The log is checked before the second poll, which would add
    // another.
    EXPECT_EQ(router.configTables.requests.size(), 1u);
    EXPECT_EQ(quiet.configTables.requests.size(), 1u);
    EXPECT_EQ(filter.configTables.requests.size(), 1u);
    EXPECT_EQ(Status(0).ValidMark(4, 2), 1);
    // Only the router can cause this: the other two cards have no fault preset and no active
    // inputs or outputs.
    EXPECT_EQ(StatusText(0), "Error!");
    router.configTables.PresetStatusBlock({});
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(StatusText(0), "OK!");
}

// Units without a unit status request ask each card: the installed record's flags decide
// whether only the high nibble of a status byte counts.
TEST_F(HeadEndStatusTest, CardByCardUnitsKeepTheNibblesTheirFlagsSay) {
    struct Case {
        const char* what;
        // The flag bytes and the type byte are written into the simulated card's record, not the
        // project, because the poll decides by what the installed card reports.
        uint8_t type, flagsA, flagsB, typeByte7;
        uint8_t s0, s1;
        uint8_t want0, want1;
        bool second;
    };
    // Flag 0x10 keeps only the upper four bits, so 0x25 is stored as 0x20 and 0x33 as 0x30. Each
    // channel follows its own flag, and a type byte of 0x75 makes channel B count whole despite
    // the flag. A one-channel card leaves channel B at 0 without a valid mark, even though the
    // simulated card has 0x33 ready there.
    const Case cases[] = {
        {"one channel, whole byte", 64, 0x00, 0, 0, 0x25, 0x33, 0x25, 0, false},
        {"one channel, high nibble", 64, 0x10, 0, 0, 0x25, 0x33, 0x20, 0, false},
        {"two channels, whole bytes", kAnalog, 0x00, 0x00, 0, 0x25, 0x33, 0x25, 0x33, true},
        {"channel B high nibble", kAnalog, 0x00, 0x10, 0, 0x25, 0x33, 0x25, 0x30, true},
        {"channel B whole byte for 0x75", kAnalog, 0x00, 0x10, 0x75, 0x25, 0x33, 0x25, 0x33, true},
        // Cards of type 112 and above keep channel B's flags in the long part of the record.
        {"type 122, channel B high nibble", 122, 0x00, 0x10, 0, 0x25, 0x33, 0x25, 0x30, true},
        {"type 122, channel A high nibble", 122, 0x10, 0x00, 0, 0x25, 0x33, 0x20, 0x33, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        headEnd = sim::HeadEnd{};
        AddKind(0, unitkind::kR3);
        sim::Card& card = PlaceCard(0, 1, c.type);
        card.config[3] = c.flagsA;
        card.config[7] = c.typeByte7;
        card.config[16] = c.flagsB;
        card.status = {c.s0, c.s1};
        Open();
        EXPECT_EQ(dialog->PollAllUnits(), 1);
        EXPECT_EQ(Status(0).StatusByte(1, 0), c.want0);
        EXPECT_EQ(Status(0).ValidMark(1, 0), 1);
        EXPECT_EQ(Status(0).StatusByte(1, 1), c.want1);
        EXPECT_EQ(Status(0).ValidMark(1, 1), c.second ? 1 : 0);
        EXPECT_EQ(Sent(0xF4), 0u) << "no temperature";
        dialog->DestroyWindow();
    }
}

TEST_F(HeadEndStatusTest, CardByCardUnitsAskOnlyTheirSlots) {
    // The twin has two slots, and slot 0 holds a type that is not asked, so one request remains
    // for the whole unit. The last project card lies past the twin's range and must be ignored.
    AddKind(0, unitkind::kR1Twin);
    PlaceCard(0, 1, kAnalog);
    Card(0, 0).Type() = 0x67;     // not asked
    Card(0, 2).Type() = kAnalog;  // beyond the twin's two slots
    AddKind(1, unitkind::kR3);
    Card(1, 0).Type() = 0x01;
    Open();
    // A marker text makes it visible whether the poll writes the field; an empty field could not
    // show that.
    dialog->StatusField(1).SetText("before");
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(Sent(0xE8, 1), 1u);
    // Slots are counted from 1 in the telegram, so project slot 1 goes out as 2.
    EXPECT_EQ(headEnd.Received()[0][6], 2) << "slot 2 of the twin";
    EXPECT_EQ(StatusText(0), "OK!");
    EXPECT_EQ(Sent(0x00, 2) + Sent(0xE8, 2), 0u);
    EXPECT_EQ(StatusText(1), "before") << "no slot answered: the field stays";
}

TEST_F(HeadEndStatusTest, SplittersShowTheirStatusAndTemperature) {
    // Flag bit 2 decides whether the second sensor counts. 0x34 has it, so the higher of 35 and 47
    // is shown; 0x10 does not, so the next splitter shows 35 although its last byte reads 60.
    AddSplitter(0, 0x34, 0x05).temperature = {35, 0, 47};
    AddSplitter(1, 0x10, 0x00).temperature = {35, 0, 60};
    // A third splitter planned without an address yet is not asked: a request at 0 would
    // reach every device, and the answer would be taken for the splitter's.
    Settings().SplitterCount() = 3;
    Project().splitters[2].U8(SplitterRecord::kBusAddress) = 0;
    Project().splitters[2].U8(SplitterRecord::kFlags) = SplitterRecord::kTwoInputs;
    Open();
    dialog->Press(IDC_HS_MODE_SPLITTERS);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_HS_GROUP), "SAT-ZF-Vorverteiler");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_HS_TEMPERATURE_CAPTION_RIGHT), "Temperature");
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    EXPECT_EQ(Project().splitters[0].U8(SplitterRecord::kFlags), 0x34);
    EXPECT_EQ(SplitterStatus[0], 0x05);
    EXPECT_EQ(StatusText(0), "Error!");
    EXPECT_TRUE(DetailsEnabled(0));
    EXPECT_EQ(TemperatureText(0), "47 \u00B0C") << "bit 2: two sensors";
    EXPECT_EQ(StatusText(1), "OK!");
    EXPECT_EQ(TemperatureText(1), "35 \u00B0C") << "one sensor";
    for (const auto& t : headEnd.Received()) EXPECT_NE(t[3], 0) << "a request to the whole bus";
    // The flags planned for the splitter without an address survive the poll, because nothing was
    // read for it that could replace them.
    EXPECT_EQ(Project().splitters[2].U8(SplitterRecord::kFlags), SplitterRecord::kTwoInputs);
    EXPECT_EQ(StatusText(2), "");
    dialog->Press(IDC_HS_MODE_UNITS);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_HS_GROUP), "Grundeinheiten");
    EXPECT_EQ(StatusText(0), "") << "a mode switch clears the rows";
    EXPECT_FALSE(DetailsEnabled(0));
}

// The flags decide which of the four fields are filled, the status bits which of those are faults.
// Status 0x05 fails fields 0 and 2, and 0x0A fields 1 and 3. With flags 0x10 fields 1 and 3 stay
// empty even though status 0x0F sets all four bits.
TEST_F(HeadEndStatusTest, SplitterDetailFieldsByFlagBits) {
    struct Case {
        uint8_t flags, status;
        const char* texts[4];
    };
    const Case cases[] = {
        {0x34, 0x05, {"Fehler!", "OK!", "Fehler!", "OK!"}},
        {0x10, 0x0F, {"Fehler!", "", "Fehler!", ""}},
        {0x00, 0x00, {"", "", "OK!", ""}},
        {0x24, 0x0A, {"OK!", "Fehler!", "OK!", "Fehler!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.flags});
        Project().splitters[2].U8(SplitterRecord::kFlags) = c.flags;
        SplitterStatus[2] = c.status;
        // The handler runs while DoModal is active and has to end the dialog itself, otherwise the
        // call below would not return.
        host.ExpectDialog(IDD_SPLITTER_STATUS_DETAIL, [&](Dialog& d) {
            auto& detail = static_cast<KopfstellenstatusdetailN455Dlg&>(d);
            EXPECT_EQ(d.GetWindowText(), "Status of the 3. SAT-ZF-Splitters");
            for (int f = 0; f < 4; ++f) {
                EXPECT_EQ(d.GetDlgItemText(IDC_SSD_FIELD + f), c.texts[f]) << f;
                if (std::string(c.texts[f]) == "Fehler!") {
                    EXPECT_EQ(detail.Field(f).BkColor(), kError);
                    EXPECT_TRUE(detail.Field(f).IsBold());
                }
            }
            d.EndDialog(IDOK);
        });
        KopfstellenstatusdetailN455Dlg detail;
        // Counted from 1, so 3 selects the record at index 2 filled above.
        detail.m_Splitter = 3;
        detail.DoModal();
        host.VerifyAllUsed();
    }
}

// The channel texts of the unit detail, by card type.
TEST_F(HeadEndStatusTest, ChannelDetailTexts) {
    struct Case {
        const char* what;
        uint8_t type;
        int channel;
        uint8_t s0, s1, s2, c2;
        bool offA, offB, valid2, output2;
        const char* text;
        bool error;
    };
    // The number in brackets is the status byte in hexadecimal. On type 151 channel 0 shows the
    // bytes s0 and s1 as A1 and A2, and channel 1 shows the further pair from s2 on as A3 and A4.
    // That further pair needs its output active, and the router's ASI text needs a status block
    // that was read. Switching off an output turns a stored fault into OK.
    const Case cases[] = {
        {"analog card", kAnalog, 0, 0x02, 0, 0, 0, false, false, false, false,
         "No Input-Signal! - (E02)", true},
        {"analog card, output off", kAnalog, 0, 0x02, 0, 0, 0, true, false, false, false, "OK!",
         false},
        {"analog card B", kAnalog, 1, 0, 0x02, 0, 0, false, false, false, false,
         "No Input-Signal! - (E02)", true},
        {"type 152", 152, 0, 0x04, 0, 0, 0, false, false, false, false,
         "Output symbol rate too low! - (E04)", true},
        {"type 152, output off", 152, 0, 0x04, 0, 0, 0, true, false, false, false, "OK!", false},
        {"router ASI", kRouter, 0, 0, 0, 0, 0x01, false, false, true, false,
         "Channel C: ASI-Error!", true},
        {"router ASI, status block not read", kRouter, 0, 0, 0, 0, 0x01, false, false, false, false,
         "OK!", false},
        {"router output", kRouter, 0, 0x02, 0, 0, 0, false, false, false, false,
         "No Input-Signal! - (E02)", true},
        {"router B follows A's switch", kRouter, 1, 0, 0x02, 0, 0, true, false, false, false, "OK!",
         false},
        {"four-input card", 151, 0, 0x02, 0x80, 0, 0, false, false, false, false,
         "A1 = (E02)  -  A2 = (E80)", true},
        {"four-input card, further pair", 151, 1, 0, 0, 0x08, 0, false, false, true, true,
         "A3 = (E08)  -  A4 = (E00)", true},
        {"four-input card, further output off", 151, 1, 0, 0, 0x08, 0, false, false, true, false,
         "OK!", false},
        {"type 150 B", 150, 1, 0, 0, 0x08, 0, false, false, true, true, "B1 = (E08)  -  B2 = (E00)",
         true},
        {"type 193, only the second input", 193, 0, 0, 0x02, 0, 0, false, false, false, false,
         "Channel C: ASI-Error!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        // Neither value matches the row and slot passed to ChannelDetailOf, so a changed current
        // selection left behind by the call would show up in the last two checks.
        CurrentUnit = 7;
        CurrentCard = 5;
        CardRecord& card = Card(0, 2);
        card.Type() = c.type;
        if (c.offA) card.Flags(0) |= CardRecord::kFlagOutputOff;
        if (c.offB) card.Flags(1) |= CardRecord::kFlagOutputOff;
        CardStatusArea& st = Status(0);
        st.StatusByte(2, 0) = c.s0;
        st.StatusByte(2, 1) = c.s1;
        st.StatusByte(2, 2) = c.s2;
        st.SetValidMark(2, 2, c.valid2);
        st.U8(CS::OutputByteOffset(2, 2)) = c.c2;
        CardData(0, 2).U8(CardDataArea::OutputFlagsOffset(2)) = c.output2;
        const ChannelDetail d = ChannelDetailOf(0, 2, c.channel);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.error, c.error);
        EXPECT_EQ(CurrentUnit, 7);
        EXPECT_EQ(CurrentCard, 5);
    }
}

// For the M24 status bit 0 stands for supply A and bit 1 for supply B, and switch bit 7 says that
// B exists. Without it the B field stays visible but empty, while the N8 hides it and uses field A
// for its fan. The other kinds show no info whatever the status byte holds, as the 0xFF of the R-6
// shows.
TEST_F(HeadEndStatusTest, UnitDetailPowerAndCardRows) {
    struct Case {
        const char* what;
        uint8_t kind, unitStatus, flags;
        const char *captionA, *powerA, *powerB;
        bool bShown;
        int rows;
    };
    const Case cases[] = {
        {"M24 with two supplies", unitkind::kM24, 0x02, 0x80, "Power A: ", "OK!", "Error!", true,
         8},
        {"M24 with one", unitkind::kM24, 0x01, 0x00, "Power A: ", "Error!", "", true, 8},
        {"N8", unitkind::kN8, 0x08, 0, "Fan:", "Error!", "", false, 1},
        {"R-6", unitkind::kR6, 0xFF, 0, "Power A: ", "no info", "no info", true, 8},
        {"R-3 Serie", unitkind::kR3, 0, 0, "Power A: ", "no info", "no info", true, 5},
        {"R-1 twin", unitkind::kR1Twin, 0, 0, "Power A: ", "no info", "no info", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProjectData();
        Unit(4).UnitType() = c.kind;
        Unit(4).SwitchByte() = c.flags;
        Status(4).UnitStatus() = c.unitStatus;
        for (int slot = 0; slot < 8; ++slot) {
            // Slot 3 is empty but still gets a fault byte below, as do the slots beyond the unit's
            // range. Blank texts there prove that the row was skipped, not that there was nothing
            // to report.
            Card(4, slot).Type() = slot == 3 ? 0 : kAnalog;
            Status(4).StatusByte(slot, 1) = 0x02;
        }
        CurrentUnit = 1;
        CurrentCard = 6;
        host.ExpectDialog(IDD_UNIT_STATUS_DETAIL, [&](Dialog& d) {
            auto& detail = static_cast<KopfstellenstatusdetailDlg&>(d);
            EXPECT_EQ(d.GetWindowText(), "Status of the 5. Base unit!");
            EXPECT_EQ(d.GetDlgItemText(IDC_USD_POWER_A_CAPTION), c.captionA);
            EXPECT_EQ(d.GetDlgItemText(IDC_USD_POWER_A), c.powerA);
            EXPECT_EQ(d.GetDlgItemText(IDC_USD_POWER_B), c.powerB);
            EXPECT_EQ(d.GetDlgItem(IDC_USD_POWER_B)->IsWindowVisible(), c.bShown);
            if (std::string(c.powerA) == "no info") {
                EXPECT_EQ(detail.PowerField(0).BkColor(), kNeutral);
            }
            for (int slot = 0; slot < 8; ++slot) {
                const bool shown = slot < c.rows && slot != 3;
                EXPECT_EQ(d.GetDlgItemText(IDC_USD_CHANNEL_A + slot), shown ? "OK!" : "") << slot;
                EXPECT_EQ(d.GetDlgItemText(IDC_USD_CHANNEL_B + slot),
                          shown ? "No Input-Signal! - (E02)" : "")
                    << slot;
            }
            d.EndDialog(IDOK);
        });
        KopfstellenstatusdetailDlg detail;
        // Counted from 1, matching index 4 used above. The current unit and card differ from it on
        // purpose and must be unchanged once the dialog has closed.
        detail.m_Unit = 5;
        detail.DoModal();
        host.VerifyAllUsed();
        EXPECT_EQ(CurrentUnit, 1);
        EXPECT_EQ(CurrentCard, 6);
    }
}

TEST_F(HeadEndStatusTest, DetailsHoldTheTimerAndItTicksASecondAfter) {
    AddKind(0, unitkind::kR6);
    PlaceCard(0, 0, kAnalog).status = {0x02, 0};
    Open();
    TickTheBox();
    // This poll has to come first: the Details button is enabled only for a row in error, and the
    // card's 0x02 provides that error.
    EXPECT_EQ(dialog->PollAllUnits(), 1);
    const size_t polls = Sent(0xF2);
    host.ExpectDialog(IDD_UNIT_STATUS_DETAIL, [&](Dialog& d) {
        // With the timer stopped, no poll can alter the stored status while the detail dialog is
        // showing it.
        EXPECT_FALSE(TimerRuns());
        EXPECT_EQ(d.GetDlgItemText(IDC_USD_CHANNEL_A), "No Input-Signal! - (E02)");
        d.EndDialog(IDOK);
    });
    dialog->Press(IDC_HS_ROW_DETAILS);
    host.VerifyAllUsed();
    // Closing the details starts a short interval instead of the full period, so exactly one poll
    // falls into this wait.
    host.RunFor(KopfstellenstatusDlg::kAfterDetailMs);
    EXPECT_EQ(Sent(0xF2), polls + 1);
}

TEST_F(HeadEndStatusTest, ARefreshWhosePromptRunsTheTimerDoesNotNestASecondPoll) {
    AddKind(0, unitkind::kR6);
    AddKind(1, unitkind::kR6);
    Open();
    TickTheBox();
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    host.Expect("Reading error of the 1. Unit!", IDYES);
    // Only the clock moves here; no message is handled yet. The overdue tick is left for the
    // prompts, whose message loops would deliver it in the middle of the poll.
    clock.Advance(20000);  // the timer is due while the prompts are open
    dialog->UserEscape();  // Escape refreshes
    host.VerifyAllUsed();
    // Three tries at the first unit and one request to the second make up a single poll. A nested
    // poll started by the timer would have raised these counts.
    EXPECT_EQ(Sent(0xF2, 1), 3u);
    EXPECT_EQ(Sent(0xF2, 2), 1u);
    EXPECT_EQ(StatusText(1), "OK!");
    EXPECT_TRUE(TimerRuns()) << "held during the poll, going again after it";
    EXPECT_FALSE(dialog->IsEnded());

    // The close box closes the window, without a poll.
    dialog->UserCloseBox();
    EXPECT_TRUE(dialog->IsEnded());
    EXPECT_EQ(Sent(0xF2), 4u);
}

}  // namespace
// A service filter's fault in its status block shows in the channel's details as it does in
// its row: the installer looks there for the channel that failed.
TEST_F(HeadEndStatusTest, AServiceFiltersDetailsShowTheFaultItsRowCounts) {
    // Each type must give the same verdict in both places: the error code that colours the row and
    // the text for the channel. The fault comes only from the status block's output byte, with the
    // ordinary status byte left at 0.
    for (uint8_t type : {196, 249, 252}) {
        SCOPED_TRACE(int{type});
        ResetProjectData();
        Card(0, 2).Type() = type;
        CardStatusArea& st = Status(0);
        st.SetValidMark(2, 0, 1);
        st.U8(CS::OutputByteOffset(2, 0)) = 0x01;
        CardData(0, 2).U8(CardDataArea::OutputFlagsOffset(0)) = 1;
        // Checked first and fatally, because the comparison means nothing unless the row really
        // counts this fault.
        ASSERT_NE(TransportStreamCardError(0, 2), 0);
        EXPECT_TRUE(ChannelDetailOf(0, 2, 0).error);
    }
}

}  // namespace koprana

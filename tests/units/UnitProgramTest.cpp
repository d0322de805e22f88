#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/digital/ProjectPassword.h"
#include "comm/CardParameters.h"
#include "comm/UnitServices.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/ProgrammingTemplates.h"
#include "sim/XmlCard.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/UnitWindowFixture.h"

namespace koprana {

namespace {

bool Contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

class UnitProgramTest : public UnitWindowTest {
protected:
    void SetUp() override {
        UnitWindowTest::SetUp();
        ProjectPasswordGiven = 0;
        UnitSettingsPending = 0;
    }
    // A card of `type` planned and installed; it gets an output channel when the window
    // opens.
    sim::Card& Plan(int unit, int slot, uint8_t type, uint8_t firmware = 0x30) {
        // The PID cards lock channel B to the stream the database names.
        Card(unit, slot).SetTransportStreamId(1, 0x0010);
        Card(unit, slot).SetOriginalNetworkId(1, 0x0001);
        return PlaceCard(unit, slot, type, firmware);
    }
    // Opens the window, then gives every planned card that has none an output channel.
    void Open() {
        UnitWindowTest::Open();
        for (int unit = 0; unit < kUnitCount; ++unit)
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (Card(unit, slot).Type() >= 2 && !labelless_[unit][slot])
                    Card(unit, slot).SetLabel(0, "K05");
    }
    bool labelless_[kUnitCount][kSlotCount] = {};
    // Opens the window and programs its unit, which asks nothing on the way.
    void OpenAndProgram() {
        Open();
        window.ProgramBaseUnit();
        host.Pump();
        EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
    }
    // Sets the NIT generation of the project on or off.
    static void CableNit(bool on) { Settings().NitFlags() = on ? 0x01 : 0x00; }
    // A receiver in `slot` of unit 0 whose inputs never get a signal: the head-end run asks
    // about it, and the person answers No, which stops the run.
    void PlanSilentReceiverThatStopsTheRun(int slot) {
        sim::Card& silent = Plan(0, slot, 120);
        silent.subCommands.networkInfo.status = {0x01, 0x01, 0, 0};
        silent.subCommands.networkInfo.noSignalPolls = 100;
        Card(0, slot).SetName(0, "C");
        Card(0, slot).SetName(1, "D");
        host.Expect("1. Base-unit / 2. Plug-in card / Chan. A / Chan. B", IDNO);
    }
    // The window opened afresh, with "Program head-end" chosen when the run asks.
    void OpenForHeadEndRun() {
        if (window.HasHandle()) window.DestroyWindow();
        host.ExpectDialog(IDD_PROGRAM_SYSTEM, [](Dialog& d) { d.Press(IDC_PS_PROGRAM_HEAD_END); });
        Open();
    }
    size_t Writes(int slot, uint8_t address = 5) {
        const std::vector<int> r = Requests(slot, address);
        return static_cast<size_t>(std::count(r.begin(), r.end(), 0x03));
    }
};

TEST_F(UnitProgramTest, ProgramsEveryFamilyInItsOrderThenReadsTheStatus) {
    Plan(0, 0, 64);
    sim::Card& pal = Plan(0, 1, 211);
    Card(0, 1).U8(TvNormOffset(211, 0)) = 3;
    Card(0, 1).U8(TvNormOffset(211, 1)) = 4;
    Plan(0, 2, 118);
    Plan(0, 3, 150);
    sim::Card& xml = Plan(0, 4, 203, 0x20);
    xml.xml = std::make_shared<sim::XmlCard>();
    xml.xml->sections["hardware_info"] = "<decoder>h61_ac3</decoder>\n";
    Open();
    owner.count.clear();
    headEnd.ClearReceived();
    window.ProgramBaseUnit();
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Writes(slot), 1u) << slot;

    // The TV norms go out with their channel bit; a card never read gives its two parameter
    // blocks (0x22, 0x24) and has nothing of them written.
    const std::vector<int> palSubs = Subs(1);
    EXPECT_TRUE(Contains(palSubs, 0x21) && Contains(palSubs, 0xA1));
    // Its levels were never read either: they are read before they are written.
    EXPECT_TRUE(Contains(palSubs, 0xA4) && Contains(palSubs, 0xA5));
    EXPECT_TRUE(Contains(palSubs, 0x22) && Contains(palSubs, 0x24));
    EXPECT_FALSE(Contains(palSubs, 0x23) || Contains(palSubs, 0x25));
    EXPECT_EQ(pal.receiver->channels[0].tvNorm, 3);
    EXPECT_EQ(pal.receiver->channels[1].tvNorm, 4);
    EXPECT_EQ(Card(0, 1).U8(1161), 1);

    // The PID card: online, its lists, the NIT settings, the lock information, offline.
    EXPECT_EQ(SimCard(2).subCommands.onlineModes, (Bytes{1, 0}));
    const std::vector<int> pidSubs = Subs(2);
    EXPECT_EQ(pidSubs.front(), 0x43);
    EXPECT_EQ(pidSubs.back(), 0x79);
    EXPECT_TRUE(Contains(pidSubs, 0x6B) && Contains(pidSubs, 0x69) && Contains(pidSubs, 0x35) &&
                Contains(pidSubs, 0x49));
    EXPECT_FALSE(SimCard(3).configTables.written.empty());
    EXPECT_FALSE(xml.xml->documents.empty());

    // The restart wait, then the status of every card.
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);
    EXPECT_EQ(Project().cardStatus[0].ValidMark(4, 0), 1);
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(window.Ctrl<ProgressBar>(IDC_BU_PROGRESS).GetPos(), 0);

    // The second programming writes the parameter blocks it read the first time.
    SimCard(1).subRequests.clear();
    window.ProgramBaseUnit();
    const std::vector<int> again = Subs(1);
    EXPECT_TRUE(Contains(again, 0x23) && Contains(again, 0x25));
    EXPECT_FALSE(Contains(again, 0x24));
    EXPECT_FALSE(Contains(again, 0xA4));  // the levels read the first time are the project's
    EXPECT_TRUE(Contains(again, 0xA5));
}

// The QPSK/PAL receiver keeps its norm in the record byte that no record write carries: a
// planned SECAM card left on PAL would be read back as PAL and the difference lost. Firmware
// before 1.2 has no norm command.
TEST_F(UnitProgramTest, QpskPalReceiverGetsItsTvNormFromFirmware12On) {
    sim::Card& current = Plan(0, 0, 104, 0x12);
    sim::Card& old = Plan(0, 1, 104, 0x11);
    for (int slot : {0, 1}) Card(0, slot).U8(TvNormOffset(104, 0)) = 1;
    OpenAndProgram();
    EXPECT_TRUE(Contains(Subs(0), 0x21));
    EXPECT_EQ(current.receiver->channels[0].tvNorm, 1);
    EXPECT_FALSE(Contains(Subs(1), 0x21));
    EXPECT_EQ(old.receiver->channels[0].tvNorm, 0);
}

// The head-end run asks the single digital-to-PAL cards and the QPSK/PAL receiver their
// software version before their norm and options, as the unit run does: a card planned and
// never read has none in the project, and its norm or second options block would not go out.
TEST_F(UnitProgramTest, TheHeadEndRunAsksPalCardsTheirVersionFirst) {
    Plan(0, 0, 104, 0x12);
    Card(0, 0).U8(TvNormOffset(104, 0)) = 1;
    Plan(0, 1, 105, 0x20);
    Card(0, 1).U8(1161) = 1;
    for (int slot : {0, 1}) Project().unitInfo[0].cards[slot].SoftwareVersion() = 0;
    Open();
    window.OnProgramSystem();
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
    EXPECT_EQ(SimCard(0).receiver->channels[0].tvNorm, 1);
    EXPECT_TRUE(Contains(Subs(1), 0x25));
}

// The twins with two audio streams get their sound standard (read once, then written), as
// their editor's Program sends it; the others have none.
TEST_F(UnitProgramTest, TwinsWithTwoAudioStreamsGetTheirSoundStandard) {
    const std::pair<uint8_t, bool> cases[] = {
        {211, true}, {226, true}, {230, true}, {231, true}, {209, false}};
    for (int slot = 0; slot < 5; ++slot) Plan(0, slot, cases[slot].first);
    OpenAndProgram();
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(int{cases[slot].first});
        EXPECT_EQ(Contains(Subs(slot), 0xAA), cases[slot].second);
        EXPECT_EQ(Contains(Subs(slot), 0xAB), cases[slot].second);
    }
}

// Every twin of the digital-to-analog family writes back the stream selection of each
// channel's service, as its editor's Program does: also those with FM or ASI outputs, which
// have no norm.
TEST_F(UnitProgramTest, EveryTwinGetsItsChannelsStreamSelection) {
    const uint8_t types[] = {209, 129, 217, 218, 219, 222, 223};
    for (int slot = 0; slot < 7; ++slot) {
        Plan(0, slot, types[slot]);
        for (size_t k = 0; k < 8; ++k) {
            Card(0, slot).U8(406 + k) = static_cast<uint8_t>(0x11 + k);
            Card(0, slot).U8(1132 + k) = static_cast<uint8_t>(0x21 + k);
        }
        Card(0, slot).U8(1161) = 1;
    }
    OpenAndProgram();
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(int{types[slot]});
        ASSERT_NE(SimCard(slot).receiver, nullptr);
        EXPECT_TRUE(SimCard(slot).receiver->channels[0].blockWritten);
        EXPECT_TRUE(SimCard(slot).receiver->channels[1].blockWritten);
    }
}

// The A/V twins' PAL output options go out with a unit program as with their editor's.
TEST_F(UnitProgramTest, TheAvTwinsOutputOptionsAreWritten) {
    for (int slot : {0, 1}) {
        Plan(0, slot, static_cast<uint8_t>(91 + slot));
        for (size_t k = 0; k < 24; ++k) {
            Card(0, slot).U8(1082 + k) = static_cast<uint8_t>(0x40 + k);
            Card(0, slot).U8(1107 + k) = static_cast<uint8_t>(0x80 + k);
        }
        Card(0, slot).U8(1161) = 1;
    }
    OpenAndProgram();
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        const std::vector<int> subs = Subs(slot);
        EXPECT_TRUE(Contains(subs, 0x23));
        EXPECT_TRUE(Contains(subs, 0x25));
    }
}

TEST_F(UnitProgramTest, APidTwinWhoseProgrammingBreaksOffIsNotLeftOnline) {
    // One of the sub-commands after the online switch gets no answer and the installer gives
    // up: the card goes offline again, where a complete run would have left it.
    for (int k = 2; k <= 8; ++k) {
        SCOPED_TRACE(k);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 0);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        CardOnlineModeState = {};
        sim::Card& pid = Plan(0, 0, 118);
        if (!window.HasHandle()) Open();
        Card(0, 0).SetLabel(0, "K05");
        headEnd.Inject(sim::Fault::On(0xE7, 1, sim::Fault::After(k, sim::Fault::NoAnswer(3))));
        host.AnswerUnexpectedCautiously(true);
        window.ProgramBaseUnit();
        host.Pump();
        EXPECT_FALSE(host.Prompts().empty());
        EXPECT_EQ(pid.subCommands.onlineModes, (Bytes{1, 0}));
        EXPECT_EQ(CardOnlineModeState.mode, 0);
        host.ClearPrompts();
    }
}

TEST_F(UnitProgramTest, TheRestartWaitComesBeforeTheStatusRead) {
    Plan(0, 0, 64);
    Open();
    headEnd.ClearReceived();
    window.ProgramBaseUnit();
    const auto& sent = headEnd.Received();
    const auto& ticks = headEnd.ReceivedTicks();
    size_t write = 0;
    for (size_t i = 0; i < sent.size(); ++i)
        if (sent[i][4] == 0x03) write = i;
    ASSERT_GT(write, 0u);
    ASSERT_LT(write + 1, sent.size());
    EXPECT_GE(ticks[write + 1] - ticks[write], 4000u);
}

TEST_F(UnitProgramTest, InstalledCardRefusals) {
    struct Case {
        const char* name;
        uint8_t planned, installed;
        uint8_t version;   // what the card reports in record byte +38
        uint8_t flags;     // +29
        const char* text;  // of the refusal, or nullptr: programmed without a question
        const char* caption;
        int answer;
        uint8_t subCode = 0;  // planned and installed
    };
    const Case cases[] = {
        {"another type", 64, 65, 0xA2, 0x00, "are not equal", "1. Plug-in card", IDNO},
        {"switch-off on an old card", 66, 66, 0xA1, 0x10, "2.20 or higher",
         "1. Plug-in card not programmed!", IDNO},
        {"spectrum on an old QAM card", 96, 96, 0x90, 0x20, "1.10 or higher",
         "1. Plug-in card not programmed!", IDNO},
        {"another type, go on", 64, 65, 0xA2, 0x00, "are not equal", "1. Plug-in card", IDYES},
        {"missing card, go on", 64, 0, 0, 0x00, "not addessable", "1. Plug-in card", IDYES},
        {"switch-off on a 2.20 card", 66, 66, 0xA2, 0x10, nullptr, nullptr, 0},
        {"spectrum on a 1.10 QAM card", 96, 96, 0x91, 0x20, nullptr, nullptr, 0},
        {"switch-off on an old card of type 75 with sub-code 8", 75, 75, 0xA1, 0x10,
         "2.20 or higher", "1. Plug-in card not programmed!", IDNO, '8'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        headEnd.UnitAt(5)->slots = {};
        sim::Card& card = Plan(0, 0, c.installed);
        card.reportedLevel = c.version;
        card.config[13] = c.subCode;
        Card(0, 0).Type() = c.planned;
        Card(0, 0).SubCode() = c.subCode;
        Card(0, 0).Flags(0) = c.flags;
        if (!window.HasHandle()) Open();
        Card(0, 0).SetLabel(0, "K05");
        headEnd.ClearReceived();
        if (!c.text) {
            window.ProgramBaseUnit();
            host.Pump();
            EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
            EXPECT_EQ(Writes(0), 1u);
            host.ClearPrompts();
            continue;
        }
        host.Expect(c.caption, c.answer);
        window.ProgramBaseUnit();
        host.VerifyAllUsed();
        ASSERT_FALSE(host.Prompts().empty());
        EXPECT_NE(host.Prompts().front().text.find(c.text), std::string::npos);
        EXPECT_EQ(Writes(0), 0u);
        // The status read after the restart leaves the card that was not programmed alone:
        // the installed card of another type does not replace the planned one.
        EXPECT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(Card(0, 0).Type(), c.planned);
        // Going on still restarts and reads the status of the unit.
        EXPECT_EQ(window.Ctrl<ProgressBar>(IDC_BU_PROGRESS).GetPos(), 0);
        host.ClearPrompts();
    }
}

// A unit whose firmware cannot power the LNC inputs has the powering taken out of its
// settings as they are written (with a message); a run that then stops at a card keeps that
// change marked for saving.
TEST_F(UnitProgramTest, PoweringTakenOutByARunThatStopsIsMarked) {
    Plan(0, 0, 65);
    Card(0, 0).Type() = 64;  // another type is installed: the person stops the run
    Unit(0).PowerByte() = 0x10;
    host.AnswerUnexpectedCautiously(true);
    Open();
    host.Pump();
    owner.count.clear();
    window.ProgramBaseUnit();
    host.Pump();
    EXPECT_EQ(Unit(0).PowerByte(), 0x00);
    EXPECT_GE(owner.count[WM_PROJECT_MODIFIED], 1);
}

TEST_F(UnitProgramTest, OutputChannelAndCableNitQuestionsComeFirst) {
    Plan(0, 0, 118);
    Plan(0, 1, 64);
    labelless_[0][1] = true;
    Open();
    // No output channel: nothing is sent.
    headEnd.ClearReceived();
    host.Expect("Information!", IDOK);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().at(0).text, "Please asign every plug-in card an output channel!");
    EXPECT_TRUE(headEnd.Received().empty());
    // Switched off, it needs none. With CABLE-NIT on the unit asks; Yes ends.
    Card(0, 1).Flags(0) = CardRecord::kFlagOutputOff;
    CableNit(true);
    host.ClearPrompts();
    host.Expect("Wrong settings of the netwok parameters are possible!", IDYES);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
    host.Expect("Wrong settings of the netwok parameters are possible!", IDNO);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(Writes(0), 1u);
}

// The NIT settings a transmodulator gets carry the number of transport entries it was sent,
// which it is sent only while the cards generate the network information; an entry that does
// not arrive stops the card before its settings and its record.
TEST_F(UnitProgramTest, TheNitSettingsCountTheEntriesSent) {
    struct Case {
        const char* name;
        uint8_t flags;
        bool asks;  // the CABLE-NIT question of the unit's programming
        bool entryLost;
        size_t entries;
        Bytes settings;  // the 0x35 block, or empty: none sent
    };
    const Case cases[] = {
        {"generated by the cards", 0x01, true, false, 2, {5, 0x35, 0x01, 2, 0x12, 0x34}},
        {"not by the cards", 0x09, false, false, 0, {5, 0x35, 0x09, 0, 0x12, 0x34}},
        {"off", 0x00, false, false, 0, {5, 0x35, 0x00, 0, 0x12, 0x34}},
        {"an entry lost", 0x01, true, true, 0, {}},
    };
    Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
    // Two programs of the head-end for the transport entries.
    for (int i = 0; i < 2; ++i) {
        Plan(0, 5 + i, 97);
        CardRecord& c = Card(0, 5 + i);
        c.SetName(0, i == 0 ? "Das Erste" : "ZDF");
        c.SetOutputFrequency(0, i == 0 ? 0x4740 : 0x3065);
        c.SetTransportStreamId(0, static_cast<uint16_t>(0x0401 + i));
        c.SetOutputSymbolRate(0, 0x6900);
        c.SetModulation(0, 3);
    }
    size_t beforeFirstEntry = 0;  // the sub-commands the card gets before its first entry
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Card& card = Plan(0, 0, 120);
        Settings().NitFlags() = c.flags;
        if (!window.HasHandle()) Open();
        Card(0, 0).SetLabel(0, "K05");
        headEnd.ClearReceived();
        headEnd.ClearFaults();
        if (c.entryLost)
            headEnd.Inject(sim::Fault::On(
                0xE7, 1,
                sim::Fault::After(static_cast<int>(beforeFirstEntry), sim::Fault::NoAnswer(3))));
        if (c.asks) host.Expect("Wrong settings of the netwok parameters are possible!", IDNO);
        if (c.entryLost) host.Expect("Interface Error!", IDNO);
        host.AnswerUnexpectedCautiously(c.entryLost);
        window.ProgramBaseUnit();
        host.AnswerUnexpectedCautiously(false);
        host.VerifyAllUsed();
        std::vector<Bytes> entries, settings;
        for (const Bytes& b : card.subRequests) {
            if (b.size() > 1 && b[1] == 0x37) entries.push_back(b);
            if (b.size() > 1 && b[1] == 0x35) settings.push_back(b);
        }
        if (c.entries > 0 && beforeFirstEntry == 0) {
            for (const Bytes& b : card.subRequests) {
                if (b.size() > 1 && b[1] == 0x37) break;
                ++beforeFirstEntry;
            }
        }
        if (!c.entryLost) {
            EXPECT_EQ(entries.size(), c.entries);
        }
        if (c.settings.empty()) {
            EXPECT_TRUE(settings.empty());
            EXPECT_EQ(Writes(0), 0u);
        } else {
            ASSERT_EQ(settings.size(), 1u);
            EXPECT_EQ(settings[0], c.settings);
            EXPECT_EQ(Writes(0), 1u);
        }
        host.ClearPrompts();
    }
}

// A planned channel converter twin has no output channel to choose anywhere: the unit is
// programmed without one.
TEST_F(UnitProgramTest, AChannelConverterTwinNeedsNoOutputChannel) {
    Plan(0, 0, 86);
    labelless_[0][0] = true;
    Open();
    EXPECT_EQ(window.OutputACombo(0).GetCount(), 0);
    host.AnswerUnexpectedCautiously(true);
    window.ProgramBaseUnit();
    for (const auto& p : host.Prompts())
        EXPECT_EQ(p.text.find("output channel"), std::string::npos) << p.text;
    EXPECT_EQ(Writes(0), 1u);
}

TEST_F(UnitProgramTest, ACardMissingAfterTheRestartKeepsItsRecord) {
    Plan(0, 0, 64);
    sim::Card& slow = Plan(0, 1, 65);
    slow.absentAfterWrite = 1;
    Card(0, 1).SetName(0, "Slow");
    Open();
    host.Expect("2. Plug-in card", IDYES);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(Card(0, 1).Type(), 65);
    EXPECT_EQ(Card(0, 1).NameText(0), "Slow");
    EXPECT_EQ(Card(0, 1).Label(0), "K05");
}

TEST_F(UnitProgramTest, OtherUnitsKeepTheirPendingSettings) {
    Plan(0, 0, 64);
    AddUnit(1, 6, 2);
    MarkUnitSettingsPending(0);
    MarkUnitSettingsPending(1);
    Open();
    window.ProgramBaseUnit();
    EXPECT_FALSE(UnitSettingsPendingFor(0));
    ASSERT_TRUE(UnitSettingsPendingFor(1));
    // Unit 2's settings go out with its next programming.
    headEnd.ClearReceived();
    EXPECT_EQ(PowerSupplyConfig(nullptr, 1, 0x51, 0), 1);
    EXPECT_FALSE(headEnd.Received().empty());
    EXPECT_FALSE(UnitSettingsPendingFor(1));
}

TEST_F(UnitProgramTest, ThePasswordGuardsTheFilterCards) {
    Plan(0, 0, 118);
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    StorePassword("abc");
    Open();
    headEnd.ClearReceived();
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_PASSWORD_PROMPT_TEXT), "Bitte Passwort eingeben:");
        d.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abd");
        d.Press(IDOK);
    });
    host.Expect("The input password is incorrect!", IDOK);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abcd");  // more is accepted
        d.Press(IDOK);
    });
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(ProjectPasswordGiven, 1);
    EXPECT_EQ(Writes(0), 1u);
    window.ProgramBaseUnit();  // asked once per run
    host.VerifyAllUsed();
}

TEST_F(UnitProgramTest, HardwareRefusalsStopBeforeTheCardIsWritten) {
    struct Case {
        const char* name;
        uint8_t unitType, type, software, hardware;
        bool ci;
        const char* text;
    };
    const Case cases[] = {
        {"CI expansion in an R-3", 0, 228, 0x30, 0x40, true, "not allowed in the base unit R-3"},
        {"channel A's stream on old software", 2, 211, 0x13, 0x40, false, "first from version"},
        {"CI hardware on an old service filter", 2, 250, 0x30, 0x30, false,
         "hardware configuration is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, c.unitType);
        sim::Card& card = Plan(0, 0, c.type, c.software);
        card.hardware = c.hardware;
        card.subCommands.ciExpansion = c.ci;
        if (c.type == 211) Card(0, 0).U8(835) = 0x20;  // channel B takes A's stream
        if (c.type == 250) CardData(0, 0).HardwareFlags() = 0x80;
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        host.AnswerUnexpectedCautiously(true);
        window.ProgramBaseUnit();
        host.AnswerUnexpectedCautiously(false);
        const std::vector<std::string> texts = host.PromptTexts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(c.text) != std::string::npos;
        }));
        EXPECT_EQ(Writes(0), 0u);
        host.ClearPrompts();
    }
}

TEST_F(UnitProgramTest, AStoppedRunIsReportedOnceAndMarksWhatItWrote) {
    // Slot 1 is written in full, then slot 2 stops the run; whatever stopped it, the person
    // hears of it once, and the records the run changed are marked.
    using sim::Fault;
    const char* const kStopped = "Not all plug-in cards could programmed";
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::vector<std::pair<const char*, int>> prompts;
        bool written;  // slot 1 was written before the stop
    };
    const Case cases[] = {
        {"card status above 128 on the record write",
         {Fault::On(0x03, 2, Fault::Status(0x90))},
         {{kStopped, IDOK}},
         true},
        {"card status above 128 while the card is checked",
         {Fault::On(0x00, 2, Fault::Status(0x91))},  // the type read (request 0xA0)
         {{kStopped, IDOK}},
         false},
        {"a retried write, then a card status above 128",
         {Fault::On(0x03, 2, Fault::NoAnswer(3)), Fault::On(0x03, 2, Fault::Status(0x90))},
         {{"Interface Error!", IDYES}, {kStopped, IDOK}},
         true},
        {"no answer to the write, not retried",
         {Fault::On(0x03, 2, Fault::NoAnswer(3))},
         {{"Interface Error!", IDNO}},
         true},
        {"a card status the person is asked about",
         {Fault::On(0x03, 2, Fault::Status(0x05))},
         {{"Communication error! (0x05)", IDNO}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, 2);
        Plan(0, 0, 211);
        Plan(0, 1, 64);
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        owner.count.clear();
        for (const Fault& f : c.faults) headEnd.Inject(f);
        for (const auto& [prompt, answer] : c.prompts) host.Expect(prompt, answer);
        window.ProgramBaseUnit();
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(Writes(0), c.written ? 1u : 0u);
        // Slot 1's parameter blocks were read in and marked by the writing.
        EXPECT_EQ(Card(0, 0).U8(1161), c.written ? 1 : 0);
        EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], c.written ? 1 : 0);
        EXPECT_FALSE(window.Busy());
        host.ClearPrompts();
    }
}

// --- the head-end ----------------------------------------------------------------------

TEST_F(UnitProgramTest, HeadEndWithoutDigitalCardsAsksNothing) {
    Plan(0, 0, 64);
    AddUnit(1, 6, 16);  // external: not on the bus
    AddUnit(2, 7, 3);
    Plan(2, 0, 65);
    Open();
    headEnd.ClearReceived();
    EXPECT_EQ(window.ProgramSystem(255), 1);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(Writes(0), 1u);
    EXPECT_EQ(Writes(0, 7), 1u);
    for (const Bytes& t : headEnd.Received()) EXPECT_NE(t[3], 6);
}

TEST_F(UnitProgramTest, TheShownUnitsSlotCountComesBackAfterTheHeadEnd) {
    Plan(0, 6, 64);
    AddUnit(1, 6, 3);  // an N8: one slot
    Plan(1, 0, 65);
    Open();
    ASSERT_EQ(window.ProgramSystem(255), 1);
    EXPECT_EQ(ShownSlotCount, 8);
    headEnd.ClearReceived();
    window.ProgramBaseUnit();
    EXPECT_EQ(Writes(6), 1u);
}

TEST_F(UnitProgramTest, HeadEndConfirmationAndNitOnly) {
    Plan(0, 0, 64);
    sim::Card& pid = Plan(0, 1, 118);
    pid.subCommands.networkInfo.tsId = {0x1234, 0, 0, 0};
    pid.subCommands.networkInfo.onId = {0x0085, 0, 0, 0};
    pid.subCommands.networkInfo.status = {0x01, 0x01, 0, 0};
    Card(0, 1).SetName(0, "Bouquet");
    CableNit(true);
    Open();
    // Cancel ends the run with nothing sent.
    headEnd.ClearReceived();
    host.ExpectDialog(IDD_PROGRAM_SYSTEM, [](Dialog& d) { d.Press(IDCANCEL); });
    EXPECT_EQ(window.ProgramSystem(255), 0);
    EXPECT_TRUE(headEnd.Received().empty());
    // NIT only: the analog card is not touched; the twin card reads its identifiers.
    host.ExpectDialog(IDD_PROGRAM_SYSTEM, [](Dialog& d) { d.Press(IDC_PS_NIT_ONLY); });
    EXPECT_EQ(window.ProgramSystem(255), 1);
    host.VerifyAllUsed();
    EXPECT_TRUE(Requests(0).empty());
    EXPECT_EQ(Writes(1), 2u);  // the preparation and the programming
    EXPECT_EQ(Card(0, 1).TransportStreamId(0), 0x1234);
    EXPECT_EQ(Card(0, 1).OriginalNetworkId(0), 0x0085);
    EXPECT_EQ(Card(0, 1).TransportStreamId(1), 0x0010);  // channel B of a PID card stores nothing
}

TEST_F(UnitProgramTest, NetworkInformationPolling) {
    struct Case {
        const char* name;
        uint8_t type, firmware;
        int noSignalPolls;
        uint8_t status;
        int polls;            // 0x42 requests
        const char* caption;  // of the question asked, or nullptr
        uint16_t tsId;        // channel A afterwards
    };
    const Case cases[] = {
        {"valid after three polls", 120, 0x30, 3, 0x01, 4, nullptr, 0x1234},
        {"no signal reported from the eighth poll", 120, 0x30, 100, 0x01, 8,
         "1. Base-unit / 2. Plug-in card / Chan. A / Chan. B", 0x0777},
        {"special software", 120, 0x30, 0, 0x10, 1, "Special software mode recognized!", 0x0777},
        {"old router firmware is not asked", 248, 0x11, 0, 0x01, 0, nullptr, 0x0777},
    };
    Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, 2);
        sim::Card& card = Plan(0, 1, c.type, c.firmware);
        auto& n = card.subCommands.networkInfo;
        n.tsId = {0x1234, 0x5678, 0, 0};
        n.onId = {0x0001, 0x0002, 0, 0};
        n.status = {c.status, c.status, 0, 0};
        n.noSignalPolls = c.noSignalPolls;
        Card(0, 1).SetName(0, "A");
        Card(0, 1).SetName(1, "B");
        Card(0, 1).SetTransportStreamId(0, 0x0777);
        CableNit(true);
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        host.ExpectDialog(IDD_PROGRAM_SYSTEM, [](Dialog& d) { d.Press(IDC_PS_PROGRAM_HEAD_END); });
        if (c.caption) host.Expect(c.caption, IDNO);
        if (c.type == 248) host.AnswerUnexpectedCautiously(true);
        window.ProgramSystem(255);
        host.AnswerUnexpectedCautiously(false);
        host.VerifyAllUsed();
        if (c.noSignalPolls == 100) {
            EXPECT_NE(host.Prompts().back().text.find("Reason: No Input-Signal!"),
                      std::string::npos);
        }
        EXPECT_EQ(n.polls, c.polls);
        EXPECT_EQ(Card(0, 1).TransportStreamId(0), c.tsId);
        // The card was first asked to read its inputs' identifiers: the NIT flags with the
        // read bit, no option, the network id.
        const auto prepared =
            std::find_if(card.subRequests.begin(), card.subRequests.end(),
                         [](const Bytes& b) { return b.size() > 1 && b[1] == 0x35; });
        ASSERT_NE(prepared, card.subRequests.end());
        EXPECT_EQ(*prepared, (Bytes{5, 0x35, 0x81, 0x00, 0x12, 0x34}));
        host.ClearPrompts();
    }
}

// The identifiers each channel of a card reads go to that channel's place in the project; a
// PID twin's channel B keeps the stream it is locked to, a single-channel card's channel B is
// not asked, and the special-software bit counts on channels A and B only.
TEST_F(UnitProgramTest, TheIdentifiersReadGoToTheirChannels) {
    struct Case {
        uint8_t type;
        uint8_t status[4];
        uint16_t tsId[4], onId[4];  // afterwards, channels A-D
    };
    const Case cases[] = {
        {120, {1, 1, 1, 1}, {0x1234, 0x5678, 0, 0}, {0x0001, 0x0002, 0, 0}},
        {118, {1, 1, 1, 1}, {0x1234, 0x0777, 0, 0}, {0x0001, 0x0777, 0, 0}},
        {150, {1, 1, 1, 1}, {0x1234, 0x5678, 0x2345, 0x3456}, {0x0001, 0x0002, 0x0003, 0x0004}},
        {150,
         {1, 1, 0x11, 0x11},
         {0x1234, 0x5678, 0x2345, 0x3456},
         {0x0001, 0x0002, 0x0003, 0x0004}},
        {110, {1, 1, 1, 1}, {0x1234, 0x0777, 0, 0}, {0x0001, 0x0777, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, 2);
        sim::Card& card = Plan(0, 1, c.type);
        auto& n = card.subCommands.networkInfo;
        n.tsId = {0x1234, 0x5678, 0x2345, 0x3456};
        n.onId = {0x0001, 0x0002, 0x0003, 0x0004};
        n.status = {c.status[0], c.status[1], c.status[2], c.status[3]};
        Card(0, 1).SetName(0, "A");
        Card(0, 1).SetName(1, "B");
        Card(0, 1).SetTransportStreamId(1, 0x0777);
        Card(0, 1).SetOriginalNetworkId(1, 0x0777);
        // A digital card beside it, so that the run asks its questions for a 110 as well.
        Plan(0, 2, 120);
        Card(0, 2).SetName(0, "E");
        CardDataArea& data = CardData(0, 1);
        data.Clear();
        data.U8(142) = 'C';
        data.U8(170) = 'D';
        data.SetU16(216, 1);
        data.SetU16(224, 1);
        CableNit(true);
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        host.ExpectDialog(IDD_PROGRAM_SYSTEM, [](Dialog& d) { d.Press(IDC_PS_PROGRAM_HEAD_END); });
        host.AnswerUnexpectedCautiously(true);
        window.ProgramSystem(255);
        host.AnswerUnexpectedCautiously(false);
        EXPECT_EQ(Card(0, 1).TransportStreamId(0), c.tsId[0]);
        EXPECT_EQ(Card(0, 1).OriginalNetworkId(0), c.onId[0]);
        EXPECT_EQ(Card(0, 1).TransportStreamId(1), c.tsId[1]);
        EXPECT_EQ(Card(0, 1).OriginalNetworkId(1), c.onId[1]);
        EXPECT_EQ(data.U16(166), c.tsId[2]);
        EXPECT_EQ(data.U16(168), c.onId[2]);
        EXPECT_EQ(data.U16(194), c.tsId[3]);
        EXPECT_EQ(data.U16(196), c.onId[3]);
        host.ClearPrompts();
    }
}

TEST_F(UnitProgramTest, AHeadEndRunThatStopsKeepsWhatItChangedMarked) {
    // Slot 1 reads its identifiers, then slot 2 stops the run: at its own polling (the person
    // answers No) or at its record write. Identifiers that changed, and records the writing
    // reached, are marked for saving.
    struct Case {
        const char* name;
        bool stopAtWrite;
        bool identifiersStored;  // the project already holds what slot 1 reads
        bool marked;
    };
    const Case cases[] = {
        {"new identifiers, stop at the next card's polling", false, false, true},
        {"identifiers as stored, stop at the next card's polling", false, true, false},
        {"new identifiers, the next card's write fails", true, false, true},
        {"identifiers as stored, the next card's write fails", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, 2);
        sim::Card& reader = Plan(0, 0, 120);
        reader.subCommands.networkInfo.tsId = {0x1234, 0x5678, 0, 0};
        reader.subCommands.networkInfo.onId = {0x0085, 0x0086, 0, 0};
        reader.subCommands.networkInfo.status = {0x01, 0x01, 0, 0};
        for (int k = 0; k < 2; ++k) {
            Card(0, 0).SetName(k, k == 0 ? "A" : "B");
            Card(0, 0).SetTransportStreamId(
                k, c.identifiersStored ? (k == 0 ? 0x1234 : 0x5678) : 0x0777);
            Card(0, 0).SetOriginalNetworkId(
                k, c.identifiersStored ? (k == 0 ? 0x0085 : 0x0086) : 0x0001);
        }
        if (c.stopAtWrite) {
            Plan(0, 1, 64);
            headEnd.Inject(sim::Fault::On(0x03, 2, sim::Fault::Status(0x90)));
        } else {
            PlanSilentReceiverThatStopsTheRun(1);
        }
        CableNit(true);
        OpenForHeadEndRun();
        owner.count.clear();
        EXPECT_EQ(window.ProgramSystem(255), 0);
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(Card(0, 0).TransportStreamId(0), 0x1234);
        EXPECT_EQ(Card(0, 0).OriginalNetworkId(0), 0x0085);
        EXPECT_EQ(Writes(0), c.stopAtWrite ? 2u : 1u);  // the preparation, the programming
        EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED] > 0, c.marked);
        host.ClearPrompts();
    }
}

TEST_F(UnitProgramTest, AHeadEndRunSwitchesOffThePidTwinItPutOnline) {
    // The twin in slot 1 goes online to read its identifiers. However the run ends, it goes
    // offline once: a stop before the status read switches it off there. A run that did not
    // switch it online sends it nothing until that status read.
    enum class Stop { kNone, kPollQuestion, kNextCardsWrite, kOwnWrite };
    struct Case {
        const char* name;
        bool nit;
        Stop stop;
        Bytes modes;
    };
    const Case cases[] = {
        {"the whole run", true, Stop::kNone, {1, 0}},
        {"No at the next card's polling", true, Stop::kPollQuestion, {1, 0}},
        {"the next card's record write fails", true, Stop::kNextCardsWrite, {1, 0}},
        {"the twin's own record write fails", true, Stop::kOwnWrite, {1, 0}},
        {"no network information, the next card's write fails", false, Stop::kNextCardsWrite, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        AddUnit(0, 5, 2);
        sim::Card& pid = Plan(0, 0, 118);
        pid.subCommands.networkInfo.tsId = {0x1234, 0, 0, 0};
        pid.subCommands.networkInfo.onId = {0x0085, 0, 0, 0};
        pid.subCommands.networkInfo.status = {0x01, 0x01, 0, 0};
        Card(0, 0).SetName(0, "Bouquet");
        if (c.stop == Stop::kPollQuestion) {
            PlanSilentReceiverThatStopsTheRun(1);
        } else {
            Plan(0, 1, 64);
        }
        if (c.stop == Stop::kNextCardsWrite)
            headEnd.Inject(sim::Fault::On(0x03, 2, sim::Fault::Status(0x90)));
        // The preparation's write goes through, the programming's fails.
        if (c.stop == Stop::kOwnWrite)
            headEnd.Inject(sim::Fault::On(0x03, 1, sim::Fault::After(1, sim::Fault::Status(0x90))));
        CableNit(c.nit);
        CardOnlineModeState = {};
        OpenForHeadEndRun();
        EXPECT_EQ(window.ProgramSystem(255), c.stop == Stop::kNone ? 1 : 0);
        host.VerifyAllUsed();
        EXPECT_EQ(pid.subCommands.onlineModes, c.modes);
        EXPECT_EQ(CardOnlineModeState.mode, 0);
        host.ClearPrompts();
    }
}

// The bus goes dead (a cable pulled) while the second unit is written, and the person answers
// No to "Retry?": the run stops there. The cards it put online are switched off as far as the
// bus still answers, without asking again for each of them.
TEST_F(UnitProgramTest, AStopOnADeadBusAsksOnce) {
    for (int u = 0; u < 2; ++u) {
        AddUnit(u, static_cast<uint8_t>(10 + u), 2);
        for (int s = 0; s < kSlotCount; ++s) Card(u, s).Clear();
        for (int s = 0; s < 3; ++s) {
            sim::Card& c = Plan(u, s, s < 2 ? 118 : 248, 0x20);
            c.subCommands.networkInfo.tsId = {0x1234, 0, 0, 0};
            c.subCommands.networkInfo.onId = {0x0085, 0, 0, 0};
            c.subCommands.networkInfo.status = {0x01, 0x01, 0, 0};
            Card(u, s).SetName(0, "A");
        }
    }
    CableNit(true);
    CardOnlineModeState = {};
    OpenForHeadEndRun();
    // From the programming's record write of the second unit's first card on, nothing answers.
    headEnd.Inject(sim::Fault::On(0x03, 1, sim::Fault::After(3, sim::Fault::Unheard(1))));
    headEnd.Inject(sim::Fault::Unheard(100000));
    host.Expect("Interface Error!", IDNO);
    host.Expect("Not all plug-in cards could programmed", IDOK);
    window.OnProgramSystem();
    host.VerifyAllUsed();
    EXPECT_EQ(std::count_if(host.Prompts().begin(), host.Prompts().end(),
                            [](const auto& p) { return p.caption == "Interface Error!"; }),
              1);
}

TEST_F(UnitProgramTest, AHeadEndRunOnAUnitWithFewerSlotsThanPlannedSaysItWasNotComplete) {
    // Unit 2 is planned as an R-6; the device at its address is an R-3 Serie with five slots.
    // A card planned in slot 7 cannot be programmed there, and the run must not pass for
    // complete.
    for (bool cardBeyond : {true, false}) {
        SCOPED_TRACE(cardBeyond ? "a card planned in slot 7" : "nothing beyond slot 5");
        headEnd = sim::HeadEnd();
        for (int unit = 0; unit < 2; ++unit)
            for (int slot = 0; slot < kSlotCount; ++slot) Card(unit, slot).Clear();
        AddUnit(0, 5, 2);
        Plan(0, 0, 64);
        Settings().SetUnitCount(2);
        Settings().UnitBusAddress(1) = 6;
        Unit(1).UnitType() = 2;
        headEnd.AddBaseUnit(6, 0);
        PlaceCard(1, 0, 65);
        if (cardBeyond) Card(1, 6).Type() = 64;
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        for (int unit = 0; unit < 2; ++unit)
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (Card(unit, slot).Type() >= 2) Card(unit, slot).SetLabel(0, "K05");
        EXPECT_EQ(window.ProgramSystem(255), cardBeyond ? 0 : 1);
        EXPECT_EQ(Writes(0, 5), 1u);
        EXPECT_EQ(Writes(0, 6), 1u);
        host.ClearPrompts();
    }
}

TEST_F(UnitProgramTest, ProgramUnitAfterAnIncompatibleDeviceProgramsTheRightOne) {
    // Another device at the unit's address first (wrong cable); then the planned R-6.
    Plan(0, 0, 64);
    Plan(0, 1, 64);
    Open();
    sim::BaseUnit& unit = *headEnd.UnitAt(5);
    unit.deviceType = 0x6002;
    host.Expect("The connected device is incompatible!", IDOK);
    window.ProgramBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(Writes(0), 0u);

    unit.deviceType = 0x6005;
    headEnd.ClearReceived();
    host.ClearPrompts();
    window.ProgramBaseUnit();
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(Writes(0), 1u);
    EXPECT_EQ(Writes(1), 1u);
}

TEST_F(UnitProgramTest, BusyInputsAreWaitedFor) {
    // Each input's on bit is bit 0 of its own 16-bit word from +78.
    for (int input : {0, 3}) {
        SCOPED_TRACE(input);
        sim::Card& quad = Plan(0, 0, 192);
        CardData(0, 0).SetU16(78 + 2 * input, 1);
        quad.busyStatusReads = 3;
        if (!window.HasHandle()) Open();
        Card(0, 0).SetLabel(0, "K05");
        headEnd.ClearReceived();
        host.AnswerUnexpectedCautiously(true);
        window.ProgramBaseUnit();
        const std::vector<int> r = Requests(0);
        EXPECT_EQ(std::count(r.begin(), r.end(), 0xE8), 4);  // the read and three waits
        CardData(0, 0).SetU16(78 + 2 * input, 0);
    }
}

TEST_F(UnitProgramTest, ProgramAUnitThroughAPseudoTerminal) {
    Plan(0, 0, 64);
    Plan(0, 1, 118);
    Open();
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    window.ProgramBaseUnit();
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(SimCard(1).subCommands.onlineModes, (Bytes{1, 0}));
    EXPECT_EQ(Project().cardStatus[0].ValidMark(1, 0), 1);
}

}  // namespace

// After programming, the head-end run reads the status of the same cards as the unit run,
// the analog and A/V twins included: their lamps would show the installed sub-code and an old
// status.
TEST_F(UnitProgramTest, TheHeadEndRunReadsTheTwinsStatusLikeTheUnitRun) {
    for (uint8_t type : {85, 91}) {
        SCOPED_TRACE(int{type});
        Plan(0, 0, type);
        Open();
        headEnd.ClearReceived();
        window.ProgramBaseUnit();
        host.Pump();
        const std::vector<int> unitRun = Requests(0);
        headEnd.ClearReceived();
        EXPECT_EQ(window.ProgramSystem(255), 1);
        const std::vector<int> headEndRun = Requests(0);
        const auto statusReads = [](const std::vector<int>& v) {
            return std::count(v.begin(), v.end(), 0xE6);
        };
        EXPECT_GT(statusReads(unitRun), 0);
        EXPECT_EQ(statusReads(headEndRun), statusReads(unitRun));
        window.DestroyWindow();
    }
}

}  // namespace koprana

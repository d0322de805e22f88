/*
 * Drives the splitter configuration dialog from opening to closing and checks the project records
 * it stores, the telegrams it exchanges with a simulated head end and the prompts it raises. A
 * test first fills the global project and settings and, where the bus matters, adds a simulated
 * device. It queues the prompts it expects and then calls Run, whose callback works the controls
 * while the dialog is modal. After Run returns, the records, the received telegrams and the
 * modification count show what was stored or sent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comm/CommFixture.h"
#include "resources/SplitterTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/N455_KonfigurationDlg.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;
using Dlg = N455_KonfigurationDlg;

// Two splitters in the project (bus addresses 31 and 32, the first on the simulated bus) and
// the databases Astra19, SatA2 and Thor in the program's database folder.
class SplitterConfigTest : public CommTest {
protected:
    void SetUp() override {
        SetMainFrameWindow(&frame);
        for (const char* name : {"Astra19.sat", "SatA2.sat", "Thor.sat"}) Touch(name);
        Settings().SplitterCount() = 2;
        Splitter(0).U8(SplitterRecord::kBusAddress) = 31;
        Splitter(1).U8(SplitterRecord::kBusAddress) = 32;
        // Thresholds count in steps of 0,05 A, so 20 x 0,05 gives 1,00 A. Only the first splitter
        // gets this value.
        for (int input = 0; input < 2; ++input)
            Splitter(0).Setting(input, SplitterRecord::kHigherThreshold) = 20;  // 1,00 A
    }
    // The frame is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed. ProbeMode has to be back at 0 whatever the test did.
    void TearDown() override {
        SetMainFrameWindow(nullptr);
        EXPECT_EQ(ProbeMode, 0);
    }
    // Opening the stream already creates the file. It stays empty because the tests depend only on
    // the file names.
    void Touch(const std::string& name) {
        fs::create_directories(fs::path(ProgramDir) / "Satelliten");
        std::ofstream(fs::path(ProgramDir) / "Satelliten" / name) << "";
    }
    static SplitterRecord& Splitter(int i) { return Project().splitters[i]; }
    // The name lies in a fixed-width field of the input entry, so the width is passed along with
    // the position.
    static std::string Name(int splitter, int input) {
        return GetText(Splitter(splitter).InputEntry(input) + SatInputEntry::kName,
                       SatInputEntry::kNameWidth);
    }
    static void SetName(int splitter, int input, const char* name) {
        PutText(Splitter(splitter).InputEntry(input) + SatInputEntry::kName,
                SatInputEntry::kNameWidth, name);
    }
    // The address must match the one SetUp gives the first record. Through the returned reference
    // a test sets the device's answers before Run and looks at what was written to it afterwards.
    sim::Splitter& OnBus() { return headEnd.AddSplitter(31); }
    // Runs the dialog; `drive` works it and must end it.
    void Run(std::function<void(Dlg&)> drive) {
        // The handler is registered before DoModal, which returns only after `drive` has ended the
        // dialog. The cast holds because the dialog opened below is a Dlg.
        host.ExpectDialog(IDD_SPLITTER_CONFIG, [&](Dialog& d) { drive(static_cast<Dlg&>(d)); });
        Dlg dlg;
        dlg.DoModal(&frame);
        // Pumping comes before the check for unused expectations and before a test reads the
        // modification count, so that messages still waiting are handled first.
        host.Pump();
        host.VerifyAllUsed();
    }
    static ComboBox& Combo(Dialog& d, int id) { return d.Ctrl<ComboBox>(id); }
    // No selection is index -1, which has no list text; it is reported as an empty string.
    static std::string Selected(Dialog& d, int id) {
        ComboBox& c = Combo(d, id);
        return c.GetCurSel() < 0 ? "" : c.GetLBText(c.GetCurSel());
    }
    static bool Enabled(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    // Byte 4 of a telegram is its command. The result keeps the order of arrival, so tests can
    // compare whole sequences.
    std::vector<int> Commands() const {
        std::vector<int> c;
        for (const Bytes& t : headEnd.Received()) c.push_back(t[4]);
        return c;
    }
    int Modified() { return frame.count[WM_PROJECT_MODIFIED]; }

    WindowOwner frame;
};

TEST_F(SplitterConfigTest, OpeningListsTheSplittersAndShowsTheFirst) {
    // With the bus controller set to 1 the title carries the bus address; the second run sets 0
    // and expects the title without it.
    Settings().SetI32(ProjectSettings::kBusController, 1);
    SetName(0, 0, "astra19");  // the name picks its database whatever the letter case
    SetName(0, 1, "SatA");     // only the beginning of another database's name: none
    Splitter(0).InputEntry(1)[SatInputEntry::kBandLetter] = 'x';
    Splitter(0).U8(SplitterRecord::kFlags) = 0x04;
    Run([&](Dlg& d) {
        ComboBox& list = Combo(d, IDC_SPL_SPLITTER);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetLBText(0), "1. N4xx - bus address: 31");
        EXPECT_EQ(list.GetLBText(1), "2. N4xx - bus address: 32");
        EXPECT_EQ(d.GetWindowText(), "1. SAT IF Splitter ( Bus address: 31 )");
        EXPECT_EQ(Selected(d, IDC_SPL_INPUTS), "2");
        ComboBox& satellites = Combo(d, IDC_SPL_X_SATELLITE);
        EXPECT_EQ(satellites.GetCount(), 4);  // "open" and the three databases
        EXPECT_EQ(Selected(d, IDC_SPL_X_SATELLITE), "Astra19");
        EXPECT_EQ(Combo(d, IDC_SPL_Y_SATELLITE).GetCurSel(), -1);
        EXPECT_EQ(Selected(d, IDC_SPL_Y_BAND), "horizontal / Low");
        // The unknown letter 'x' is replaced in the record while the dialog is still open, without
        // any OK.
        EXPECT_EQ(Splitter(0).InputEntry(1)[SatInputEntry::kBandLetter], 'h');
        // Steps of 0.5 dB from 0 to 32 make 33 items, and the last is 32 x 0.5 = 16.0 dB.
        EXPECT_EQ(Combo(d, IDC_SPL_X_ATTENUATOR).GetCount(), 33);
        EXPECT_EQ(Combo(d, IDC_SPL_X_ATTENUATOR).GetLBText(32), "16.0 dB");
        EXPECT_EQ(Combo(d, IDC_SPL_X_LOWER).GetLBText(28), "1,40 A");
        // The higher threshold starts at 2 steps, so item 0 is 0,10 A and the stored 20 is item
        // 18. The lower one starts at 0, so its item 28 is 28 x 0,05 = 1,40 A.
        EXPECT_EQ(Combo(d, IDC_SPL_X_HIGHER).GetLBText(0), "0,10 A");
        EXPECT_EQ(Selected(d, IDC_SPL_X_HIGHER), "1,00 A");
        d.EndDialog(IDCANCEL);
    });

    // An empty stored name is "open"; a new project's thresholds and values outside the
    // lists show the first item.
    SetName(0, 0, "");
    // Each value lies just or well outside its list: the higher threshold begins at 2, the
    // attenuator ends at 32 and the lower threshold ends at 28.
    Splitter(0).Setting(0, SplitterRecord::kHigherThreshold) = 0;
    Splitter(0).Setting(0, SplitterRecord::kAttenuator) = 40;
    Splitter(0).Setting(0, SplitterRecord::kLowerThreshold) = 29;
    Settings().SetI32(ProjectSettings::kBusController, 0);
    Run([&](Dlg& d) {
        EXPECT_EQ(d.GetWindowText(), "1. SAT IF Splitter");
        EXPECT_EQ(Selected(d, IDC_SPL_X_SATELLITE), "open");
        EXPECT_EQ(Selected(d, IDC_SPL_X_HIGHER), "0,10 A");
        EXPECT_EQ(Selected(d, IDC_SPL_X_ATTENUATOR), "0.0 dB");
        EXPECT_EQ(Selected(d, IDC_SPL_X_LOWER), "0,00 A");
        d.OnOK();
    });
    // OK stores what the lists show, not what was there before: 0 becomes 2, the first higher
    // threshold, while 40 and 29 become 0.
    EXPECT_EQ(Splitter(0).Setting(0, SplitterRecord::kHigherThreshold), 2);
    EXPECT_EQ(Splitter(0).Setting(0, SplitterRecord::kAttenuator), 0);
    EXPECT_EQ(Splitter(0).Setting(0, SplitterRecord::kLowerThreshold), 0);
    EXPECT_EQ(Name(0, 1), "");  // no selection stores an empty name
}

TEST_F(SplitterConfigTest, WithoutSplittersOrDatabasesNothingCanBeAddressed) {
    // The count alone decides what is listed; the two records filled by SetUp are still there.
    Settings().SplitterCount() = 0;
    fs::remove_all(fs::path(ProgramDir) / "Satelliten");
    host.Expect("File Error!", IDOK);
    Run([&](Dlg& d) {
        EXPECT_EQ(Combo(d, IDC_SPL_SPLITTER).GetCount(), 0);
        // Without databases only "open" is left in the list.
        EXPECT_EQ(Combo(d, IDC_SPL_X_SATELLITE).GetCount(), 1);
        EXPECT_FALSE(Enabled(d, IDC_SPL_PROGRAM));
        EXPECT_FALSE(Enabled(d, IDC_SPL_READ));
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(host.PromptTexts().back().find("No satellite databases found!") !=
                std::string::npos);
}

TEST_F(SplitterConfigTest, ListEndsAreStoredAsTheirValues) {
    struct Case {
        int id, item;
        int input;
        size_t field;
        uint8_t stored;
    };
    const Case cases[] = {
        {IDC_SPL_X_ATTENUATOR, 0, 0, SplitterRecord::kAttenuator, 0},
        {IDC_SPL_X_ATTENUATOR, 32, 0, SplitterRecord::kAttenuator, 32},
        {IDC_SPL_Y_LOWER, 0, 1, SplitterRecord::kLowerThreshold, 0},
        {IDC_SPL_Y_LOWER, 28, 1, SplitterRecord::kLowerThreshold, 28},
        {IDC_SPL_X_HIGHER, 0, 0, SplitterRecord::kHigherThreshold, 2},
        {IDC_SPL_Y_HIGHER, 28, 1, SplitterRecord::kHigherThreshold, 30},
    };
    // The records are not reset between cases, so a case checks only the field it changed. Items
    // stay below 100, so the last two digits of the trace number are the item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.item);
        Run([&](Dlg& d) {
            // The selection is set directly instead of through UserSelect, so the value has to be
            // taken from the list when OK stores it. Higher thresholds are stored as item + 2, for
            // example 28 as 30.
            Combo(d, c.id).SetCurSel(c.item);
            d.OnOK();
        });
        EXPECT_EQ(Splitter(0).Setting(c.input, c.field), c.stored);
    }
}

TEST_F(SplitterConfigTest, InputCountChangesOnlyItsBitAndAChangeOfSplitterStoresTheShownOne) {
    Splitter(0).U8(SplitterRecord::kFlags) = 0x31;
    Splitter(1).U8(SplitterRecord::kFlags) = 0x30;
    SetName(1, 0, "Thor");
    Run([&](Dlg& d) {
        // Item 1 means two inputs and sets bit 0x04, so 0x31 becomes 0x35 and the other bits
        // survive.
        Combo(d, IDC_SPL_INPUTS).UserSelect(1);
        Combo(d, IDC_SPL_X_SATELLITE).UserSelect(1);
        // The text is read back from the list, so the test does not depend on the order of the
        // databases.
        const std::string picked = Selected(d, IDC_SPL_X_SATELLITE);
        Combo(d, IDC_SPL_SPLITTER).UserSelect(1);
        EXPECT_EQ(d.Shown(), 1);
        EXPECT_EQ(Splitter(0).U8(SplitterRecord::kFlags), 0x35);
        EXPECT_EQ(Name(0, 0), picked);
        EXPECT_EQ(Selected(d, IDC_SPL_X_SATELLITE), "Thor");
        EXPECT_EQ(Selected(d, IDC_SPL_INPUTS), "1");
        // "1" clears only the bit of the second input.
        Combo(d, IDC_SPL_SPLITTER).UserSelect(0);
        EXPECT_EQ(Splitter(1).U8(SplitterRecord::kFlags), 0x30);
        d.OnCancel();  // the shown splitter is not stored
    });
    // Cancelling does not take back what a change of splitter has stored. One message is expected
    // although the selection changed twice.
    EXPECT_EQ(Modified(), 1);  // the first splitter was stored by the change
    EXPECT_EQ(Name(1, 0), "Thor");
}

TEST_F(SplitterConfigTest, EnablingFollowsMonitoringAndTheInputCount) {
    Splitter(0).Setting(0, SplitterRecord::kMonitoring) = 1;
    Run([&](Dlg& d) {
        // Enabling is checked only after some time has run, here and after the clicks below.
        host.RunFor(100);
        EXPECT_TRUE(Enabled(d, IDC_SPL_X_LOWER));
        EXPECT_FALSE(Enabled(d, IDC_SPL_Y_ATTENUATOR));
        EXPECT_FALSE(Enabled(d, IDC_SPL_Y_MONITORING));
        EXPECT_TRUE(Enabled(d, IDC_SPL_Y_SATELLITE));  // the Y lists stay usable
        EXPECT_TRUE(Enabled(d, IDC_SPL_Y_BAND));
        // A second input frees the Y equaliser, but the Y thresholds also need Y monitoring, which
        // is still off. The click on X monitoring turns it off and so disables the X thresholds.
        Combo(d, IDC_SPL_INPUTS).UserSelect(1);
        d.Ctrl<CheckBox>(IDC_SPL_X_MONITORING).UserClick();
        host.RunFor(50);
        EXPECT_FALSE(Enabled(d, IDC_SPL_X_HIGHER));
        EXPECT_TRUE(Enabled(d, IDC_SPL_Y_EQUALISER));
        EXPECT_FALSE(Enabled(d, IDC_SPL_Y_LOWER));
        d.Ctrl<CheckBox>(IDC_SPL_Y_MONITORING).UserClick();
        host.RunFor(50);
        EXPECT_TRUE(Enabled(d, IDC_SPL_Y_HIGHER));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(SplitterConfigTest, ProgramSendsTheInputsAndSettingsAndShowsCurrentsAndVersion) {
    sim::Splitter& device = OnBus();
    device.flags = 0x04;
    // Measured currents count in 0,01 A, so 45 is 0,45 A and 105 is 1,05 A. The greatest current
    // uses the 0,05 A steps of the thresholds.
    device.xCurrent = 45;
    device.yCurrent = 105;
    device.greatestCurrent = 24;  // 1,20 A
    SetName(0, 0, "Astra19");
    SetName(0, 1, "Thor");
    Splitter(0).InputEntry(1)[SatInputEntry::kBandLetter] = 'V';
    Splitter(0).U8(SplitterRecord::kFlags) = 0x04;
    Splitter(0).Setting(0, SplitterRecord::kAttenuator) = 7;
    Splitter(0).Setting(1, SplitterRecord::kMonitoring) = 1;
    Splitter(0).U8(7) = 0xA5;  // reserved bytes go out as they are
    Splitter(0).U8(15) = 0x5A;
    Run([&](Dlg& d) {
        d.ProgramSplitter();
        EXPECT_EQ(d.GetDlgItemText(IDC_SPL_VERSION), "Version: 01.05");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPL_X_CURRENT), "0,45 A");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPL_Y_CURRENT), "1,05 A");
        EXPECT_EQ(d.Ctrl<ProgressBar>(IDC_SPL_PROGRESS).GetPos(), 0);
        d.OnOK();
    });
    // Both inputs go out with 0x51 before the checks that follow 0xF0 and 0xF4; the settings come
    // last with 0x03. OK adds no telegram of its own.
    EXPECT_EQ(Commands(), (std::vector<int>{0x40, 0x42, 0x51, 0x51, 0xF0, 0xF4, 0x03}));
    const auto& sent = headEnd.Received();
    // Byte 6 of a 0x51 telegram is the index of the input.
    EXPECT_EQ(sent[2][6], 0);
    EXPECT_EQ(sent[3][6], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(device.inputs[1].data())), "Thor");
    EXPECT_EQ(device.inputs[1][15], 'V');
    // The settings block is record bytes 2 to 15, 14 bytes in all. Record byte 7 therefore arrives
    // as settings[5] and byte 15 as settings[13].
    EXPECT_EQ(Bytes(device.settings.begin(), device.settings.end()),
              Bytes(Splitter(0).Bytes() + 2, Splitter(0).Bytes() + 16));
    EXPECT_EQ(device.settings[0], 7);
    EXPECT_EQ(device.settings[5], 0xA5);
    EXPECT_EQ(device.settings[13], 0x5A);
    EXPECT_EQ(IdentifiedDeviceType, 0x7001);
}

// `sent` tells where programming stopped in the sequence 0x40, 0x42, 0x51, 0x51, 0xF0, 0xF4, 0x03.
// A wrong device type ends it after 1 telegram, a missing module after 5 and a threshold that is
// too high after 6; 7 means the settings were written.
TEST_F(SplitterConfigTest, ProgramChecksStopBeforeTheSettingsAreWritten) {
    struct Case {
        const char* what;
        uint16_t deviceType;
        uint8_t deviceFlags, recordFlags;
        uint8_t xMonitoring, yMonitoring, xHigher, yHigher, greatest;
        const char* message;  // nullptr: programmed
        size_t sent;
    };
    // With a greatest value of 24 steps, 25 is refused and 24 is still accepted. A Y threshold of
    // 30 is ignored while the record has one input, even with Y monitoring on, but refused once
    // the record has two.
    const Case cases[] = {
        {"another device", 0x6004, 4, 4, 0, 0, 2, 2, 30, "not compatibel", 1},
        {"one module fitted", 0x7001, 0, 4, 0, 0, 2, 2, 30, "only one SAT-Module", 5},
        {"X above the greatest", 0x7001, 4, 0, 1, 0, 25, 2, 24, "max. remote current is 1,20 A", 6},
        {"X at the greatest", 0x7001, 4, 0, 1, 0, 24, 2, 24, nullptr, 7},
        {"stale Y threshold, X only", 0x7001, 4, 0, 1, 1, 10, 30, 24, nullptr, 7},
        {"Y monitored with two inputs", 0x7001, 4, 4, 0, 1, 2, 30, 24, "Configuration error", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Splitter& device = OnBus();
        device.deviceType = c.deviceType;
        device.flags = c.deviceFlags;
        device.greatestCurrent = c.greatest;
        SplitterRecord& r = Splitter(0);
        r.U8(SplitterRecord::kFlags) = c.recordFlags;
        r.Setting(0, SplitterRecord::kMonitoring) = c.xMonitoring;
        r.Setting(1, SplitterRecord::kMonitoring) = c.yMonitoring;
        r.Setting(0, SplitterRecord::kHigherThreshold) = c.xHigher;
        r.Setting(1, SplitterRecord::kHigherThreshold) = c.yHigher;
        if (c.message) host.Expect(c.message, IDOK);
        // Telegrams of the previous case would otherwise be counted again.
        headEnd.ClearReceived();
        Run([&](Dlg& d) {
            d.ProgramSplitter();
            EXPECT_EQ(d.Ctrl<ProgressBar>(IDC_SPL_PROGRESS).GetPos(), 0);
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(headEnd.Received().size(), c.sent);
        // 0x03 is the last command exactly when no message was expected, so a refused
        // configuration never reaches the device's settings.
        EXPECT_EQ(Commands().back() == 0x03, c.message == nullptr);
    }
}

TEST_F(SplitterConfigTest, AnAddressOutsideTheSplittersRangeIsRefusedBeforeAnyRequest) {
    OnBus();
    for (uint8_t address : {0, 30, 51}) {
        Splitter(0).U8(SplitterRecord::kBusAddress) = address;
        // One prompt belongs to ProgramSplitter and one to ReadSplitter, so two are queued for
        // each address.
        host.Expect("Invalid bus address!", IDOK);
        host.Expect("Invalid bus address!", IDOK);
        Run([&](Dlg& d) {
            d.ProgramSplitter();
            d.ReadSplitter();
            d.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(host.PromptTexts().back().find("1. SAT IF Splitter is invalid!") !=
                    std::string::npos);
    }
    EXPECT_TRUE(headEnd.Received().empty());
}

TEST_F(SplitterConfigTest, ReadFillsTheInputsTheModulesAndTheSettings) {
    sim::Splitter& device = OnBus();
    device.flags = 0x01;  // one module
    std::memcpy(device.inputs[0].data(), "Thor", 4);
    device.inputs[0][15] = 'H';
    std::memcpy(device.inputs[0].data() + 16, "10600", 5);
    // The values rise from 3, so a block copied with an offset would not compare equal.
    for (size_t i = 0; i < device.settings.size(); ++i) device.settings[i] = uint8_t(i + 3);
    device.xCurrent = 7;
    Splitter(0).U8(SplitterRecord::kFlags) = 0x04;
    Run([&](Dlg& d) {
        d.ReadSplitter();
        EXPECT_EQ(Selected(d, IDC_SPL_INPUTS), "1");
        EXPECT_EQ(Selected(d, IDC_SPL_X_SATELLITE), "Thor");
        // The case of the letter selects the band: 'H' is horizontal / High, while 'h' is
        // horizontal / Low.
        EXPECT_EQ(Selected(d, IDC_SPL_X_BAND), "horizontal / High");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPL_X_CURRENT), "0,07 A");
        EXPECT_EQ(d.Ctrl<ProgressBar>(IDC_SPL_PROGRESS).GetPos(), 0);
        d.OnCancel();  // what was read stays in the project
    });
    // Both inputs are read with 0x50 although only one module is fitted; the modules follow with
    // 0xF0 and the settings with 0x00.
    EXPECT_EQ(Commands(), (std::vector<int>{0x40, 0x42, 0xF4, 0x50, 0x50, 0xF0, 0x00}));
    // The flags come from the device, so the 0x04 set before is gone and the dialog shows one
    // input.
    EXPECT_EQ(Splitter(0).U8(SplitterRecord::kFlags), 0x01);
    EXPECT_EQ(Name(0, 0), "Thor");
    EXPECT_EQ(GetText(Splitter(0).InputEntry(0) + SatInputEntry::kLncFrequency, 5), "10600");
    EXPECT_EQ(Bytes(Splitter(0).Bytes() + 2, Splitter(0).Bytes() + 16),
              Bytes(device.settings.begin(), device.settings.end()));
    EXPECT_EQ(Modified(), 1);
}

// Calls DeviceRequest directly, without the dialog. Lengths 0 to 13 must give kInvalidAnswer and
// leave the buffer alone; 14, the full settings block, is accepted.
TEST_F(SplitterConfigTest, AShortSettingsAnswerIsInvalidDataAndLeavesTheRecord) {
    OnBus();
    host.AnswerUnexpectedCautiously(true);
    for (size_t length = 0; length <= 14; ++length) {
        SCOPED_TRACE(length);
        // The same answer is queued three times, so a repeated request would meet it again.
        // ClearFaults later drops what is left, or it would answer the next length.
        for (int i = 0; i < 3; ++i)
            headEnd.Inject(sim::Fault::Raw(sim::HeadEnd::Frame(31, 0x00, 0, Bytes(length, 9))));
        uint8_t data[N455_KonfigurationDlg::kBufferSize];
        // The answer consists of 9s, so a first byte still at 0x5A shows that nothing was copied
        // into the buffer.
        std::memset(data, 0x5A, sizeof data);
        const int r = DeviceRequest(0, data, nullptr, 0xB1, 0, 31);
        headEnd.ClearFaults();
        EXPECT_EQ(r, length < 14 ? result::kInvalidAnswer : result::kOk);
        EXPECT_EQ(data[0], length < 14 ? 0x5A : 9);
    }
}

TEST_F(SplitterConfigTest, ProgramRunsAcrossAPseudoTerminal) {
    sim::Splitter& device = OnBus();
    // GTEST_SKIP returns from the function it stands in, so it has to be in the test body and not
    // in a helper.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    SetName(0, 0, "Astra19");
    Splitter(0).Setting(0, SplitterRecord::kAttenuator) = 12;
    Run([&](Dlg& d) {
        d.ProgramSplitter();
        d.OnOK();
    });
    // Name and attenuation are read from the device itself, which shows that both the input and
    // the settings telegrams arrived over the terminal.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(device.inputs[0].data())), "Astra19");
    EXPECT_EQ(device.settings[0], 12);
}

}  // namespace
}  // namespace koprana

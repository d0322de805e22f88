/*
 * Shows and edits the settings of the project's SAT IF splitters, one record at a time, and
 * exchanges them with the device on the bus. ShowSplitter and StoreSplitter carry values between
 * the controls and the project record at index shown_, so storing has to come before that index
 * changes. ProgramSplitter and ReadSplitter run a fixed chain of requests through Request, which
 * share the one buffer_ for what is sent and what is answered. Enabling of the controls is left to
 * a short timer. On closing, the project's records are compared with the copies taken at the start
 * to decide whether the project counts as modified.
 */
#include "units/N455_KonfigurationDlg.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "comm/DeviceRequest.h"
#include "platform/Files.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/Windows1252.h"
#include "resources/SplitterTemplates.h"
#include "satdb/SatDatabaseFile.h"
#include "satdb/SatProgramDlgBase.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/R_SystemDlg.h"
#include "units/SatInputRows.h"

namespace koprana {

namespace {

// Compared with the first two answer bytes of request 0x40, higher byte first: 0x70, 0x01.
constexpr uint16_t kSplitterType = 0x7001;
// The item index times the step gives the value: attenuation 0.0 to 16.0 dB in 0.5 dB, lower
// threshold 0,00 to 1,40 A in 0,05 A. The higher threshold is stored two steps above its index, so
// its list runs from 0,10 A (stored 2) to 1,50 A (stored 30).
constexpr int kAttenuatorItems = 33, kThresholdItems = 29, kHigherOffset = 2;
constexpr const char* kOpen = "open";

// The control ids of one splitter input. The index into kInputs is also the input number of the
// record: 0 for X, 1 for Y.
struct InputIds {
    int satellite, band, attenuator, equaliser, monitoring, lower, higher, current;
};
constexpr InputIds kInputs[2] = {
    {IDC_SPL_X_SATELLITE, IDC_SPL_X_BAND, IDC_SPL_X_ATTENUATOR, IDC_SPL_X_EQUALISER,
     IDC_SPL_X_MONITORING, IDC_SPL_X_LOWER, IDC_SPL_X_HIGHER, IDC_SPL_X_CURRENT},
    {IDC_SPL_Y_SATELLITE, IDC_SPL_Y_BAND, IDC_SPL_Y_ATTENUATOR, IDC_SPL_Y_EQUALISER,
     IDC_SPL_Y_MONITORING, IDC_SPL_Y_LOWER, IDC_SPL_Y_HIGHER, IDC_SPL_Y_CURRENT},
};

// Hundredths of an ampere as "0,45 A".
std::string Amperes(int hundredths) {
    char text[32];
    // Two digits after the comma keep small values readable: 5 gives "0,05 A", 140 gives "1,40 A".
    std::snprintf(text, sizeof text, "%.1d,%.2d A", hundredths / 100, hundredths % 100);
    return text;
}

// The local satellite databases a splitter input can name: files "*.sat" of the program's
// own database folder whose name has 4 to 19 characters and whose part before the first
// '.' has 2 to 15.
std::vector<std::string> LocalDatabaseNames() {
    std::vector<std::string> names;
    for (const std::string& file : ListDirectory(SatFolder(false), "*.sat")) {
        // The length limits count Windows-1252 bytes, one for each character; in UTF-8 an umlaut
        // would count twice.
        const std::string name = Utf8ToCp1252(file);
        if (name.size() < 4 || name.size() > 19) continue;
        // The stem ends at the first dot, not at the extension: "ab.cd.sat" gives "ab", while
        // "a.bc.sat" is dropped because its stem has one character.
        const std::string stem = name.substr(0, name.find('.'));
        if (stem.size() >= 2 && stem.size() <= 15) names.push_back(stem);
    }
    return names;
}

// A list index of a stored value, or the first item when the value lies outside the list.
int ListIndex(int value, int items) {
    // With 33 items a stored 40 gives 0. The higher threshold passes its value less the offset, so
    // a stored 1 arrives as -1 and gives 0 too.
    return value >= 0 && value < items ? value : 0;
}

bool IsBandLetter(char letter) {
    return letter == 'h' || letter == 'H' || letter == 'v' || letter == 'V';
}

// A record as the dialog shows it: a band letter it does not know shows as 'h', an empty
// satellite name as "open". Opening and closing the dialog on such a record is no change.
SplitterRecord AsShown(SplitterRecord record) {
    // Works on the by-value copy, so neither the project nor the opening copies change when they
    // are compared.
    for (int input = 0; input < 2; ++input) {
        uint8_t* entry = record.InputEntry(input);
        if (!IsBandLetter(static_cast<char>(entry[SatInputEntry::kBandLetter])))
            entry[SatInputEntry::kBandLetter] = 'h';
        if (GetText(entry + SatInputEntry::kName, SatInputEntry::kNameWidth).empty())
            PutText(entry + SatInputEntry::kName, SatInputEntry::kNameWidth, kOpen);
    }
    return record;
}

}  // namespace

// The handlers of the input count and the two monitoring boxes only start the timer; the enabling
// itself is done in OnTimer.
N455_KonfigurationDlg::N455_KonfigurationDlg() : Dialog(kSplitterConfigTemplate) {
    On(IDC_SPL_SPLITTER, Notify::SelChange, [this] { OnSplitterChanged(); });
    On(IDC_SPL_INPUTS, Notify::SelChange, [this] { StartEnablingTimer(50); });
    OnCommand(IDC_SPL_X_MONITORING, [this] { StartEnablingTimer(50); });
    OnCommand(IDC_SPL_Y_MONITORING, [this] { StartEnablingTimer(50); });
    OnCommand(IDC_SPL_PROGRAM, [this] { ProgramSplitter(); });
    OnCommand(IDC_SPL_READ, [this] { ReadSplitter(); });
}

bool N455_KonfigurationDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Taken before ShowSplitter, which can already write a band letter into the project's record.
    // All records are copied, because the user may visit several of them.
    for (int i = 0; i < kUnitCount; ++i) opened_[i] = Project().splitters[i];

    // The setting may name more splitters than the project table holds; the limit keeps the list
    // indices usable as table indices.
    const int count = std::min<int>(Settings().SplitterCount(), kUnitCount);
    ComboBox& splitters = Ctrl<ComboBox>(IDC_SPL_SPLITTER);
    splitters.ResetContent();
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d. N4xx - bus address: %d", i + 1,
                      Project().splitters[i].U8(SplitterRecord::kBusAddress));
        splitters.AddString(text);
    }
    if (count > 0) splitters.SetCurSel(0);
    // Without a splitter there is no device to address (a request would go to the whole bus).
    GetDlgItem(IDC_SPL_PROGRAM)->EnableWindow(count > 0);
    GetDlgItem(IDC_SPL_READ)->EnableWindow(count > 0);

    ComboBox& inputs = Ctrl<ComboBox>(IDC_SPL_INPUTS);
    inputs.ResetContent();
    // Item 0 stands for one input and item 1 for two; StoreSplitter and UpdateEnabling test for
    // index 1.
    inputs.AddString("1");
    inputs.AddString("2");
    inputs.SetCurSel(0);

    const std::vector<std::string> names = LocalDatabaseNames();
    for (const InputIds& ids : kInputs) {
        ComboBox& satellite = Ctrl<ComboBox>(ids.satellite);
        satellite.ResetContent();
        // "open" is added first, so the list has an item even when no database is found.
        satellite.AddString(kOpen);
        for (const std::string& name : names) satellite.AddString(Cp1252ToUtf8(name));
        FillPolarisationCombo(Ctrl<ComboBox>(ids.band), nullptr);
        ComboBox& attenuator = Ctrl<ComboBox>(ids.attenuator);
        attenuator.ResetContent();
        for (int k = 0; k < kAttenuatorItems; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f dB", k * 0.5);
            attenuator.AddString(text);
        }
        attenuator.SetCurSel(0);
        ComboBox& lower = Ctrl<ComboBox>(ids.lower);
        ComboBox& higher = Ctrl<ComboBox>(ids.higher);
        lower.ResetContent();
        higher.ResetContent();
        // Both lists are filled in one loop, but the same index means different currents: item 3
        // is 0,15 A in the lower list and 0,25 A in the higher one.
        for (int k = 0; k < kThresholdItems; ++k) {
            lower.AddString(Amperes(5 * k));
            higher.AddString(Amperes(5 * (k + kHigherOffset)));
        }
        lower.SetCurSel(0);
        higher.SetCurSel(0);
    }
    if (names.empty())
        MessageBox(this, "No satellite databases found!", "File Error!",
                   MB_OK | MB_ICONEXCLAMATION);

    StartEnablingTimer(100);
    // ShowSplitter reads the record at shown_, so the index is set first. This also runs with no
    // splitter configured; the first record is then shown while Program and Read stay disabled.
    shown_ = 0;
    ShowSplitter();
    return true;
}

// Fills the controls from the record at shown_. It does not touch the enabling, so callers start
// the timer as well.
void N455_KonfigurationDlg::ShowSplitter() {
    SplitterRecord& record = Project().splitters[shown_];
    char title[96];
    const int address = record.U8(SplitterRecord::kBusAddress);
    if (Settings().HasBusController())
        std::snprintf(title, sizeof title, "%d. SAT IF Splitter ( Bus address: %d )", shown_ + 1,
                      address);
    else
        std::snprintf(title, sizeof title, "%d. SAT IF Splitter", shown_ + 1);
    SetWindowText(title);
    Ctrl<ComboBox>(IDC_SPL_INPUTS).SetCurSel(record.TwoInputs() ? 1 : 0);

    for (int input = 0; input < 2; ++input) {
        const InputIds& ids = kInputs[input];
        uint8_t* entry = record.InputEntry(input);
        // The whole stored name picks its database; a name that is only the beginning of
        // another database's name does not.
        std::string name = GetText(entry + SatInputEntry::kName, SatInputEntry::kNameWidth);
        if (name.empty()) name = kOpen;
        ComboBox& satellite = Ctrl<ComboBox>(ids.satellite);
        // Stays -1 when no item matches the stored name, which leaves the box without a selection.
        int pick = -1;
        for (int k = 0; k < satellite.GetCount(); ++k)
            if (CompareNamesIgnoringCase(Utf8ToCp1252(satellite.GetLBText(k)), name) == 0) {
                pick = k;
                break;
            }
        satellite.SetCurSel(pick);

        // A reference into the project's record: replacing an unknown letter changes the record
        // itself, not just the display. AsShown makes the same replacement on both sides of the
        // comparison, so this alone does not mark the project.
        char& letter = reinterpret_cast<char&>(entry[SatInputEntry::kBandLetter]);
        if (!IsBandLetter(letter)) letter = 'h';
        Ctrl<ComboBox>(ids.band).SetCurSel(BandIndexOf(letter));

        Ctrl<ComboBox>(ids.attenuator)
            .SetCurSel(
                ListIndex(record.Setting(input, SplitterRecord::kAttenuator), kAttenuatorItems));
        // Only the value 1 counts as switched on. Another non-zero value shows as unchecked and is
        // written back as 0.
        CheckDlgButton(ids.equaliser, record.Setting(input, SplitterRecord::kEqualiser) == 1);
        CheckDlgButton(ids.monitoring, record.Setting(input, SplitterRecord::kMonitoring) == 1);
        Ctrl<ComboBox>(ids.lower).SetCurSel(
            ListIndex(record.Setting(input, SplitterRecord::kLowerThreshold), kThresholdItems));
        // Undoes the offset of the stored value: 2 selects item 0 (0,10 A), 24 selects item 22
        // (1,20 A).
        Ctrl<ComboBox>(ids.higher)
            .SetCurSel(
                ListIndex(record.Setting(input, SplitterRecord::kHigherThreshold) - kHigherOffset,
                          kThresholdItems));
    }
}

// The reverse of ShowSplitter: writes the controls into the record at shown_. It must run while
// shown_ still names the splitter that the controls display.
void N455_KonfigurationDlg::StoreSplitter() {
    SplitterRecord& record = Project().splitters[shown_];
    // Only the two-inputs bit is changed; the other flag bits keep what the record held, for
    // instance from the last read.
    uint8_t& flags = record.U8(SplitterRecord::kFlags);
    if (Ctrl<ComboBox>(IDC_SPL_INPUTS).GetCurSel() == 1)
        flags |= SplitterRecord::kTwoInputs;
    else
        flags &= static_cast<uint8_t>(~SplitterRecord::kTwoInputs);

    // Both inputs are stored even when one input is selected, so the Y settings survive a switch
    // to one input and back.
    for (int input = 0; input < 2; ++input) {
        const InputIds& ids = kInputs[input];
        uint8_t* entry = record.InputEntry(input);
        ComboBox& satellite = Ctrl<ComboBox>(ids.satellite);
        const int pick = satellite.GetCurSel();
        // A box without a selection stores an empty name, which ShowSplitter displays as "open".
        const std::string name = pick >= 0 ? Utf8ToCp1252(satellite.GetLBText(pick)) : "";
        PutText(entry + SatInputEntry::kName, SatInputEntry::kNameWidth, name);
        entry[SatInputEntry::kBandLetter] =
            static_cast<uint8_t>(BandLetterOf(Ctrl<ComboBox>(ids.band).GetCurSel()));

        // The lists always hold a selection (the first item for a value outside them).
        auto index = [&](int id) { return std::max(0, Ctrl<ComboBox>(id).GetCurSel()); };
        record.Setting(input, SplitterRecord::kAttenuator) =
            static_cast<uint8_t>(index(ids.attenuator));
        record.Setting(input, SplitterRecord::kEqualiser) =
            IsDlgButtonChecked(ids.equaliser) == BST_CHECKED ? 1 : 0;
        record.Setting(input, SplitterRecord::kMonitoring) =
            IsDlgButtonChecked(ids.monitoring) == BST_CHECKED ? 1 : 0;
        record.Setting(input, SplitterRecord::kLowerThreshold) =
            static_cast<uint8_t>(index(ids.lower));
        record.Setting(input, SplitterRecord::kHigherThreshold) =
            static_cast<uint8_t>(index(ids.higher) + kHigherOffset);
    }
}

// Runs the enabling once for each start: the timer is stopped before the update.
void N455_KonfigurationDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    KillTimer(kTimerId);
    UpdateEnabling();
}

// The Y thresholds need both two inputs and Y monitoring. Disabled controls keep their values and
// are still stored; the Y satellite and band boxes are not switched here.
void N455_KonfigurationDlg::UpdateEnabling() {
    const bool xMonitoring = IsDlgButtonChecked(IDC_SPL_X_MONITORING) == BST_CHECKED;
    const bool two = Ctrl<ComboBox>(IDC_SPL_INPUTS).GetCurSel() == 1;
    const bool yMonitoring = IsDlgButtonChecked(IDC_SPL_Y_MONITORING) == BST_CHECKED;
    GetDlgItem(IDC_SPL_X_LOWER)->EnableWindow(xMonitoring);
    GetDlgItem(IDC_SPL_X_HIGHER)->EnableWindow(xMonitoring);
    for (int id : {IDC_SPL_Y_ATTENUATOR, IDC_SPL_Y_EQUALISER, IDC_SPL_Y_MONITORING})
        GetDlgItem(id)->EnableWindow(two);
    GetDlgItem(IDC_SPL_Y_LOWER)->EnableWindow(two && yMonitoring);
    GetDlgItem(IDC_SPL_Y_HIGHER)->EnableWindow(two && yMonitoring);
}

// The combo box already holds the new choice while shown_ still names the old splitter. Storing
// first puts the edits into the old record; after the index changed they would overwrite the new
// one.
void N455_KonfigurationDlg::OnSplitterChanged() {
    const int pick = Ctrl<ComboBox>(IDC_SPL_SPLITTER).GetCurSel();
    if (pick < 0 || pick >= kUnitCount) return;
    StoreSplitter();
    shown_ = pick;
    ShowSplitter();
    StartEnablingTimer(50);
}

bool N455_KonfigurationDlg::AddressInRange() {
    if (Project().splitters[shown_].Addressable()) return true;
    char text[128];
    std::snprintf(text, sizeof text,
                  "The bus address of the %d. SAT IF Splitter is invalid!\n\n Valid address "
                  "range: 31 to 50 !",
                  shown_ + 1);
    MessageBox(this, text, "Invalid bus address!", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Sends one request to the shown splitter and leaves the answer in buffer_; callers take 0 as
// success. The buffer is cleared at each call, so an answer has to be used or copied before the
// next request. The slot carries the input number for 0x50 and 0x51.
int N455_KonfigurationDlg::Request(uint8_t request, int slot) {
    buffer_.fill(0);
    // The splitter form of the SAT input requests (a base unit's has 1 in the first byte).
    if (request == 0x50 || request == 0x51) buffer_[0] = 2;
    // Request 0xB0 sends the settings block, which ReadSplitter gets back with 0xB1 at the same
    // record offset.
    if (request == 0xB0)
        std::memcpy(buffer_.data(), Project().splitters[shown_].Bytes() + SplitterRecord::kSettings,
                    SplitterRecord::kSettingsSize);
    return DeviceRequest(shown_, buffer_.data(), this, request, slot,
                         Project().splitters[shown_].U8(SplitterRecord::kBusAddress));
}

void N455_KonfigurationDlg::Progress(int percent) {
    Ctrl<ProgressBar>(IDC_SPL_PROGRESS).SetPos(percent);
}

bool N455_KonfigurationDlg::IdentifySplitter() {
    if (Request(0x40) != 0) return false;
    // The higher byte comes first, so the answer 0x70, 0x01 gives 0x7001.
    const uint16_t type = static_cast<uint16_t>(buffer_[0] << 8 | buffer_[1]);
    // Set before the check, so it also holds the type of a device that is then refused.
    IdentifiedDeviceType = type;
    if (type != kSplitterType) {
        MessageBox(this, "The selected device is not compatibel!", "Information",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (Request(0x42) != 0) return false;
    // The first two digits go before the dot: the text "0210" shows as "Version: 02.10".
    const std::string digits = BcdToText(buffer_.data());
    SetDlgItemText(IDC_SPL_VERSION, "Version: " + digits.substr(0, 2) + "." + digits.substr(2));
    return true;
}

// Reads the answer of request 0xF4, so it has to run directly after it. These two bytes are
// hundredths of an ampere, unlike the greatest current in byte 10, which counts steps of 0.05 A.
void N455_KonfigurationDlg::ShowCurrents() {
    SetDlgItemText(IDC_SPL_X_CURRENT, Amperes(buffer_[5]));
    SetDlgItemText(IDC_SPL_Y_CURRENT, Amperes(buffer_[8]));
}

void N455_KonfigurationDlg::ProgramSplitter() {
    StoreSplitter();
    if (!AddressInRange()) return;
    SplitterRecord& record = Project().splitters[shown_];
    // The steps sit in a lambda so that a return at any of them still reaches the call that sets
    // the progress bar back to 0.
    [&] {
        Progress(10);
        if (!IdentifySplitter()) return;
        Progress(50);
        if (Request(0x51, 0) != 0) return;
        Progress(60);
        if (Request(0x51, 1) != 0) return;
        Progress(70);
        // The first answer byte holds the device's own flags. Both 0x51 requests have already gone
        // out at this point; a refusal here or at the thresholds holds back only the settings
        // block of 0xB0.
        if (Request(0xF0) != 0) return;
        if (record.TwoInputs() && !(buffer_[0] & SplitterRecord::kTwoInputs)) {
            MessageBox(this,
                       "There is only one SAT-Module in the connected SAT IF-Splitter "
                       "installed!\n\nPlease check the device configuration and retry "
                       "programming!",
                       "Configuration error", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        Progress(80);
        if (Request(0xF4) != 0) return;
        ShowCurrents();
        // Example: an answer of 20 means 1,00 A. A monitored input with a stored higher threshold
        // of 24 (1,20 A) is refused, as 20 < 24; a threshold of 20 passes.
        const int greatest = buffer_[10];  // in steps of 0.05 A, as the thresholds
        // Each input's higher threshold counts only while that input is monitored.
        const bool x = record.Setting(0, SplitterRecord::kMonitoring) == 1 &&
                       greatest < record.Setting(0, SplitterRecord::kHigherThreshold);
        const bool y = record.TwoInputs() && record.Setting(1, SplitterRecord::kMonitoring) == 1 &&
                       greatest < record.Setting(1, SplitterRecord::kHigherThreshold);
        if (x || y) {
            MessageBox(this,
                       "Please check the alarm thresholds\nof the remote supply powering!\n\nThe "
                       "max. remote current is " +
                           Amperes(5 * greatest) + " !",
                       "Configuration error", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        Progress(90);
        // The last step, so its result changes nothing here; the bar is reset either way.
        Request(0xB0);
    }();
    Progress(0);
}

// Does not store the controls first: after a complete read ShowSplitter replaces unsaved entries
// with the record. When a request fails, the controls stay as they are.
void N455_KonfigurationDlg::ReadSplitter() {
    if (!AddressInRange()) return;
    SplitterRecord& record = Project().splitters[shown_];
    [&] {
        Progress(10);
        if (!IdentifySplitter()) return;
        Progress(20);
        if (Request(0xF4) != 0) return;
        ShowCurrents();
        Progress(30);
        if (Request(0x50, 0) != 0) return;
        Progress(70);
        if (Request(0x50, 1) != 0) return;
        Progress(80);
        if (Request(0xF0) != 0) return;
        // Copied before the next request, which clears the buffer.
        record.U8(SplitterRecord::kFlags) = buffer_[0];
        Progress(90);
        if (Request(0xB1) != 0) return;
        std::memcpy(record.Bytes() + SplitterRecord::kSettings, buffer_.data(),
                    SplitterRecord::kSettingsSize);
        ShowSplitter();
        StartEnablingTimer(50);
    }();
    Progress(0);
}

void N455_KonfigurationDlg::MarkProjectIfChanged() {
    // Both sides go through AsShown, so the display defaults for band letter and name do not count
    // as a change. One differing record is enough, and the message is posted once at most.
    for (int i = 0; i < kUnitCount; ++i)
        if (std::memcmp(AsShown(opened_[i]).Bytes(), AsShown(Project().splitters[i]).Bytes(),
                        SplitterRecord::kSize)) {
            PostProjectModified();
            return;
        }
}

void N455_KonfigurationDlg::OnOK() {
    // Stored before the comparison; otherwise the last edits of the shown splitter would not mark
    // the project.
    StoreSplitter();
    KillTimer(kTimerId);
    MarkProjectIfChanged();
    Dialog::OnOK();
}

void N455_KonfigurationDlg::OnCancel() {
    // What was read or programmed stays in the project.
    KillTimer(kTimerId);
    // Values stored by switching splitters also stay, so the comparison is needed here even though
    // the shown controls are not stored.
    MarkProjectIfChanged();
    Dialog::OnCancel();
}

}  // namespace koprana

/*
 * Serves two address tables with one dialog: the mode given to the constructor decides the record
 * table, the valid range and the texts. The entries are loaded from the project by FillEntries and
 * go back on OK, while the buttons talk to connected devices through DeviceRequest, where 0 means
 * answered. The scan is a chain of single timer steps: StartOrAbortScan asks the bus controller
 * first, then each ScanStep stops the timer, probes next_ and arms the timer again. EndScan closes
 * the chain both after the last address and on an abort. scanning_ is the state they share, and
 * clearing it is what keeps a step from continuing the chain.
 */
#include "units/BusadressenDlg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/BusAddressTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kBusControllerAddress = 242;
constexpr uint8_t kAnyDevice = 0;  // answered by the one device on the bus
// Waits between scan steps after an answer and after silence, and the pause before an ended scan
// is closed. With no device answering, the 241 steps wait 241 x 3 s, about 12 minutes, besides the
// requests themselves.
constexpr uint32_t kFoundPeriodMs = 500, kSilentPeriodMs = 3000, kAbortWaitMs = 4000;

std::string Number(const char* format, int value) {
    // The format must take exactly one int; a text longer than 79 characters is cut, not written
    // past the buffer.
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The text after the address of a device the scan found.
std::string DeviceText(uint16_t type) {
    // 0x1001 and 0x1002 share one text here, whereas BusControllerText tells them apart. Probe
    // picks between the two functions by address.
    switch (type) {
        case 0x1001:
        case 0x1002: return " = fest / TQ 4 / TQ 5";
        case 0x1003: return " = fest / TQ 6";
        case 0x1004: return " = fest / TQ 7";
        case 0x6001: return " / Basis R-3";
        case 0x6004: return " / Basis M24";
        case 0x6005: return " / Basis R-6";
        case 0x6008: return " / Basis N8";
        case 0x7001: return " / N4xx";
        default: return " unknown";
    }
}

std::string BusControllerText(uint16_t type) {
    switch (type) {
        case 0x1001: return " = fixed / TQ 4";
        case 0x1002: return " = fixed / TQ 5";
        case 0x1003: return " = fixed / TQ 6";
        case 0x1004: return " = fixed / TQ 7";
        default: return "unknown";
    }
}

}  // namespace

BusadressenDlg::BusadressenDlg(Mode mode) : Dialog(kBusAddressesTemplate), mode_(mode) {
    OnCommand(IDC_BA_PROGRAM, [this] { ProgramBusAddress(); });
    OnCommand(IDC_BA_READ_UNKNOWN, [this] { ReadUnknownBusAddress(); });
    OnCommand(IDC_BA_SCAN, [this] { StartOrAbortScan(); });
}

// The project's count is held to 0..kUnitCount because the callers use it to index both the entry
// controls and the project records.
int BusadressenDlg::Count() const {
    const int count = mode_ == kSplitters ? Settings().SplitterCount() : Settings().UnitCount();
    return std::clamp(count, 0, kUnitCount);
}

// Returns a reference into the project itself, so an assignment changes the project at once and
// Cancel cannot take it back. The entry must be below Count().
uint8_t& BusadressenDlg::Stored(int entry) const {
    return mode_ == kSplitters ? Project().splitters[entry].U8(SplitterRecord::kBusAddress)
                               : Settings().UnitBusAddress(entry);
}

// Takes the number as typed, before it is narrowed to a byte: 257 is refused here, where a cast
// made first would have turned it into 1.
bool BusadressenDlg::InRange(long address) const {
    if (mode_ == kSplitters) return address >= 31 && address <= 50;
    return (address >= 1 && address <= 20) || address == 241;
}

const char* BusadressenDlg::RangeText() const {
    return mode_ == kSplitters ? "\n\n Valid address range: 31 to 50 !"
                               : "\n\n Valid address range: 1-20, 241 !";
}

bool BusadressenDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Only splitter mode sets its own title and labels; base-unit mode keeps those of the
    // template. The label ids must run on without gaps from IDC_BA_LABEL_FIRST.
    if (mode_ == kSplitters) {
        SetWindowText("Edit and program the bus addresses of SAT IF Splitter (N4xx)");
        SetDlgItemText(IDC_BA_GROUP, "Overview of the bus addresses (valid: 31-50)");
        for (int i = 0; i < kUnitCount; ++i)
            SetDlgItemText(IDC_BA_LABEL_FIRST + i, std::to_string(i + 1) + ".  N4xx:");
    }
    FillEntries();
    // The preset is the address of a unit not yet addressed, so a new one needs only its new
    // address typed.
    SetDlgItemInt(IDC_BA_OLD, 241);
    return true;
}

// Shows what the project holds, so numbers typed but not yet stored by OnOK are replaced. EndScan
// calls this as well as OnInitDialog.
void BusadressenDlg::FillEntries() {
    const int count = Count();
    for (int i = 0; i < kUnitCount; ++i) {
        const bool used = i < count;
        GetDlgItem(kBusAddressEntryIds[i])->EnableWindow(used);
        if (used)
            SetDlgItemInt(kBusAddressEntryIds[i], Stored(i));
        else
            SetDlgItemText(kBusAddressEntryIds[i], "");
    }
}

void BusadressenDlg::OnOK() {
    const int count = Count();
    // -1 lies outside both ranges, so an entry that is empty or not a number fails InRange below
    // without a test of its own.
    std::vector<long> typed(count, -1);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const long value = GetDlgItemInt(kBusAddressEntryIds[i], &ok);
        typed[i] = ok ? value : -1;
    }
    const char* what = mode_ == kSplitters ? ". SAT IF Splitter" : ". Base-unit";
    for (int i = 0; i < count; ++i) {
        std::string reason, caption;
        if (!InRange(typed[i])) {
            reason = std::string(what) + " is invalid!" + RangeText();
            // Duplicates matter only in a project with a bus controller. The earlier entry of a
            // pair is the one reported: for 1, 2, 2 the first entry is stored, the second is
            // refused and the third is not reached.
            caption = "Invalid bus address!";
        } else if (Settings().HasBusController()) {
            // Against what the other entries hold now: two addresses swapped are no clash.
            for (int k = 0; k < count; ++k)
                if (k != i && typed[k] == typed[i]) {
                    reason = std::string(what) + " is already in use!";
                    caption = "Duplicate bus address!";
                    break;
                }
        }
        if (!reason.empty()) {
            MessageBox(this, "The bus address of the " + std::to_string(i + 1) + reason, caption,
                       MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(kBusAddressEntryIds[0]);
            return;
        }
        Stored(i) = static_cast<uint8_t>(typed[i]);  // a later failure keeps this one
    }
    // Reached only when all entries were accepted; after a refusal the dialog stays open and a
    // running scan goes on.
    KillTimer(kScanTimer);
    scanning_ = false;
    Dialog::OnOK();
}

// Skips EndScan with its wait and closing probe. Clearing scanning_ also stops a step still inside
// its probe from arming the timer again.
void BusadressenDlg::OnCancel() {
    KillTimer(kScanTimer);
    scanning_ = false;
    Dialog::OnCancel();
}

void BusadressenDlg::ProgramBusAddress() {
    bool ok = false;
    const long newAddress = GetDlgItemInt(IDC_BA_NEW, &ok);
    if (!ok || !InRange(newAddress)) {
        MessageBox(this, std::string("The new bus address is invalid!") + RangeText(),
                   "Invalid bus address!", MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_BA_NEW);
        return;
    }
    // Old address 0 would make the re-addressing a broadcast to every device; above 255 it
    // would be cut to another device's address.
    const long oldAddress = GetDlgItemInt(IDC_BA_OLD, &ok);
    if (!ok || oldAddress < 1 || oldAddress > 255) {
        MessageBox(this, std::string("The old bus address is invalid!") + RangeText(),
                   "Invalid bus address!", MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_BA_OLD);
        return;
    }
    const auto from = static_cast<uint8_t>(oldAddress);
    const auto to = static_cast<uint8_t>(newAddress);
    uint8_t data[160] = {};
    bool oldAnswers = false, newAnswers = false;
    {
        // Probe mode covers just these two questions and ends with the block, before the device is
        // changed. The new address is asked only when the old one answered. With both the same,
        // say 5 to 5, the second question is answered too and the change is refused as already in
        // use.
        ScopedProbeMode probe;
        oldAnswers = DeviceRequest(0, data, this, 0x10, 0, from) == 0;
        if (oldAnswers) newAnswers = DeviceRequest(0, data, this, 0x10, 0, to) == 0;
    }
    if (!oldAnswers) {
        MessageBox(this, "The old bus address is unknown in the bus system!",
                   "Program bus address!", MB_OK);
        return;
    }
    if (newAnswers) {
        MessageBox(this, "The new bus address '" + std::to_string(to) + "' is already in use!",
                   "Program bus address!", MB_OK);
        return;
    }
    // From here on a failure is prompted: the device is being re-addressed.
    DelayMs(1000);
    // The buffer carries the request out and the reply back, so what the probes left in it is
    // cleared before the new address goes into byte 0.
    std::fill(std::begin(data), std::end(data), 0);
    data[0] = to;
    if (DeviceRequest(0, data, this, 0x11, 0, from) != 0) return;
    std::fill(std::begin(data), std::end(data), 0);
    // Success is reported only when a device answers at the new address and names that same
    // address in byte 0.
    if (DeviceRequest(0, data, this, 0x10, 0, to) != 0 || data[0] != to) return;
    MessageBox(this,
               "The bus address " + std::to_string(from) + " has been changed to " +
                   std::to_string(to) + " !",
               "Information!", MB_OK);
}

void BusadressenDlg::ReadUnknownBusAddress() {
    // The confirmation comes before the request because address 0 selects no particular device.
    if (MessageBox(this, "Only one device may be connected to the bus system!", "Read bus address",
                   MB_OKCANCEL) != IDOK)
        return;
    uint8_t data[160] = {};
    int r = 0;
    {
        ScopedProbeMode probe;
        r = DeviceRequest(0, data, this, 0x10, 0, kAnyDevice);
    }
    if (r != 0)
        MessageBox(this, "No device identified!\n\nPlease check the connections!", "Information!",
                   MB_OK);
    else
        MessageBox(this, Number("The bus address of the connected device: %d", data[0]),
                   "Information!", MB_OK);
}

bool BusadressenDlg::Probe(uint8_t address, std::string& line) {
    uint8_t data[160] = {};
    ScopedProbeMode probe;
    if (DeviceRequest(0, data, this, 0x40, 0, address) != 0) return false;
    // The type comes high byte first: 0x60, 0x05 gives 0x6005. At address 7 the line is then "007
    // / Basis R-6". When nothing answers, line is left as it was.
    const auto type = static_cast<uint16_t>(data[0] << 8 | data[1]);
    line = Number("%.3d", address) +
           (address == kBusControllerAddress ? BusControllerText(type) : DeviceText(type));
    return true;
}

void BusadressenDlg::StartOrAbortScan() {
    // The same button starts and aborts, so the running state is tested before the list is
    // emptied.
    if (scanning_) {
        EndScan();
        return;
    }
    ListBox& found = Ctrl<ListBox>(IDC_BA_FOUND);
    found.ResetContent();
    SetDlgItemText(IDC_BA_STATUS, "");
    if (CheckInterface(this) != 1) return;
    std::string line;
    // Without an answer from the bus controller no scan starts: the timer is not set and the
    // buttons stay as they were.
    if (!Probe(kBusControllerAddress, line)) {
        MessageBox(this, "The bus controller does not answered!\n\nThe scan operation will abort!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        found.ResetContent();
        return;
    }
    found.AddString(line);
    scanning_ = true;
    next_ = 1;
    // Counts the address about to be probed, so the first status reads "1 of 241".
    scanned_ = 1;
    // Programming or reading an address while the scan probes would mix their answers.
    GetDlgItem(IDC_BA_PROGRAM)->EnableWindow(false);
    GetDlgItem(IDC_BA_READ_UNKNOWN)->EnableWindow(false);
    SetDlgItemText(IDC_BA_SCAN, "*** Abort Scan operation ***");
    SetTimer(kScanTimer, kFoundPeriodMs);
}

void BusadressenDlg::OnTimer(int id) {
    if (id == kScanTimer) ScanStep();
}

void BusadressenDlg::ScanStep() {
    // A tick delivered after the scan was ended does nothing.
    if (!scanning_) return;
    // A probe's prompt lets timers in: no second step may start inside this one.
    KillTimer(kScanTimer);
    // Past 241 the scan ends by the same way as an abort. The test also keeps next_ within a byte
    // for the cast below.
    if (next_ > kLastScanned) {
        EndScan();
        return;
    }
    std::string line;
    const bool answered = Probe(static_cast<uint8_t>(next_), line);
    if (answered) Ctrl<ListBox>(IDC_BA_FOUND).AddString(line);
    SetDlgItemText(IDC_BA_STATUS, std::to_string(scanned_) + " of " + std::to_string(kLastScanned) +
                                      " addresses scanned!");
    ++scanned_;
    ++next_;
    // The scan may have been ended while the probe was waiting, so scanning_ is asked again before
    // the next step is armed.
    if (scanning_) SetTimer(kScanTimer, answered ? kFoundPeriodMs : kSilentPeriodMs);
}

void BusadressenDlg::EndScan() {
    KillTimer(kScanTimer);
    scanning_ = false;
    SetDlgItemText(IDC_BA_SCAN, "The scan operation will be abort!");
    DelayMs(kAbortWaitMs);
    std::string line;
    // The closing request is made for its own sake: neither its result nor its line is used. The
    // buttons come back only after it has returned, so no other request can be started from them
    // before.
    Probe(kBusControllerAddress, line);
    SetDlgItemText(IDC_BA_SCAN, "Start scan operation");
    FillEntries();
    GetDlgItem(IDC_BA_PROGRAM)->EnableWindow(true);
    GetDlgItem(IDC_BA_READ_UNKNOWN)->EnableWindow(true);
}

}  // namespace koprana

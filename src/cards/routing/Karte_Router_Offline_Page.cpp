/*
 * Shows and stores the service and PID filters and remaps of one output, for one input at a time.
 * Show reads the tables into combo boxes, the buttons edit only those boxes, and Store parses
 * their text back into the tables. current_ holds the input whose lists are on display, while
 * inputRadio_ follows the user's click, so a caller reacting to inputChanged can store the old
 * input before showing the new one. confirmed_ holds the filter mode last shown or agreed to.
 */
#include "cards/routing/Karte_Router_Offline_Page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/FilterEntries.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;

// The lists kept per input. Each list's add and delete buttons have the next two control IDs,
// which the constructor and EnableFilterControls count on. The secondary PID list is left out
// because it is kept per output and shown on the Dive R only.
constexpr int kLists[] = {IDC_OFF_SERVICES, IDC_OFF_PIDS, IDC_OFF_SERVICE_REMAPS,
                          IDC_OFF_PID_REMAPS};

std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", v);
    return text;
}

// Leading blanks are skipped and parsing ends at the first character that is not a hex digit. In
// "0100 ==> 0200" position 0 gives 0x0100 and position 8, just behind the arrow, gives 0x0200.
uint16_t HexAt(const std::string& text, size_t at) {
    return static_cast<uint16_t>(
        std::strtoul(text.c_str() + std::min(at, text.size()), nullptr, 16));
}

// The entries of a list, none while it shows its placeholder.
std::vector<std::string> Entries(const ComboBox& list) {
    std::vector<std::string> entries;
    // Without this test "none" would be parsed as number 0 and stored as a real entry.
    if (list.GetCount() == 0 || ComboShowsPlaceholder(list)) return entries;
    for (int k = 0; k < list.GetCount(); ++k) entries.push_back(list.GetLBText(k));
    return entries;
}

// Splits "from ==> to" texts as Show builds them; an entry without an arrow gets target 0.
std::vector<RemapPair> Pairs(const ComboBox& list) {
    std::vector<RemapPair> pairs;
    for (const std::string& e : Entries(list)) {
        const size_t arrow = e.find("==>");
        pairs.push_back(
            {HexAt(e, 0), arrow == std::string::npos ? uint16_t{0} : HexAt(e, arrow + 3)});
    }
    return pairs;
}

std::vector<uint16_t> Values(const ComboBox& list) {
    std::vector<uint16_t> values;
    for (const std::string& e : Entries(list)) values.push_back(HexAt(e, 0));
    return values;
}

// Gives an empty list its placeholder, which Entries turns back into no entries, so an empty table
// stays empty through Show and Store.
void Finish(ComboBox& list) {
    if (list.GetCount() == 0) list.AddString("none");
    list.SetCurSel(0);
}

bool DiveR() {
    const int type = currentcard::Type();
    return type == 193 || type == 194;
}

}  // namespace

Karte_Router_Offline_Page::Karte_Router_Offline_Page()
    : PropertyPage(*FindTemplate(IDD_OFFLINE_TAB)) {
    for (int i = 0; i < 4; ++i)
        On(IDC_OFF_INPUT_A + i, Notify::Clicked, [this, i] {
            // Only the radio value changes here. current_ stays on the old input until Show runs,
            // because the lists still hold that input's entries.
            inputRadio_ = i;
            inputChanged = true;
        });
    On(IDC_OFF_DROP, Notify::Clicked, [this] { OnFilterMode(0); });
    On(IDC_OFF_PASS, Notify::Clicked, [this] { OnFilterMode(1); });
    struct Add {
        int list, maximum, kind;
    };
    // Each row ties a list to its table's capacity and to the kind of value to ask for. The
    // secondary PID list takes a single entry.
    for (const Add a : {Add{IDC_OFF_SERVICES, ServiceFilterTable::kMaxServices, kServiceIdEntry},
                        Add{IDC_OFF_PIDS, PidFilterTable::kMax, kPidEntry},
                        Add{IDC_OFF_SERVICE_REMAPS, ServiceRemapTable::kMax, kServiceRemapEntry},
                        Add{IDC_OFF_PID_REMAPS, PidRemapTable::kMax, kPidRemapEntry},
                        Add{IDC_OFF_SECONDARY, 1, kSecondaryPidEntry}}) {
        // The row is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        On(a.list + 1, Notify::Clicked,
           [this, a] { AddFilterEntry(*this, Ctrl<ComboBox>(a.list), a.maximum, a.kind); });
        On(a.list + 2, Notify::Clicked,
           [this, a] { RemoveFilterComboEntry(Ctrl<ComboBox>(a.list), 0); });
    }
}

bool Karte_Router_Offline_Page::OnInitDialog() {
    inputRadio_ = 0;
    current_ = 0;
    // The data-rate limitation belongs to the Dive R alone.
    const bool rate = DiveR();
    for (int id :
         {static_cast<int>(IDC_OFF_GROUP_RATE), static_cast<int>(IDC_OFF_SECONDARY),
          IDC_OFF_SECONDARY + 1, IDC_OFF_SECONDARY + 2, static_cast<int>(IDC_OFF_SECONDARY_HEX)})
        GetDlgItem(id)->ShowWindow(rate ? SW_SHOW : SW_HIDE);
    return PropertyPage::OnInitDialog();
}

void Karte_Router_Offline_Page::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_OFF_INPUT_A, inputRadio_);
    DDX_Radio(dx, IDC_OFF_DROP, filterRadio_);
}

// Leaves the input buttons alone; Show sets those itself from the active inputs and the bypass.
void Karte_Router_Offline_Page::EnableFilterControls(bool on) {
    for (int id : {IDC_OFF_DROP, IDC_OFF_PASS}) GetDlgItem(id)->EnableWindow(on);
    for (int list : kLists)
        for (int k = 0; k < 3; ++k) GetDlgItem(list + k)->EnableWindow(on);
}

void Karte_Router_Offline_Page::Show(int o, bool router) {
    CardDataArea& d = Data();
    // 1: only active inputs can be chosen; the lists go with the choice.
    auto active = [&d](int i) { return (d.InputFlags(i) & 1) != 0; };
    // Keeps the user's choice while that input is active, otherwise takes the first active one.
    // With only inputs 1 and 3 active, a choice of 2 becomes 1. If none is active, input 0 is used
    // with its button disabled. The range test also catches the 4 that a bypass leaves behind.
    if (inputRadio_ < 0 || inputRadio_ > 3 || !active(inputRadio_)) {
        inputRadio_ = 0;
        for (int i = 0; i < 4; ++i)
            if (active(i)) {
                inputRadio_ = i;
                break;
            }
    }
    // Has to be taken before the bypass branch, which sets inputRadio_ to a value that is no
    // input.
    current_ = inputRadio_;
    for (int i = 0; i < 4; ++i) GetDlgItem(IDC_OFF_INPUT_A + i)->EnableWindow(active(i));

    // 2: a router output that carries an input unchanged has no routing of its own.
    const int bypass = router && o >= 2 ? BypassSource(d, o) : 0;
    if (bypass) {
        // 3 and 4 lie beyond the two filter buttons and the four input buttons, so no button in
        // either group appears selected.
        filterRadio_ = 3;
        inputRadio_ = 4;
        for (int i = 0; i < 4; ++i) GetDlgItem(IDC_OFF_INPUT_A + i)->EnableWindow(false);
        for (int list : kLists) Ctrl<ComboBox>(list).ResetContent();
        char title[32];
        // Printed as a hex digit, the sum becomes the input's letter: 1 + 9 gives A and 4 + 9
        // gives D.
        std::snprintf(title, sizeof title, "Bypass: Input %X !", bypass + 9);
        GetDlgItem(IDC_OFF_GROUP_PARAMETER)->SetWindowText(title);
        EnableFilterControls(false);
        UpdateData(false);
        return;
    }
    EnableFilterControls(true);
    GetDlgItem(IDC_OFF_GROUP_PARAMETER)->SetWindowText("SID/PID-Parameter of the selected input");
    const int i = current_;
    const ServiceFilterTable services = ServiceFilterOf(d, o, i);
    filterRadio_ = services.IsDrop() ? 0 : 1;
    // The mode read from the table needs no question; OnFilterMode asks only when the user moves
    // away from it.
    confirmed_ = filterRadio_;

    // 4: the lists; entries made by online routing are not the page's.
    ComboBox& serviceList = Ctrl<ComboBox>(IDC_OFF_SERVICES);
    serviceList.ResetContent();
    // The count is capped at the table's room. Entries with a nonzero component byte are skipped,
    // so the list can be shorter than the count: bytes 0, 5, 0 show two services.
    for (int k = 0; k < std::min<int>(services.Count(), ServiceFilterTable::kMaxServices); ++k)
        if (services.ComponentByte(k) == 0) serviceList.AddString(Hex4(services.ServiceId(k)));
    Finish(serviceList);
    ComboBox& pidList = Ctrl<ComboBox>(IDC_OFF_PIDS);
    pidList.ResetContent();
    const PidFilterTable pids = PidFilterOf(d, o, i);
    // Bit 15 is masked off and not shown: a stored 0x8100 appears as "0100". Store therefore
    // passes the PID on without that bit.
    for (int k = 0; k < pids.Count(); ++k) pidList.AddString(Hex4(pids.Pid(k) & 0x7FFF));
    Finish(pidList);
    ComboBox& serviceRemaps = Ctrl<ComboBox>(IDC_OFF_SERVICE_REMAPS);
    serviceRemaps.ResetContent();
    const ServiceRemapTable sr = ServiceRemapOf(d, o, i);
    for (int k = 0; k < std::min<int>(sr.Count(), ServiceRemapTable::kMax); ++k)
        serviceRemaps.AddString(Hex4(sr.From(k)) + " ==> " + Hex4(sr.To(k)));
    Finish(serviceRemaps);
    ComboBox& pidRemaps = Ctrl<ComboBox>(IDC_OFF_PID_REMAPS);
    pidRemaps.ResetContent();
    const PidRemapTable pr = PidRemapOf(d, o, i);
    for (int k = 0; k < pr.Count(); ++k)
        pidRemaps.AddString(Hex4(pr.From(k) & 0x7FFF) + " ==> " + Hex4(pr.To(k) & 0x7FFF));
    Finish(pidRemaps);
    if (DiveR()) {
        ComboBox& secondary = Ctrl<ComboBox>(IDC_OFF_SECONDARY);
        secondary.ResetContent();
        const SecondaryPidTable sp = SecondaryPidOf(d, o);
        // The count is signed, so it is limited at both ends; a negative one shows an empty list.
        for (int k = 0; k < std::clamp<int32_t>(sp.Count(), 0, SecondaryPidTable::kMax); ++k)
            secondary.AddString(Hex4(sp.Pid(k) & 0x7FFF));
        Finish(secondary);
    }
    UpdateData(false);
}

// Writes the shown lists to output o and returns the result of storing the service list. That
// result does not stop the other lists from being stored.
int Karte_Router_Offline_Page::Store(int o) {
    UpdateData(true);
    CardDataArea& d = Data();
    // Not inputRadio_: after a click on another input that already names the new one, and the old
    // input's lists would overwrite its tables.
    const int i = current_;
    const bool drop = filterRadio_ == 0;
    const std::vector<uint16_t> services = Values(Ctrl<ComboBox>(IDC_OFF_SERVICES));
    const int left = StoreOfflineServiceList(d, o, i, drop, services);
    StorePidList(d, o, i, Values(Ctrl<ComboBox>(IDC_OFF_PIDS)));
    StoreServiceRemapList(d, o, i, Pairs(Ctrl<ComboBox>(IDC_OFF_SERVICE_REMAPS)));
    StorePidRemapList(d, o, i, Pairs(Ctrl<ComboBox>(IDC_OFF_PID_REMAPS)));
    // On other cards this list is hidden and Show never fills it, so it must not reach the tables.
    if (DiveR()) StoreSecondaryPidList(d, o, Values(Ctrl<ComboBox>(IDC_OFF_SECONDARY)));
    EmptyInactiveInputs(d, o);
    return left;
}

// Asks before the filter changes between drop and pass, since the same list entries then mean the
// opposite. The table keeps its mode until Store.
void Karte_Router_Offline_Page::OnFilterMode(int value) {
    UpdateData(true);
    // A click on the button already in force changes nothing and brings no question.
    if (filterRadio_ == confirmed_) return;
    char text[128];
    int answer;
    if (value == 0) {
        std::snprintf(text, sizeof text,
                      "Attention, the Pass-Filter of Input %X will be chanded into a "
                      "Drop-Filter!\n\nDo it?",
                      inputRadio_ + 10);
        // Input 0 prints as A, because 0 + 10 is the hex digit A.
        answer = MessageBox(this, text, "SIP/PID-Filterconfiguration!", MB_YESNO | MB_ICONQUESTION);
    } else {
        answer = MessageBox(this,
                            "Attention, the Drop-Filter will be changed into a "
                            "Pass-Filter!\n\nContinue?",
                            "SID/PID-Filterconfiguration!", MB_YESNO | MB_ICONQUESTION);
    }
    if (answer == IDYES) {
        confirmed_ = filterRadio_;
    } else {
        // The button has already moved with the click, so a refusal must restore the value and
        // also write it back to the screen. Otherwise the next Store would read the refused mode.
        filterRadio_ = confirmed_;
        UpdateData(false);
    }
}

}  // namespace koprana

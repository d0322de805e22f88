/*
 * Shows the stored project settings in a dialog and writes them back on OK. Most choices wait for
 * OnOK, but the bus controller type, the just-enabled flag and the TV norm change shared state,
 * and the norm its file, while the dialog is open; OnInitDialog therefore saves the old values and
 * OnCancel restores them. Lowering the unit count only notes, after a question, which units are to
 * go, and OnOK clears them. Two rule methods work out which fields are enabled from the check
 * boxes and the type list.
 */
#include "ui/ProjektdatenDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "busctl/BusControllerSeam.h"
#include "comm/BcLink.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFileText.h"
#include "project/SettingsFiles.h"
#include "project/Windows1252.h"
#include "project/XmlText.h"
#include "resources/ShellDialogs.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kMaxCount = 20;
constexpr int kModemPorts = 50;
// Both the stored generation and the position in kBcTypes, counted from 0, so 3 is the last entry.
constexpr int kFourthGeneration = 3;
constexpr size_t kSplitterBusAddress = 0;
constexpr size_t kNormNameMax = sizeof TvNormName - 1;  // what the norm's name field holds

// The position in the list is the value stored in the settings, here and for the modem types, so
// entries must keep their order.
const char* const kBcTypes[] = {"TQ 4", "TQ 5", "TQ 6", "TQ 7"};
const char* const kModemTypes[] = {"analog Modem", "GSM Modem"};

std::string SettingsText(size_t off, size_t width) {
    return ToUtf8(Settings().Text(off, width));
}

void StoreSettingsText(size_t off, size_t width, const std::string& utf8) {
    Settings().SetText(off, width, Utf8ToAnsi(utf8));
}

// The size test has to come first: a tail longer than s would put the start of the comparison
// before the string.
bool EndsWithIgnoringCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// "and" list of the unit numbers from..to: "4 and 5", "3, 4 and 5".
std::string UnitNumbers(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        if (i > from) text += i == to ? " and " : ", ";
        text += std::to_string(i);
    }
    return text;
}

}  // namespace

// Returns 1 only when the file was written. A missing file is not created: the norm falls back to
// the default and the result is 0. A failed write also gives 0 but keeps the chosen norm, so
// callers look at TvNormName to tell the two apart.
int WriteTvNormFile() {
    if (!FindPathIgnoringCase(ProgramDir, kTvNormFile)) {
        SetTvNormName(kDefaultTvNorm);
        return 0;
    }
    const std::string path = *FindPathIgnoringCase(ProgramDir, kTvNormFile);
    const std::string text = std::string("[TV_Norm]\r\n") + TvNormName + "\r\n";
    return WriteFileAtomically(
               path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
               ? 1
               : 0;
}

ProjektdatenDlg::ProjektdatenDlg(Window* parentFrame)
    : Dialog(kProjectDataTemplate), parentFrame_(parentFrame) {
    On(IDC_PD_BUS_CONTROLLER, Notify::Clicked, [this] { OnBusControllerClicked(); });
    On(IDC_PD_UNIT_COUNT, Notify::CloseUp, [this] { OnUnitCountCloseUp(); });
    On(IDC_PD_TCP_CONTROL, Notify::Clicked, [this] { ApplyTcpRule(); });
    On(IDC_PD_TV_NORM, Notify::SelChange, [this] { OnTvNormChanged(); });
    On(IDC_PD_BC_TYPE, Notify::SelChange, [this] { OnBcTypeChanged(); });
    On(IDC_PD_SAVE_PASSWORD, Notify::Clicked, [this] { OnSavePasswordClicked(); });
}

// The combo boxes and the IP address take no part in this exchange; OnInitDialog fills them and
// OnOK reads them straight from the controls.
void ProjektdatenDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PD_NAME1, m_Name1);
    DDX_Text(dx, IDC_PD_NAME2, m_Name2);
    DDX_Text(dx, IDC_PD_STREET, m_Street);
    DDX_Text(dx, IDC_PD_CITY, m_City);
    DDX_Text(dx, IDC_PD_MODEM_NUMBER, m_ModemNumber);
    DDX_Text(dx, IDC_PD_ID_CODE, m_IdCode);
    DDX_Check(dx, IDC_PD_BUS_CONTROLLER, m_BusController);
    DDX_Check(dx, IDC_PD_TCP_CONTROL, m_TcpControl);
    DDX_Text(dx, IDC_PD_USER_NAME, m_UserName);
    DDX_Text(dx, IDC_PD_PASSWORD, m_Password);
    DDX_Check(dx, IDC_PD_SAVE_PASSWORD, m_SavePassword);
}

bool ProjektdatenDlg::OnInitDialog() {
    ProjectSettings& s = Settings();
    BusControllerSettings& bc = Project().busController;

    m_Name1 = SettingsText(ProjectSettings::kName1, ProjectSettings::kSiteTextWidth);
    m_Name2 = SettingsText(ProjectSettings::kName2, ProjectSettings::kSiteTextWidth);
    m_Street = SettingsText(ProjectSettings::kStreet, ProjectSettings::kSiteTextWidth);
    m_City = SettingsText(ProjectSettings::kCity, ProjectSettings::kSiteTextWidth);
    m_BusController = s.HasBusController() ? 1 : 0;
    m_TcpControl = s.I32(ProjectSettings::kTcpControl) != 0 ? 1 : 0;
    m_SavePassword = s.I32(ProjectSettings::kSaveBcPassword) != 0 ? 1 : 0;
    const bool hasBc = s.HasBusController();
    originalGeneration_ = bc.Generation();
    originalJustEnabled_ = BusControllerJustEnabled;
    originalTvNorm_ = TvNormName;
    // A stored value above 3 has no entry in the list and is shown as the last type.
    const int generation = std::min<int>(bc.Generation(), kFourthGeneration);
    // The modem fields show what the project keeps even while they are disabled (no bus
    // controller, or one reached over TCP/IP): OK stores them back, and empty fields would
    // throw away a call number and code nobody touched.
    m_ModemNumber = SettingsText(ProjectSettings::kModemNumber, 21);
    m_IdCode = SettingsText(ProjectSettings::kModemIdCode, 9);
    m_UserName = SettingsText(ProjectSettings::kBcUserName, 16);
    if (m_SavePassword) m_Password = SettingsText(ProjectSettings::kBcPassword, 16);
    Dialog::OnInitDialog();

    auto& port = Ctrl<ComboBox>(IDC_PD_MODEM_PORT);
    for (int i = 1; i <= kModemPorts; ++i) port.AddString("COM " + std::to_string(i));
    port.SetCurSel(0);

    auto& units = Ctrl<ComboBox>(IDC_PD_UNIT_COUNT);
    auto& splitters = Ctrl<ComboBox>(IDC_PD_SPLITTER_COUNT);
    for (int i = 0; i <= kMaxCount; ++i) {
        units.AddString(std::to_string(i));
        splitters.AddString(std::to_string(i));
    }
    // unitCount_ is the count last agreed to and goes down with each confirmed reduction.
    // originalUnitCount_ stays as it was at opening and marks where the existing unit data ends.
    unitCount_ = originalUnitCount_ = std::clamp<int>(s.UnitCount(), 0, kMaxCount);
    // -1 means no units are to be cleared; otherwise it is the number of leading units that keep
    // their data.
    keepUnitsUpTo_ = -1;
    units.SetCurSel(unitCount_);
    FillTvNormList();
    splitters.SetCurSel(std::min<int>(s.SplitterCount(), kMaxCount));

    auto& type = Ctrl<ComboBox>(IDC_PD_BC_TYPE);
    for (const char* t : kBcTypes) type.AddString(t);
    type.SetCurSel(1);
    auto& modem = Ctrl<ComboBox>(IDC_PD_MODEM_TYPE);
    for (const char* t : kModemTypes) modem.AddString(t);
    modem.SetCurSel(0);

    type.EnableWindow(hasBc);
    if (hasBc) type.SetCurSel(generation);
    // Only a stored 1 is shown as the GSM entry, any other value as the analog one. The entry
    // shown is remembered so that OnOK writes the byte only if another was picked, and a value the
    // list cannot show survives.
    shownModemEntry_ = bc.U8(BusControllerSettings::kModemType) == 1 ? 1 : 0;
    modem.SetCurSel(shownModemEntry_);
    // Ports are stored from 1 but listed from 0: a stored 3 selects entry 2, "COM 3", and OnOK
    // adds the 1 again. A value outside 1 to 50 shows the first port.
    const int com = s.U8(ProjectSettings::kModemComPort);
    port.SetCurSel(com >= 1 && com <= kModemPorts ? com - 1 : 0);
    if (!hasBc || generation == kFourthGeneration) {
        for (int id : {IDC_PD_MODEM_TYPE, IDC_PD_MODEM_PORT, IDC_PD_MODEM_NUMBER, IDC_PD_ID_CODE})
            GetDlgItem(id)->EnableWindow(false);
        // Without a bus controller the disabled list still shows the stored type, because OnOK
        // takes the generation from it.
        type.SetCurSel(generation);
    }
    // Reads the selected type, so it has to follow the selection above.
    ApplyTcpRule();

    auto& ip = Ctrl<IpAddressCtrl>(IDC_PD_IP_ADDRESS);
    unsigned a = 0, b = 0, c = 0, d = 0;
    const std::string stored = s.Text(ProjectSettings::kBcIpAddress, 16);
    if (!stored.empty() && std::sscanf(stored.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) == 4)
        ip.SetAddress(static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                      static_cast<uint8_t>(d));
    else
        ip.ClearAddress();
    return true;
}

// Offers the default norm first, then the names of the .tvn files in the program directory. The
// set sorts them and drops duplicates, such as two files that differ only after the first dot.
void ProjektdatenDlg::FillTvNormList() {
    auto& list = Ctrl<ComboBox>(IDC_PD_TV_NORM);
    list.AddString(kDefaultTvNorm);
    list.SetCurSel(0);
    std::set<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(ProgramDir, ec)) {
        const std::string file = entry.path().filename().string();
        if (!EndsWithIgnoringCase(file, ".tvn") || !entry.is_regular_file(ec)) continue;
        // The list shows the disk's name (UTF-8); the norm's field holds it in Windows-1252.
        const std::string name = file.substr(0, file.find('.'));
        const std::string field = Utf8ToCp1252(name);
        // Only names the norm's field can hold: a longer one, or one with characters the code
        // page lacks, would name another file.
        if (field.size() < 2 || field.size() > kNormNameMax) continue;
        if (Cp1252ToUtf8(field) != name) continue;
        names.insert(name);
    }
    // The default norm is already in the list, so a file of that name must not add it twice.
    for (const std::string& name : names)
        if (list.FindStringExact(-1, name) < 0) list.AddString(name);
    list.EnableWindow(!names.empty());
    // A current norm that is not listed leaves the default entry selected, but TvNormName keeps
    // its value.
    const int sel = list.FindStringExact(-1, Cp1252ToUtf8(TvNormName));
    if (sel >= 0) list.SetCurSel(sel);
}

bool ProjektdatenDlg::FourthGeneration() const {
    return Ctrl<ComboBox>(IDC_PD_BC_TYPE).GetCurSel() == kFourthGeneration;
}

// The modem fields need a bus controller of a type before the fourth generation.
void ProjektdatenDlg::ApplyBusControllerRule() {
    const bool on = IsDlgButtonChecked(IDC_PD_BUS_CONTROLLER) == BST_CHECKED;
    GetDlgItem(IDC_PD_BC_TYPE)->EnableWindow(on);
    for (int id : {IDC_PD_MODEM_TYPE, IDC_PD_MODEM_PORT, IDC_PD_MODEM_NUMBER, IDC_PD_ID_CODE})
        GetDlgItem(id)->EnableWindow(on && !FourthGeneration());
}

// The TCP box depends on the type alone, the address and user fields also on that box, and the
// password on the save box as well. With the fourth type and TCP ticked but saving off, everything
// here except the password is enabled.
void ProjektdatenDlg::ApplyTcpRule() {
    const bool fourth = FourthGeneration();
    const bool tcp = fourth && IsDlgButtonChecked(IDC_PD_TCP_CONTROL) == BST_CHECKED;
    GetDlgItem(IDC_PD_TCP_CONTROL)->EnableWindow(fourth);
    for (int id : {IDC_PD_IP_ADDRESS, IDC_PD_USER_NAME, IDC_PD_SAVE_PASSWORD})
        GetDlgItem(id)->EnableWindow(tcp);
    GetDlgItem(IDC_PD_PASSWORD)
        ->EnableWindow(tcp && IsDlgButtonChecked(IDC_PD_SAVE_PASSWORD) == BST_CHECKED);
}

void ProjektdatenDlg::OnBusControllerClicked() {
    BusControllerJustEnabled = IsDlgButtonChecked(IDC_PD_BUS_CONTROLLER) == BST_CHECKED ? 1 : 0;
    ApplyBusControllerRule();
}

void ProjektdatenDlg::OnBcTypeChanged() {
    const int sel = Ctrl<ComboBox>(IDC_PD_BC_TYPE).GetCurSel();
    // Without a selection the stored generation stays as it is.
    if (sel >= 0) Project().busController.Generation() = static_cast<uint8_t>(sel);
    // Both rules depend on the type, so both run again.
    ApplyBusControllerRule();
    ApplyTcpRule();
}

// The typed password is wiped at once, and ticking the box again does not bring it back.
void ProjektdatenDlg::OnSavePasswordClicked() {
    if (IsDlgButtonChecked(IDC_PD_SAVE_PASSWORD) != BST_CHECKED)
        SetDlgItemText(IDC_PD_PASSWORD, "");
    ApplyTcpRule();
}

void ProjektdatenDlg::OnTvNormChanged() {
    auto& list = Ctrl<ComboBox>(IDC_PD_TV_NORM);
    const std::string chosen = list.GetLBText(list.GetCurSel());
    // Read before the first write and then kept, so after several changes it still holds the file
    // as the dialog found it, ready for OnCancel.
    if (!normFileBefore_) normFileBefore_ = ReadProgramDirFile(kTvNormFile);
    SetTvNormName(Utf8ToCp1252(chosen));
    // Without a TV norm file the default norm stays in force; the list says so too.
    if (!WriteTvNormFile() && std::strcmp(TvNormName, kDefaultTvNorm) == 0)
        list.SetCurSel(std::max(0, list.FindStringExact(-1, kDefaultTvNorm)));
}

// Asks only when the count falls below the one last agreed to. Going from 5 to 3 names units 4 and
// 5, going from 5 to 4 only unit 5. No puts the agreed count back into the list.
void ProjektdatenDlg::OnUnitCountCloseUp() {
    auto& list = Ctrl<ComboBox>(IDC_PD_UNIT_COUNT);
    const int n = list.GetCurSel();
    const int u = unitCount_;
    if (n < 0 || n >= u) return;
    std::string text = "The configuration data of the Base-unit";
    if (u - n == 1)
        text += " " + std::to_string(u);
    else
        text += "s " + UnitNumbers(n + 1, u);
    text += " will be deleted!\n\nDo continue?";
    if (MessageBox(this, text, "Possible loss of data!", MB_YESNO) != IDYES) {
        list.SetCurSel(u);
        return;
    }
    // The units go when the dialog is confirmed; Escape keeps them.
    unitCount_ = n;
    // Raising the count later does not withdraw the deletion: after 5, a confirmed 3 and then 5
    // again, units 4 and 5 exist but are empty.
    keepUnitsUpTo_ = keepUnitsUpTo_ < 0 ? n : std::min(keepUnitsUpTo_, n);
}

// Clears the units with index from up to, but not including, to. Keeping 3 of 5 clears indexes 3
// and 4, which are units 4 and 5. The test against kUnitCount keeps the index inside the tables.
void ProjektdatenDlg::RemoveUnits(int from, int to) {
    ProjectTables& t = Project();
    for (int unit = from; unit < to && unit < kUnitCount; ++unit) {
        std::memset(&t.units[unit], 0, sizeof t.units[unit]);
        // Has to follow the memset, which would wipe it.
        t.units[unit].UnitType() = 2;
        std::memset(&t.unitInfo[unit], 0, sizeof t.unitInfo[unit]);
        std::memset(&t.cardStatus[unit], 0, sizeof t.cardStatus[unit]);
        for (int slot = 0; slot < kSlotCount; ++slot)
            std::memset(&CardData(unit, slot), 0, sizeof(CardDataArea));
        t.transponders[unit].Clear();
    }
}

void ProjektdatenDlg::OnCancel() {
    // OnBcTypeChanged writes straight into the project, so the old generation must be put back
    // here.
    Project().busController.Generation() = originalGeneration_;
    BusControllerJustEnabled = originalJustEnabled_;
    if (originalTvNorm_ != TvNormName) SetTvNormName(originalTvNorm_);
    // Without a norm file nothing was written; one that was written gets its bytes back.
    const auto path = FindPathIgnoringCase(ProgramDir, kTvNormFile);
    if (normFileBefore_ && path) WriteFileAtomically(*path, *normFileBefore_);
    Dialog::OnCancel();
}

void ProjektdatenDlg::OnOK() {
    // A failed exchange leaves the dialog open before anything has been stored.
    if (!UpdateData(true)) return;
    // A lower count chosen with the arrow keys or the wheel never opened the list, so its
    // question was not asked yet: asked here, and No keeps the dialog open with the count
    // put back.
    const int confirmedUnits = unitCount_;
    if (Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).GetCurSel() < confirmedUnits) {
        OnUnitCountCloseUp();
        // The question returns no answer of its own: Yes lowers unitCount_, so an unchanged count
        // means No.
        if (unitCount_ == confirmedUnits) return;
    }
    ProjectSettings& s = Settings();
    BusControllerSettings& bc = Project().busController;
    const size_t w = ProjectSettings::kSiteTextWidth;
    StoreSettingsText(ProjectSettings::kName1, w, m_Name1);
    StoreSettingsText(ProjectSettings::kName2, w, m_Name2);
    StoreSettingsText(ProjectSettings::kStreet, w, m_Street);
    StoreSettingsText(ProjectSettings::kCity, w, m_City);

    if (keepUnitsUpTo_ >= 0) {
        // Ends at the count from opening, since unitCount_ has already been lowered.
        RemoveUnits(keepUnitsUpTo_, originalUnitCount_);
        ProjectModified = 1;
    }
    int units = std::max(0, Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).GetCurSel());
    const int splitters = std::max(0, Ctrl<ComboBox>(IDC_PD_SPLITTER_COUNT).GetCurSel());
    s.SplitterCount() = static_cast<uint8_t>(splitters);
    if (splitters == 0)
        for (SplitterRecord& r : Project().splitters) r.U8(kSplitterBusAddress) = 0;
    // A project keeps at least one unit or splitter: 0 and 0 is stored as one unit, while 0 units
    // with 2 splitters stays as chosen.
    if (units == 0 && splitters == 0) units = 1;
    s.SetUnitCount(units);

    s.SetI32(ProjectSettings::kBusController, m_BusController);
    const int generation = Ctrl<ComboBox>(IDC_PD_BC_TYPE).GetCurSel();
    bc.Generation() = static_cast<uint8_t>(std::max(0, generation));
    const int modemEntry = std::max(0, Ctrl<ComboBox>(IDC_PD_MODEM_TYPE).GetCurSel());
    if (modemEntry != shownModemEntry_)
        bc.U8(BusControllerSettings::kModemType) = static_cast<uint8_t>(modemEntry);
    s.U8(ProjectSettings::kModemComPort) =
        static_cast<uint8_t>(std::max(0, Ctrl<ComboBox>(IDC_PD_MODEM_PORT).GetCurSel()) + 1);
    StoreSettingsText(ProjectSettings::kModemNumber, 21, m_ModemNumber);
    StoreSettingsText(ProjectSettings::kModemIdCode, 9, m_IdCode);

    uint8_t a = 0, b = 0, c = 0, d = 0;
    Ctrl<IpAddressCtrl>(IDC_PD_IP_ADDRESS).GetAddress(a, b, c, d);
    char ip[16];
    std::snprintf(ip, sizeof ip, "%d.%d.%d.%d", a, b, c, d);
    const bool fourth = generation == kFourthGeneration;
    // The comparison needs the old address, so it must come before the new one is stored. An open
    // link is closed when the address changed or the type is no longer the fourth generation.
    if ((ip != s.Text(ProjectSettings::kBcIpAddress, 16) || !fourth) &&
        BusController().LinkOpen()) {
        BusController().CloseLink();
        OnlinePaneRefresh = 1;
    }
    s.SetText(ProjectSettings::kBcIpAddress, 16, ip);

    // The box may still be ticked while disabled, so for other types 0 is stored whatever it
    // shows.
    s.SetI32(ProjectSettings::kTcpControl, fourth ? m_TcpControl : 0);
    const std::string user = Utf8ToAnsi(m_UserName);
    // The length counts after conversion, in the bytes that are stored. A name of 16 bytes or more
    // leaves the stored one unchanged.
    if (user.size() < 16) s.SetText(ProjectSettings::kBcUserName, 16, user);
    s.SetI32(ProjectSettings::kSaveBcPassword, m_SavePassword);
    const std::string password = Utf8ToAnsi(m_Password);
    // Without saving, a password stored earlier is blanked; with it, one of 16 bytes or more
    // leaves the stored one unchanged.
    if (!m_SavePassword)
        s.SetText(ProjectSettings::kBcPassword, 16, "");
    else if (password.size() < 16)
        s.SetText(ProjectSettings::kBcPassword, 16, password);
    // OnTvNormChanged has already dealt with the norm file; this records the norm in the project
    // as well.
    s.SetText(ProjectSettings::kTvNormName, sizeof TvNormName, TvNormName);
    EndDialog(IDOK);
}

}  // namespace koprana

/*
 * Edits one byte of the current card's record that picks the source of the RDS clock time, and
 * exchanges that byte with the card on request. ShowByte spreads the byte over two check boxes and
 * two lists, and StoreByte puts it together again; the record byte is the only state shared
 * between them. Reading and setting both pass FirmwareGate first, while OK stores into the record
 * without talking to the card.
 */
#include "cards/common/RDS_Zeitsignal.h"

#include <cstdio>
#include <string>

#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/RdsTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The clock-time source byte: bit 7 synchronised (the card's), bit 5 from the RDS stream of
// the program in bits 2-4, bit 1 from the time table of the tuner in bit 0.
constexpr uint8_t kSynchronised = 0x80, kFromRds = 0x20, kFromTdt = 0x02;
constexpr uint8_t kProgramBits = 0x1C, kTunerBit = 0x01;

// Looks the card up again at each call, so CurrentUnit and CurrentCard must stay the same while
// the dialog is open. The reference allows reading and writing.
uint8_t& SourceByte() {
    return Card(CurrentUnit, CurrentCard).U8(card_field::kRdsTimeSource);
}

}  // namespace

RDS_Zeitsignal::RDS_Zeitsignal() : Dialog(kRdsTimeSourceTemplate) {
    OnCommand(IDC_CT_FROM_RDS, [this] { EnableCombos(); });
    OnCommand(IDC_CT_FROM_TDT, [this] { EnableCombos(); });
    OnCommand(IDC_CT_READ, [this] { OnReadConfiguration(); });
    OnCommand(IDC_CT_SET, [this] { OnSetConfiguration(); });
}

// Only the check boxes pass through here; ShowByte and StoreByte handle the two lists directly.
void RDS_Zeitsignal::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_CT_FROM_RDS, m_FromRds);
    DDX_Check(dx, IDC_CT_FROM_TDT, m_FromTdt);
}

bool RDS_Zeitsignal::OnInitDialog() {
    Dialog::OnInitDialog();
    const int type = Card(CurrentUnit, CurrentCard).Type();
    ComboBox& tuner = Ctrl<ComboBox>(IDC_CT_TUNER);
    tuner.AddString("[A]");
    tuner.AddString("[B]");
    tuner.SetCurSel(0);
    if (type == 162)
        for (int id : {IDC_CT_FROM_TDT, IDC_CT_TUNER}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    ComboBox& program = Ctrl<ComboBox>(IDC_CT_PROGRAM);
    // The entries count from 1 but the byte holds the list index, so entry "3" is stored as 2.
    for (int k = 1; k <= CardRecord::FmProgramCount(type); ++k)
        program.AddString(std::to_string(k));
    program.SetCurSel(0);
    ShowByte();
    return true;
}

void RDS_Zeitsignal::EnableCombos() {
    UpdateData(true);
    GetDlgItem(IDC_CT_PROGRAM)->EnableWindow(m_FromRds != 0);
    GetDlgItem(IDC_CT_TUNER)->EnableWindow(m_FromTdt != 0);
}

// Example: 0x29 has bit 5 set, so the RDS box is checked; 0x29 & 0x1C is 0x08, shifted to index 2,
// which shows "3"; bit 0 selects "[B]" in the disabled tuner list.
void RDS_Zeitsignal::ShowByte() {
    const uint8_t b = SourceByte();
    m_FromRds = (b & kFromRds) ? 1 : 0;
    m_FromTdt = (b & kFromTdt) ? 1 : 0;
    // A program the card does not have selects nothing.
    ComboBox& program = Ctrl<ComboBox>(IDC_CT_PROGRAM);
    const int index = (b & kProgramBits) >> 2;
    program.SetCurSel(index < program.GetCount() ? index : -1);
    Ctrl<ComboBox>(IDC_CT_TUNER).SetCurSel(b & kTunerBit);
    GetDlgItem(IDC_CT_PROGRAM)->EnableWindow(m_FromRds != 0);
    GetDlgItem(IDC_CT_TUNER)->EnableWindow(m_FromTdt != 0);
    UpdateData(false);
}

// Builds the byte from zero, so whatever is not carried over from the old value is cleared. RDS
// checked, program index 2, the other box clear and "[B]" selected give 0x20 | 0x08 | 0x01 = 0x29.
void RDS_Zeitsignal::StoreByte() {
    UpdateData(true);
    const uint8_t old = SourceByte();
    const int program = Ctrl<ComboBox>(IDC_CT_PROGRAM).GetCurSel();
    const int tuner = Ctrl<ComboBox>(IDC_CT_TUNER).GetCurSel();
    uint8_t b = 0;
    if (m_FromRds) b |= kFromRds;
    // A list without a selection keeps the stored program.
    b |= program >= 0 ? static_cast<uint8_t>(program << 2) : (old & kProgramBits);
    if (Card(CurrentUnit, CurrentCard).Type() == 162) {
        // No tuner choice on this card: its bits stay as they were.
        b |= old & (kFromTdt | kTunerBit);
    } else {
        if (m_FromTdt) b |= kFromTdt;
        b |= tuner > 0 ? kTunerBit : 0;
    }
    SourceByte() = b;  // bit 7 is the card's to set
}

// Type 162 passes without a request. For other types the version is compared only after the
// request on the project's ident entry has returned 0; 0x17 is refused, 0x18 passes.
bool RDS_Zeitsignal::FirmwareGate() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (Card(unit, slot).Type() == 162) return true;
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    if (DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, Settings().UnitBusAddress(unit)) != 0)
        return false;
    if (ident.SoftwareVersion() >= 0x18) return true;
    MessageBox(this, "Please use the software version xx.18 or greater for the time clock!",
               "Information", MB_OK | MB_ICONINFORMATION);
    return false;
}

void RDS_Zeitsignal::OnReadConfiguration() {
    if (!FirmwareGate()) return;
    if (ReadRdsTimeSource(this, nullptr, CurrentUnit, CurrentCard) != 0) return;
    // The date and time of the last synchronisation, only as far as the answer carries them.
    std::string text = "Last Time synchronization: ??.??.?? - ??:??";
    if ((SourceByte() & kSynchronised) && subcmd::Holds(1, 5)) {
        int day, month, year;
        // The day number comes high byte first: 0xEA and 0x60 join to 60000, which as a Modified
        // Julian Date is 25.02.2023.
        MjdToDate(static_cast<unsigned>((subcmd::Data(1) << 8) | subcmd::Data(2)), day, month,
                  year);
        const uint8_t pair[2] = {subcmd::Data(4), subcmd::Data(5)};
        std::string time = BcdToText(pair);
        // The colon goes after the first two characters, turning "1234" into "12:34"; insert
        // throws if the text is shorter than that.
        time.insert(2, ":");
        char line[96];
        std::snprintf(line, sizeof line, "Last Time synchronization: %02d.%02d.%04d - %s", day,
                      month, year, time.c_str());
        text = line;
    }
    SetDlgItemText(IDC_CT_LAST_SYNC, text);
    // Replaces the choices in the controls with the record's byte, including any not yet stored.
    ShowByte();
}

void RDS_Zeitsignal::OnSetConfiguration() {
    if (!FirmwareGate()) return;
    // Must come before the write, which is given only the unit and slot and none of the dialog's
    // values. A refusal by the gate leaves the record unchanged.
    StoreByte();
    WriteRdsTimeSource(this, nullptr, CurrentUnit, CurrentCard);
}

void RDS_Zeitsignal::OnOK() {
    StoreByte();
    EndDialog(IDOK);
}

}  // namespace koprana

/*
 * Handles the input page and the eight-program page of the Velio cards, and the options dialog of
 * a single program. Signal quality, RDS, level and clock source open modal dialogs directly,
 * whereas the search, the error information and a changed service are just noted in member flags
 * for other code to pick up. The options dialog works straight on the shared card record, and the
 * RDS button depends on the switch stored there.
 */
#include "cards/analog/Karte_Velio_Pages.h"

#include <cctype>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/PegelVelio.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/common/RDS_Zeitsignal.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/VelioTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Record;

// Five bytes per program: flags, then the audio PID and the PCR PID with two bytes each. The
// second program starts at 1087.
size_t OptionEntry(int program) {
    return 1082 + 5 * static_cast<size_t>(program);
}
// The RDS PIDs lie in a table of their own, two bytes per program, outside the option entries.
size_t RdsPid(int program) {
    return 1163 + 2 * static_cast<size_t>(program);
}

// A 16-bit value kept high byte first.
uint16_t HighFirst(const CardRecord& rec, size_t off) {
    // The bytes 0x01 and 0x2C give 0x012C.
    return static_cast<uint16_t>(rec.U8(off) << 8 | rec.U8(off + 1));
}

// Both pages carry these two controls under the same ids. The controls are dereferenced here, so
// the pages call this after the base OnInitDialog.
void HideErrorInfo(Dialog& page) {
    page.GetDlgItem(IDC_VP_ERROR_INFO_A)->ShowWindow(SW_HIDE);
    page.GetDlgItem(IDC_VP_ERROR_INFO_B)->ShowWindow(SW_HIDE);
}

}  // namespace

// --- input page ------------------------------------------------------------------------------

Karte_Velio_Page::Karte_Velio_Page() : PropertyPage(kVelioInputTemplate) {
    OnCommand(IDC_VI_QUALITY_A, [this] { OnSignalQuality(0); });
    OnCommand(IDC_VI_QUALITY_B, [this] { OnSignalQuality(1); });
    OnCommand(IDC_VP_ERROR_INFO_A, [this] { m_ErrorInfoRequest = 1; });
    OnCommand(IDC_VP_ERROR_INFO_B, [this] { m_ErrorInfoRequest = 1; });
    On(IDC_VI_CHANNEL_A, Notify::SelChange, [this] { OnChannelChange(0); });
    On(IDC_VI_CHANNEL_B, Notify::SelChange, [this] { OnChannelChange(1); });
}

bool Karte_Velio_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    HideErrorInfo(*this);
    m_ErrorInfoRequest = 0;
    for (int id : {IDC_VI_CHANNEL_A, IDC_VI_CHANNEL_B})
        FillOutputChannelCombo(Ctrl<ComboBox>(id), 0);
    for (int id : {IDC_VI_INPUT_A, IDC_VI_INPUT_B}) FillInputCombo(Ctrl<ComboBox>(id));
    for (int id : {IDC_VI_VITERBI_A, IDC_VI_VITERBI_B}) FillFecCombo(Ctrl<ComboBox>(id), 1);
    for (int id : {IDC_VI_MODULATION_A, IDC_VI_MODULATION_B})
        FillModulationCombo(Ctrl<ComboBox>(id));
    return true;
}

// The last list entry is the manual choice: it opens the frequency field and leaves its text
// alone. Any other entry locks the field and shows the frequency from the channel table. Without a
// selection nothing changes.
void Karte_Velio_Page::OnChannelChange(int tuner) {
    const int listId = tuner ? IDC_VI_CHANNEL_B : IDC_VI_CHANNEL_A;
    const int editId = tuner ? IDC_VI_CHANNEL_FREQUENCY_B : IDC_VI_CHANNEL_FREQUENCY_A;
    ComboBox& channels = Ctrl<ComboBox>(listId);
    const int sel = channels.GetCurSel();
    if (sel < 0) return;
    if (sel == channels.GetCount() - 1) {
        GetDlgItem(editId)->EnableWindow(true);
        return;
    }
    GetDlgItem(editId)->EnableWindow(false);
    // The entry carries its row: the list leaves out rows without a name.
    const uintptr_t row = channels.GetItemData(sel);
    // The row is unsigned, so a negative value stored with an entry would turn into a huge one and
    // fail this single comparison; the field then keeps its text.
    const ChannelTable& table = Project().channels;
    if (row < static_cast<uintptr_t>(ChannelTable::kMaxRows))
        SetDlgItemText(editId, Cp1252ToUtf8(table.rows[row].FrequencyText(1)));
}

void Karte_Velio_Page::OnSignalQuality(int input) {
    BitfehlermessungDlg dialog;
    dialog.m_Input = static_cast<uint8_t>(input);
    dialog.DoModal(this);
}

// --- program page ----------------------------------------------------------------------------

Karte_Velio_pAusgang::Karte_Velio_pAusgang() : PropertyPage(kVelioProgramsTemplate) {
    for (int p = 0; p < 8; ++p) {
        const VelioProgramRow& r = kVelioProgramRows[p];
        OnCommand(r.rds, [this, p] { OnRds(p); });
        OnCommand(r.options, [this, p] { OnOptions(p); });
        On(r.services, Notify::SelChange, [this, p] {
            // m_ChangedProgram counts from 1 and keeps the latest change, while the mask gathers
            // all of them. Changing the third and then the fifth program leaves 5 and 0x14 (0x04 |
            // 0x10). Eight programs fill the mask's eight bits exactly.
            m_ChangedProgram = static_cast<uint8_t>(p + 1);
            m_PendingPrograms |= static_cast<uint8_t>(1u << p);
        });
    }
    OnCommand(IDC_VO_SEARCH, [this] { m_SearchRequest = 1; });
    OnCommand(IDC_VO_LEVEL_CONTROL, [this] {
        PegelVelio dialog;
        dialog.DoModal(this);
    });
    OnCommand(IDC_VO_CLOCK_SOURCE, [this] {
        RDS_Zeitsignal dialog;
        dialog.DoModal(this);
    });
    OnCommand(IDC_VP_ERROR_INFO_A, [this] { m_ErrorInfoRequest = 1; });
    OnCommand(IDC_VP_ERROR_INFO_B, [this] { m_ErrorInfoRequest = 1; });
}

bool Karte_Velio_pAusgang::OnInitDialog() {
    PropertyPage::OnInitDialog();
    HideErrorInfo(*this);
    m_ErrorInfoRequest = 0;
    for (const VelioProgramRow& r : kVelioProgramRows) {
        FillLevelCombo(Ctrl<ComboBox>(r.level), 1);
        FillAudioModeList(Ctrl<ComboBox>(r.audioMode));
    }
    // The page starts with nothing pending; 0 in m_ChangedProgram means no program, since the
    // handler stores p + 1.
    m_SearchRequest = 0;
    m_ChangedProgram = 0;
    m_PendingPrograms = 0;
    return true;
}

// Bit 0 of the option entry is the RDS switch that the options dialog stores in OnOK, so a change
// made there counts at the next click.
void Karte_Velio_pAusgang::OnRds(int program) {
    if ((Record().U8(OptionEntry(program)) & 0x01) == 0) {
        MessageBox(this, "The data service RDS is disabled!\n\n(see dialog options)", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    RDS_InfomationenDlg dialog;
    dialog.m_EditorFlag = 1;
    dialog.m_Program = static_cast<uint8_t>(program);
    dialog.DoModal(this);
}

void Karte_Velio_pAusgang::OnOptions(int program) {
    Karte_Velio_Optionen dialog(program);
    dialog.DoModal(this);
}

// --- options of one program ------------------------------------------------------------------

Karte_Velio_Optionen::Karte_Velio_Optionen(int program)
    : Dialog(kVelioOptionsTemplate), program_(program) {
    OnCommand(IDC_VOPT_MANUAL, [this] { EnableFields(); });
    OnCommand(IDC_VOPT_RDS_FROM_PID, [this] { EnableFields(); });
}

bool Karte_Velio_Optionen::OnInitDialog() {
    Dialog::OnInitDialog();
    SetWindowText("Options of the " + std::to_string(program_ + 1) + ". Program");
    const CardRecord& rec = Record();
    const size_t entry = OptionEntry(program_);
    // Bit 0 switches RDS on, bit 1 selects manual PIDs and bit 2 takes RDS from a PID; OnOK builds
    // the byte with the same bits.
    const uint8_t flags = rec.U8(entry);
    CheckDlgButton(IDC_VOPT_RDS, (flags & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_VOPT_RDS_FROM_PID, (flags & 0x04) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_VOPT_MANUAL, (flags & 0x02) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_VOPT_RDS_PID, FormatHex4(HighFirst(rec, RdsPid(program_))));
    SetDlgItemText(IDC_VOPT_AUDIO_PID, FormatHex4(HighFirst(rec, entry + 1)));
    SetDlgItemText(IDC_VOPT_PCR_PID, FormatHex4(HighFirst(rec, entry + 3)));
    // Has to come after the check marks are set, because it derives the state of the fields from
    // them.
    EnableFields();
    return true;
}

// Locking a field leaves its text in place, and OnOK checks and stores locked fields as well.
void Karte_Velio_Optionen::EnableFields() {
    const bool manual = IsDlgButtonChecked(IDC_VOPT_MANUAL) == BST_CHECKED;
    GetDlgItem(IDC_VOPT_AUDIO_PID)->EnableWindow(manual);
    GetDlgItem(IDC_VOPT_PCR_PID)->EnableWindow(manual);
    GetDlgItem(IDC_VOPT_RDS_PID)
        ->EnableWindow(IsDlgButtonChecked(IDC_VOPT_RDS_FROM_PID) == BST_CHECKED);
}

// Works in two passes: the first checks and parses all three PIDs into the local array, the second
// writes the record. A refusal in the first pass leaves the dialog open and the record as it was.
void Karte_Velio_Optionen::OnOK() {
    CardRecord& rec = Record();
    const size_t entry = OptionEntry(program_);
    struct Pid {
        int id;
        size_t offset;
        uint16_t value;
    } pids[] = {{IDC_VOPT_RDS_PID, RdsPid(program_), 0},
                {IDC_VOPT_AUDIO_PID, entry + 1, 0},
                {IDC_VOPT_PCR_PID, entry + 3, 0}};
    // An empty field keeps the stored PID; anything but hexadecimal digits is refused
    // before a byte changes.
    for (Pid& pid : pids) {
        const std::string text = GetDlgItemText(pid.id);
        // The cast matters: std::isxdigit is undefined for negative values, which a plain char may
        // hold for non-ASCII text.
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                MessageBox(this, cardtext::kWrongInput, GetWindowText(),
                           MB_OK | MB_ICONEXCLAMATION);
                GotoDlgCtrl(pid.id);
                return;
            }
        // The stored PID is set beforehand as the value that remains when the field is empty.
        pid.value = HighFirst(rec, pid.offset);
        ParseHexShort(text, pid.value);
    }
    // The byte is built anew from the three boxes: RDS and manual ticked give 0x03, and bits 3 to
    // 7 become 0.
    uint8_t flags = IsDlgButtonChecked(IDC_VOPT_RDS) == BST_CHECKED ? 0x01 : 0x00;
    if (IsDlgButtonChecked(IDC_VOPT_RDS_FROM_PID) == BST_CHECKED) flags |= 0x04;
    if (IsDlgButtonChecked(IDC_VOPT_MANUAL) == BST_CHECKED) flags |= 0x02;
    rec.U8(entry) = flags;
    for (const Pid& pid : pids) {
        // A PID has 13 bits, so the high byte keeps its lower five: an entry of FFFF is stored as
        // 0x1F, 0xFF and reads back as 1FFF.
        rec.U8(pid.offset) = static_cast<uint8_t>((pid.value >> 8) & 0x1F);
        rec.U8(pid.offset + 1) = static_cast<uint8_t>(pid.value);
    }
    EndDialog(IDOK);
}

}  // namespace koprana

#include "satdb/SAT_ProgDigitalDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "project/Globals.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"
#include "resources/SatProgramTemplates.h"
#include "satdb/SatFileParser.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using P = SatProgramPacket;

constexpr char kPolarisations[] = "hvHV";
const char* const kViterbiRates[] = {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"};
constexpr int kProgramIds[] = {IDC_SPD_PROGRAM1, IDC_SPD_PROGRAM2, IDC_SPD_PROGRAM3,
                               IDC_SPD_PROGRAM4, IDC_SPD_PROGRAM5, IDC_SPD_PROGRAM6,
                               IDC_SPD_PROGRAM7, IDC_SPD_PROGRAM8, IDC_SPD_PROGRAM9};

const SatProgramDlgBase::Layout kLayout{
    IDC_SPD_SATELLITES,
    IDC_SPD_SAT_NEW,
    IDC_SPD_SAT_RENAME,
    IDC_SPD_SAT_DELETE,
    IDC_SPD_PACKETS,
    IDC_SPD_PACKET_NEW,
    IDC_SPD_PACKET_DELETE,
    kSatProgramPackets,
    "Please enter the name of the satellite (max. 15 characters):",
    "Please enter the name of the new satellite (max. 15 characters):",
    "Please enter the program name (max. 20 characters):",
    "Max. 150 programs can be managed per satellite!",
    "This SAT-File still contains analog programs!\n\n",
    true,
};

// A stored identity (decimal text) in the display's form.
std::string IdForDisplay(const std::string& stored) {
    if (!HexIdDisplay) return stored;
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", static_cast<unsigned>(LeadingNumber(stored) & 0xFFFF));
    return text;
}

// An entered identity in the stored form: hexadecimal text becomes its decimal text, and
// text that is not hexadecimal becomes "0".
std::string IdForRecord(const std::string& entered) {
    if (!HexIdDisplay) return entered;
    unsigned value = 0;
    if (std::sscanf(entered.c_str(), "%x", &value) != 1) value = 0;
    return std::to_string(value & 0xFFFF);
}

// A number past 16 bits in the display's base: it would reach the cards cut to its low bits.
// (Text that is no number at all is taken as 0, as it always was.)
bool IdTooLarge(const std::string& entered) {
    const char* text = entered.c_str();
    while (*text == ' ') ++text;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, HexIdDisplay ? 16 : 10);
    return end != text && (value > 0xFFFF || errno == ERANGE);
}

}  // namespace

SAT_ProgDigitalDlg::SAT_ProgDigitalDlg() : SatProgramDlgBase(kSatProgDigitalTemplate, kLayout) {
    OnCommand(IDC_SPD_DVB_S, [this] { GetDlgItem(IDC_SPD_VITERBI)->EnableWindow(true); });
    OnCommand(IDC_SPD_DVB_S2, [this] {
        Ctrl<ComboBox>(IDC_SPD_VITERBI).SetCurSel(0);
        GetDlgItem(IDC_SPD_VITERBI)->EnableWindow(false);
    });
    OnCommand(IDC_SPD_HEX, [this] { OnHexDisplay(); });
}

bool SAT_ProgDigitalDlg::OnInitDialog() {
    auto& combo = Ctrl<ComboBox>(IDC_SPD_VITERBI);
    for (const char* rate : kViterbiRates) combo.AddString(rate);
    for (int id : {IDC_SPD_NAME, IDC_SPD_TS_ID, IDC_SPD_ON_ID})
        Ctrl<Edit>(id).SetRefusedCharacters("#\r\n");
    for (int id : kProgramIds) Ctrl<Edit>(id).SetRefusedCharacters("#\r\n");
    return SatProgramDlgBase::OnInitDialog();
}

void SAT_ProgDigitalDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_SPD_FREQUENCY, m_Frequency);
    DDX_Text(dx, IDC_SPD_NAME, m_Name);
    DDX_Text(dx, IDC_SPD_SYMBOL_RATE, m_SymbolRate);
    for (size_t i = 0; i < m_Programs.size(); ++i) DDX_Text(dx, kProgramIds[i], m_Programs[i]);
    DDX_Text(dx, IDC_SPD_TS_ID, m_TsId);
    DDX_Text(dx, IDC_SPD_ON_ID, m_OnId);
    DDX_Radio(dx, IDC_SPD_POL_HL, m_Polarisation);
    DDX_Radio(dx, IDC_SPD_DVB_S, m_Standard);
}

std::string SAT_ProgDigitalDlg::ItemName(int i) const {
    return packets_->records[i].Text(P::kName, P::kNameWidth);
}

void SAT_ProgDigitalDlg::SetItemName(int i, const std::string& name) {
    packets_->records[i].Clear();
    packets_->records[i].SetText(P::kName, P::kNameWidth, name);
}

void SAT_ProgDigitalDlg::RemoveItem(int i) {
    const int n = packets_->Count();
    for (int k = i; k + 1 < n; ++k) packets_->records[k] = packets_->records[k + 1];
    if (n > 0) packets_->records[n - 1].Clear();
}

void SAT_ProgDigitalDlg::StoreIds(SatProgramPacket& p) {
    p.SetText(P::kTransportStreamId, P::kIdWidth, IdForRecord(Utf8ToCp1252(m_TsId)));
    p.SetText(P::kOriginalNetworkId, P::kIdWidth, IdForRecord(Utf8ToCp1252(m_OnId)));
}

void SAT_ProgDigitalDlg::ShowIds(const SatProgramPacket& p) {
    m_TsId = Cp1252ToUtf8(IdForDisplay(p.Text(P::kTransportStreamId, P::kIdWidth)));
    m_OnId = Cp1252ToUtf8(IdForDisplay(p.Text(P::kOriginalNetworkId, P::kIdWidth)));
}

bool SAT_ProgDigitalDlg::StoreShown() {
    UpdateData(true);
    // A database that is only viewed is never written, and its fields cannot be changed:
    // checking what they show would only keep the person in the dialog.
    if (index_ < 0 || !Editable()) return true;
    SatProgramPacket& p = packets_->records[index_];
    const std::string name = Utf8ToCp1252(m_Name);
    if (!CheckStoredName(name)) return false;
    p.SetText(P::kName, P::kNameWidth, name);
    p.bytes[P::kBandLetter] = m_Polarisation < 0 ? 'h' : kPolarisations[m_Polarisation];
    if (!IdsFit()) return false;
    p.SetText(P::kFrequency, P::kFrequencyWidth, Utf8ToCp1252(m_Frequency));
    StoreIds(p);
    p.SetText(P::kSymbolRate, P::kSymbolRateWidth, Utf8ToCp1252(m_SymbolRate));
    const auto& combo = Ctrl<ComboBox>(IDC_SPD_VITERBI);
    if (m_Standard == 1) {
        p.bytes[P::kStandard] = '2';
        p.SetText(P::kViterbi, P::kViterbiWidth, combo.GetLBText(0));
    } else {
        p.bytes[P::kStandard] = '0';
        if (combo.GetCurSel() >= 0)
            p.SetText(P::kViterbi, P::kViterbiWidth, combo.GetLBText(combo.GetCurSel()));
    }
    for (int k = 0; k < static_cast<int>(P::kProgramCount); ++k)
        p.SetText(P::ProgramNameOffset(k), P::kProgramNameWidth, Utf8ToCp1252(m_Programs[k]));
    return true;
}

void SAT_ProgDigitalDlg::Show(int i) {
    auto& combo = Ctrl<ComboBox>(IDC_SPD_VITERBI);
    if (i < 0) {
        m_Frequency.clear();
        m_Name.clear();
        m_SymbolRate.clear();
        m_TsId.clear();
        m_OnId.clear();
        for (std::string& p : m_Programs) p.clear();
        UpdateData(false);
        combo.SetCurSel(-1);
        EnableFields(Editable());
        GotoDlgCtrl(IDC_SPD_PACKET_NEW);
        return;
    }
    const SatProgramPacket& p = packets_->records[i];
    m_Name = Cp1252ToUtf8(p.Text(P::kName, P::kNameWidth));
    m_Frequency = Cp1252ToUtf8(p.Text(P::kFrequency, P::kFrequencyWidth));
    m_SymbolRate = Cp1252ToUtf8(p.Text(P::kSymbolRate, P::kSymbolRateWidth));
    ShowIds(p);
    const uint8_t letter = p.bytes[P::kBandLetter];
    const char* at = letter ? std::strchr(kPolarisations, letter) : nullptr;
    m_Polarisation = at ? static_cast<int>(at - kPolarisations) : 0;
    for (int k = 0; k < static_cast<int>(P::kProgramCount); ++k)
        m_Programs[k] = Cp1252ToUtf8(p.Text(P::ProgramNameOffset(k), P::kProgramNameWidth));
    m_Standard = p.IsDvbS2() ? 1 : 0;
    UpdateData(false);
    combo.SetCurSel(0);
    if (p.IsDvbS2()) {
        combo.EnableWindow(false);
    } else {
        combo.EnableWindow(Editable());
        combo.SetCurSel(combo.FindStringExact(-1, p.Text(P::kViterbi, P::kViterbiWidth)));
        // FindStringExact ignores case; the stored text must match as it is.
        if (combo.GetCurSel() >= 0 &&
            combo.GetLBText(combo.GetCurSel()) != p.Text(P::kViterbi, P::kViterbiWidth))
            combo.SetCurSel(-1);
    }
    EnableFields(Editable());
    if (p.IsDvbS2()) combo.EnableWindow(false);
    ShowHexButtonText();
}

void SAT_ProgDigitalDlg::EnableFields(bool enable) {
    // The fields are always usable while a file may be changed; a file that must not be
    // changed shows them read-only.
    for (int id :
         {IDC_SPD_NAME, IDC_SPD_FREQUENCY, IDC_SPD_SYMBOL_RATE, IDC_SPD_TS_ID, IDC_SPD_ON_ID})
        GetDlgItem(id)->EnableWindow(enable || index_ < 0);
    for (int id : kProgramIds) GetDlgItem(id)->EnableWindow(enable || index_ < 0);
    for (int id : {IDC_SPD_POL_HL, IDC_SPD_POL_VL, IDC_SPD_POL_HH, IDC_SPD_POL_VH, IDC_SPD_DVB_S,
                   IDC_SPD_DVB_S2})
        GetDlgItem(id)->EnableWindow(enable || index_ < 0);
}

void SAT_ProgDigitalDlg::ShowHexButtonText() {
    SetDlgItemText(IDC_SPD_HEX, HexIdDisplay ? "hex.\n\nhex." : "dec.\n\ndec.");
}

bool SAT_ProgDigitalDlg::IdsFit() {
    for (const auto& [id, text] : {std::pair{IDC_SPD_TS_ID, &m_TsId}, {IDC_SPD_ON_ID, &m_OnId}}) {
        if (!IdTooLarge(*text)) continue;
        MessageBox(this, kIdentityRangeText, kWrongInputCaption, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(id);
        return false;
    }
    return true;
}

void SAT_ProgDigitalDlg::OnHexDisplay() {
    UpdateData(true);
    // The switch stores the shown identities first: one too large stays as typed.
    if (index_ >= 0 && Editable() && !IdsFit()) return;
    if (index_ >= 0) StoreIds(packets_->records[index_]);
    HexIdDisplay = HexIdDisplay ? 0 : 1;
    if (index_ >= 0) {
        ShowIds(packets_->records[index_]);
        SetDlgItemText(IDC_SPD_TS_ID, m_TsId);
        SetDlgItemText(IDC_SPD_ON_ID, m_OnId);
    }
    ShowHexButtonText();
}

void SAT_ProgDigitalDlg::SetNewSatelliteFields() {
    m_Name = "Programm1";
    m_Frequency = "11000";
    m_Polarisation = 0;
    m_TsId = "0";
    m_OnId = "0";
    m_SymbolRate = "22000";
    for (std::string& p : m_Programs) p.clear();
    UpdateData(false);
    Ctrl<ComboBox>(IDC_SPD_VITERBI).SetCurSel(0);
}

void SAT_ProgDigitalDlg::SetNewItemFields() {
    SetDlgItemText(IDC_SPD_FREQUENCY, "12000");
    SetDlgItemText(IDC_SPD_TS_ID, "0");
    SetDlgItemText(IDC_SPD_ON_ID, "0");
    SetDlgItemText(IDC_SPD_SYMBOL_RATE, "27500");
    auto& combo = Ctrl<ComboBox>(IDC_SPD_VITERBI);
    if (combo.GetCurSel() < 0) combo.SetCurSel(3);
    for (int id : kProgramIds) SetDlgItemText(id, "");
    FocusFrequency(IDC_SPD_FREQUENCY);
}

}  // namespace koprana

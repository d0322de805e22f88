#include "satdb/SAT_ProgAnalogDlg.h"

#include <algorithm>

#include <cstring>

#include "project/CardHelpers.h"
#include "project/Windows1252.h"
#include "resources/SatProgramTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using A = AnalogSatProgram;

// The letters of each radio group, in the order of its buttons.
constexpr char kPolarisations[] = "hvHV";
constexpr char kAudioModes[] = "ASM2";
constexpr char kBandwidths[] = "P25";
constexpr char kDeemphases[] = "P5J";
// Sound carriers are checked whatever the channel flags say.
constexpr int kAlwaysChecked = 2;

const SatProgramDlgBase::Layout kLayout{
    IDC_SPA_SATELLITES,
    IDC_SPA_SAT_NEW,
    IDC_SPA_SAT_RENAME,
    IDC_SPA_SAT_DELETE,
    IDC_SPA_PROGRAMS,
    IDC_SPA_PROG_NEW,
    IDC_SPA_PROG_DELETE,
    kAnalogSatPrograms,
    "Please enter the name of the satellite (max. 15 character):",
    "Please enter the name of the new satellite (max. 15 character):",
    "Please enter the program name (max. 20 character):",
    "Max. 120 programs can be managed per satellite!",
    "This SAT-File still contains digital programs!\n\n",
    false,
};

const int kFieldIds[] = {
    IDC_SPA_NAME,      IDC_SPA_FREQUENCY, IDC_SPA_SOUND1,   IDC_SPA_SOUND2,    IDC_SPA_POL_HL,
    IDC_SPA_POL_VL,    IDC_SPA_POL_HH,    IDC_SPA_POL_VH,   IDC_SPA_MODE_AUTO, IDC_SPA_MODE_STEREO,
    IDC_SPA_MODE_MONO, IDC_SPA_MODE_2CH,  IDC_SPA_BW_PANDA, IDC_SPA_BW_280,    IDC_SPA_BW_500,
    IDC_SPA_DE_PANDA,  IDC_SPA_DE_50,     IDC_SPA_DE_J17};

int IndexOf(const char* letters, uint8_t letter) {
    const char* at = letter ? std::strchr(letters, letter) : nullptr;
    return at ? static_cast<int>(at - letters) : 0;
}

}  // namespace

SAT_ProgAnalogDlg::SAT_ProgAnalogDlg() : SatProgramDlgBase(kSatProgAnalogTemplate, kLayout) {}

bool SAT_ProgAnalogDlg::OnInitDialog() {
    Ctrl<Edit>(IDC_SPA_NAME).SetRefusedCharacters("#\r\n");
    return SatProgramDlgBase::OnInitDialog();
}

void SAT_ProgAnalogDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_SPA_NAME, m_Name);
    DDX_Text(dx, IDC_SPA_SOUND1, m_Sound1);
    DDX_Text(dx, IDC_SPA_SOUND2, m_Sound2);
    DDX_Text(dx, IDC_SPA_FREQUENCY, m_Frequency);
    DDX_Radio(dx, IDC_SPA_MODE_AUTO, m_AudioMode);
    DDX_Radio(dx, IDC_SPA_BW_PANDA, m_AudioBandwidth);
    DDX_Radio(dx, IDC_SPA_DE_PANDA, m_Deemphasis);
    DDX_Radio(dx, IDC_SPA_POL_HL, m_Polarisation);
}

std::string SAT_ProgAnalogDlg::ItemName(int i) const {
    return analog_->records[i].Text(A::kName, A::kNameWidth);
}

void SAT_ProgAnalogDlg::SetItemName(int i, const std::string& name) {
    analog_->records[i].Clear();
    analog_->records[i].SetText(A::kName, A::kNameWidth, name);
}

void SAT_ProgAnalogDlg::RemoveItem(int i) {
    const int n = analog_->Count();
    for (int k = i; k + 1 < n; ++k) analog_->records[k] = analog_->records[k + 1];
    if (n > 0) analog_->records[n - 1].Clear();
}

bool SAT_ProgAnalogDlg::StoreShown() {
    UpdateData(true);
    // A database that is only viewed is never written, and its fields cannot be changed:
    // checking what they show would only keep the person in the dialog.
    if (index_ < 0 || !Editable()) return true;
    AnalogSatProgram& p = analog_->records[index_];
    const std::string name = Utf8ToCp1252(m_Name);
    if (!CheckStoredName(name)) return false;
    p.SetText(A::kName, A::kNameWidth, name);
    p.bytes[A::kBandLetter] = m_Polarisation < 0 ? 'h' : kPolarisations[m_Polarisation];
    p.SetText(A::kFrequency, A::kFrequencyWidth, Utf8ToCp1252(m_Frequency));
    // A point is the decimal comma typed the other way, as on the card pages.
    std::string sound = Utf8ToCp1252(m_Sound1);
    std::replace(sound.begin(), sound.end(), '.', ',');
    if (!NormaliseSoundCarrierText(sound, kAlwaysChecked)) {
        MessageBox(this, "The 1. sound carrier is invalid!", "Wrong input!",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    p.SetText(A::kSoundCarrier1, A::kSoundCarrierWidth, sound);
    sound = Utf8ToCp1252(m_Sound2);
    std::replace(sound.begin(), sound.end(), '.', ',');
    if (!NormaliseSoundCarrierText(sound, kAlwaysChecked)) {
        MessageBox(this, "The 2. sound carrier is invalid!", "Wrong input!",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    p.SetText(A::kSoundCarrier2, A::kSoundCarrierWidth, sound);
    if (m_AudioMode >= 0) p.bytes[A::kAudioMode] = kAudioModes[m_AudioMode];
    if (m_AudioBandwidth >= 0) p.bytes[A::kAudioBandwidth] = kBandwidths[m_AudioBandwidth];
    if (m_Deemphasis >= 0) p.bytes[A::kDeemphasis] = kDeemphases[m_Deemphasis];
    return true;
}

void SAT_ProgAnalogDlg::Show(int i) {
    if (i < 0) {
        m_Name.clear();
        m_Sound1.clear();
        m_Sound2.clear();
        m_Frequency.clear();
        m_AudioMode = m_AudioBandwidth = m_Deemphasis = m_Polarisation = 0;
        UpdateData(false);
        EnableFields(false);
        GotoDlgCtrl(IDC_SPA_PROG_NEW);
        return;
    }
    const AnalogSatProgram& p = analog_->records[i];
    m_Name = Cp1252ToUtf8(p.Text(A::kName, A::kNameWidth));
    m_Frequency = Cp1252ToUtf8(p.Text(A::kFrequency, A::kFrequencyWidth));
    m_Sound1 = Cp1252ToUtf8(p.Text(A::kSoundCarrier1, A::kSoundCarrierWidth));
    m_Sound2 = Cp1252ToUtf8(p.Text(A::kSoundCarrier2, A::kSoundCarrierWidth));
    m_Polarisation = IndexOf(kPolarisations, p.bytes[A::kBandLetter]);
    m_AudioMode = IndexOf(kAudioModes, p.bytes[A::kAudioMode]);
    m_AudioBandwidth = IndexOf(kBandwidths, p.bytes[A::kAudioBandwidth]);
    m_Deemphasis = IndexOf(kDeemphases, p.bytes[A::kDeemphasis]);
    UpdateData(false);
    EnableFields(Editable());
}

void SAT_ProgAnalogDlg::EnableFields(bool enable) {
    for (int id : kFieldIds) GetDlgItem(id)->EnableWindow(enable);
}

void SAT_ProgAnalogDlg::SetNewSatelliteFields() {
    m_Name = "Programm1";
    m_Sound1 = "7,02";
    m_Sound2 = "7,20";
    m_Frequency = "11000";
    m_AudioMode = m_AudioBandwidth = m_Deemphasis = m_Polarisation = 0;
    UpdateData(false);
}

void SAT_ProgAnalogDlg::SetNewItemFields() {
    SetDlgItemText(IDC_SPA_FREQUENCY, "11000");
    if (GetDlgItemText(IDC_SPA_SOUND1).empty()) SetDlgItemText(IDC_SPA_SOUND1, "7,020");
    if (GetDlgItemText(IDC_SPA_SOUND2).empty()) SetDlgItemText(IDC_SPA_SOUND2, "7,200");
    FocusFrequency(IDC_SPA_FREQUENCY);
}

}  // namespace koprana

/*
 * Edits the RDS data of one channel or program in the current card's record, programs the card and
 * asks it which RDS parts its data stream carries. OnInitDialog unpacks the record's words into
 * members and controls; Collect checks the controls and packs them back, both taking their byte
 * offsets from FieldsOf so that reading and writing agree. In between, SynchronisePi keeps the PI
 * text in step with country, range and program reference. The refreshing_ flag shields it from the
 * change notifications that its own writes raise, and RdsHexInput decides which side leads.
 */
#include "cards/common/RDS_InfomationenDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/RdsTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

// Outlives the dialog, so the next opening starts in the input mode chosen last. EnablePiInput
// reads this value and not m_HexInput, so it has to be updated first.
int32_t RdsHexInput = 0;

namespace {

// The index is the PTY code itself for 0 to 15; the last entry is the exception, see kAlarmCode.
const char* const kProgramTypes[] = {"No identifier",
                                     "News",
                                     "Current Affairs",
                                     "Information",
                                     "Sport",
                                     "Education",
                                     "Drama",
                                     "Culture",
                                     "Science",
                                     "Varied",
                                     "Pop Music",
                                     "Rock Music",
                                     "Easy Listening Music",
                                     "Light Classical Music",
                                     "Serious Classical Music",
                                     "Oher Music",
                                     "Alarm"};
// Alarm sits at list index 16 but is code 31 in the flag word. Codes 16 to 30 have no entry.
constexpr int kAlarmEntry = 16, kAlarmCode = 31;
// The index is the top four bits of the PI code less one: entry 12, "(13)", gives 0xD. The order
// must therefore not change.
const char* const kCountries[] = {
    " (1) Deutschland", " (2) Algerien",  " (3) Polen",       " (4) Schweiz",  " (5) Italien",
    " (6) Belgien",     " (7) Luxemburg", " (8) Holland",     " (9) Dänemark", "(10) Österreich",
    "(11) Ungarn",      "(12) England",   "(13) Deutschland", "(14) Schweden", "(15) Frankreich"};
const char* const kMusicSpeech[] = {"Speech", "Music"};

constexpr size_t kPsWidth = 21, kPsChars = 8;
constexpr COLORREF kPresent = RGB(0, 176, 80), kAbsent = RGB(0, 0, 0);

// The record fields of one RDS data set.
struct RdsFields {
    // Byte offsets into the card record.
    size_t flags, pi, ps, sources;  // sources: program layout only
};

// In the program layout, flags and PI alternate in steps of four bytes: program 2 has them at 760
// and 762, its name at 894 and its sources at 790. The layouts overlap (the name of program 3 lies
// at 915, like that of channel 0), so the card type must choose between them. Outside the program
// layout the sources offset is a mere 0 and must not be used.
RdsFields FieldsOf(int type, bool programLayout, int channel, int program) {
    if (programLayout) {
        const size_t p = static_cast<size_t>(program);
        return {752 + 4 * p, 754 + 4 * p, 852 + 21 * p, 786 + 2 * p};
    }
    if (channel == 0) return {266, 268, 915, 0};
    return {1062, 1064, static_cast<size_t>(type == 218 || type == 219 ? 1020 : 936), 0};
}

// At most the first eight characters of a PS text, padded with blanks unless empty.
std::string PsName(const std::string& text) {
    std::string name = text.substr(0, kPsChars);
    if (!name.empty()) name.resize(kPsChars, ' ');
    return name;
}

// Pads to four digits, so 0x1 becomes "0001"; the mask keeps larger values from growing beyond
// that.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", value & 0xFFFF);
    return text;
}

void SetTextIfChanged(Window& w, int id, const std::string& text) {
    if (w.GetDlgItemText(id) != text) w.SetDlgItemText(id, text);
}

}  // namespace

RDS_InfomationenDlg::RDS_InfomationenDlg() : Dialog(kRdsDataTemplate) {
    OnCommand(IDC_RDS_ANALYSE, [this] { OnAnalyseDataStream(); });
    OnCommand(IDC_RDS_PS_EXT_ON, [this] {
        Take();
        if (!m_PsExtensionOn) SetDlgItemText(IDC_RDS_PS_EXT, "");
        EnablePs();
    });
    // The name extension and the PS taken from the stream are reset on either change of this box.
    // EnablePs has to run again after Refresh because the extension field depends on the check box
    // just cleared.
    OnCommand(IDC_RDS_PS_FROM_SDT, [this] {
        EnablePs();
        Take();
        m_PsExtensionOn = 0;
        m_StreamPs = 0;
        Refresh();
        EnablePs();
    });
    OnCommand(IDC_RDS_HEX_INPUT, [this] {
        Take();
        // Must come before EnablePiInput, which goes by the global.
        RdsHexInput = m_HexInput;
        EnablePiInput();
    });
    On(IDC_RDS_COUNTRY, Notify::SelChange, [this] { SynchronisePi(); });
    On(IDC_RDS_RANGE, Notify::SelChange, [this] { SynchronisePi(); });
    On(IDC_RDS_PROGRAM_REF, Notify::EditChange, [this] { SynchronisePi(); });
    On(IDC_RDS_PI, Notify::EditChange, [this] { SynchronisePi(); });
}

bool RDS_InfomationenDlg::ProgramLayout(int type) {
    return CardRecord::IsFmProgramCard(type);
}

int RDS_InfomationenDlg::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

void RDS_InfomationenDlg::DoDataExchange(DataExchange& dx) {
    DDX_TextCp1252(dx, IDC_RDS_PS, m_Ps);
    DDX_TextCp1252(dx, IDC_RDS_PS_EXT, m_PsExtension);
    DDX_Check(dx, IDC_RDS_PS_EXT_ON, m_PsExtensionOn);
    DDX_Check(dx, IDC_RDS_TP, m_Tp);
    DDX_Check(dx, IDC_RDS_CT, m_Ct);
    DDX_Check(dx, IDC_RDS_PS_FROM_SDT, m_PsFromSdt);
    DDX_CBIndex(dx, IDC_RDS_PTY, m_Pty);
    DDX_CBIndex(dx, IDC_RDS_MS, m_MusicSpeech);
    DDX_CBIndex(dx, IDC_RDS_COUNTRY, m_Country);
    DDX_CBIndex(dx, IDC_RDS_RANGE, m_Range);
    // The program's own PI texts are written only where they changed: each write raises the
    // change notification that runs the synchronisation.
    if (!dx.saveAndValidate) {
        SetTextIfChanged(*this, IDC_RDS_PROGRAM_REF, std::to_string(m_ProgramReference));
    } else if (refreshing_) {
        // Taken while the person types: no range message, the synchronisation bounds it.
        bool ok = false;
        const int v = GetDlgItemInt(IDC_RDS_PROGRAM_REF, &ok);
        // An empty field counts as 0; in list mode SynchronisePi then raises it to 1.
        m_ProgramReference = ok ? v : 0;
    } else {
        DDX_Text(dx, IDC_RDS_PROGRAM_REF, m_ProgramReference);
        // Reached only with refreshing_ clear, as in Collect, so the range is enforced on storing
        // and not at each keystroke.
        DDV_MinMaxInt(dx, IDC_RDS_PROGRAM_REF, m_ProgramReference, 1, 255);
    }
    DDX_Check(dx, IDC_RDS_HEX_INPUT, m_HexInput);
    if (dx.saveAndValidate)
        m_PiText = GetDlgItemText(IDC_RDS_PI);
    else
        SetTextIfChanged(*this, IDC_RDS_PI, m_PiText);
    DDX_Check(dx, IDC_RDS_STREAM_PS, m_StreamPs);
    DDX_Check(dx, IDC_RDS_STREAM_PTY, m_StreamPty);
    DDX_Check(dx, IDC_RDS_STREAM_RT, m_StreamRt);
    DDX_Check(dx, IDC_RDS_STREAM_PI, m_StreamPi);
    DDX_Check(dx, IDC_RDS_STREAM_MS, m_StreamMs);
}

// Reads the controls without the range check and without starting a synchronisation. The former
// flag is put back rather than cleared, so a call made during a refresh does not end it early.
void RDS_InfomationenDlg::Take() {
    const bool was = refreshing_;
    refreshing_ = true;
    UpdateData(true);
    refreshing_ = was;
}

void RDS_InfomationenDlg::Refresh() {
    const bool was = refreshing_;
    refreshing_ = true;
    UpdateData(false);
    refreshing_ = was;
}

// Unpacks the flag word and the PI code. Flags 0x0550 give TP 1, PTY 10 (Pop Music) and Music; PI
// 0x1211 gives country entry 0, range 2 and reference 17. A PTY code without an entry becomes -1,
// which Collect recognises. Country 0 and reference 0 have no place in the controls and show as
// the first country and 1.
void RDS_InfomationenDlg::ShowWords(uint16_t flags, uint16_t pi) {
    m_Tp = (flags >> 10) & 1;
    const int code = (flags >> 5) & 31;
    m_Pty = code == kAlarmCode ? kAlarmEntry : code < kAlarmEntry ? code : -1;
    m_MusicSpeech = (flags >> 4) & 1;
    const int country = pi >> 12;
    m_Country = country > 0 ? country - 1 : 0;
    m_Range = (pi >> 8) & 15;
    m_ProgramReference = (pi & 0xFF) == 0 ? 1 : pi & 0xFF;
    m_PiText = Hex4(pi);
}

bool RDS_InfomationenDlg::OnInitDialog() {
    // Filling the controls must not start SynchronisePi before the record has been read.
    refreshing_ = true;
    Dialog::OnInitDialog();
    const int type = Type();
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    for (auto [label, id] : {std::pair{&m_SeenPs, IDC_RDS_SEEN_PS},
                             {&m_SeenPty, IDC_RDS_SEEN_PTY},
                             {&m_SeenRt, IDC_RDS_SEEN_RT},
                             {&m_SeenPi, IDC_RDS_SEEN_PI},
                             {&m_SeenMs, IDC_RDS_SEEN_MS},
                             {&m_SeenCt, IDC_RDS_SEEN_CT}})
        label->SubclassDlgItem(id, *this);

    auto fill = [this](int id, auto& entries) {
        ComboBox& list = Ctrl<ComboBox>(id);
        for (const char* e : entries) list.AddString(e);
        list.SetCurSel(0);
    };
    fill(IDC_RDS_PTY, kProgramTypes);
    fill(IDC_RDS_COUNTRY, kCountries);
    fill(IDC_RDS_MS, kMusicSpeech);
    ComboBox& range = Ctrl<ComboBox>(IDC_RDS_RANGE);
    for (const char* e : {"Lokal", "International", "National", "Supra-regional"})
        range.AddString(e);
    // With the four entries above this makes 16, one for each value of the four range bits.
    for (int k = 1; k <= 12; ++k) range.AddString("Regional (" + std::to_string(k) + ")");
    range.SetCurSel(0);
    m_HexInput = RdsHexInput;

    auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids) GetDlgItem(id)->ShowWindow(SW_HIDE);
    };
    if (type == 162) hide({IDC_RDS_PS_FROM_SDT});
    if (m_EditorFlag) hide({IDCANCEL});

    const bool programLayout = ProgramLayout(type);
    const RdsFields f = FieldsOf(type, programLayout, m_Channel, m_Program);
    ShowWords(c.U16(f.flags), c.U16(f.pi));
    const std::string field = c.Text(f.ps, kPsWidth);
    m_Ps = field.substr(0, kPsChars);
    if (programLayout) {
        char title[64];
        std::snprintf(title, sizeof title, "RDS-Configuration of the %d. Programs", m_Program + 1);
        SetWindowText(title);
        const uint16_t sources = c.U16(f.sources);
        m_PsExtensionOn = sources & 1;
        if (m_PsExtensionOn) {
            // The extension follows the name from character 8 on.
            const char* chars = reinterpret_cast<const char*>(c.Bytes() + f.ps + kPsChars);
            // Reading the bytes directly finds the extension even behind an empty name, whose
            // eight bytes are zero. The length is bounded because a full extension need not end in
            // a NUL within its eight characters.
            m_PsExtension.assign(chars, strnlen(chars, kPsChars));
        }
        m_StreamPs = (sources >> 7) & 1;
        m_StreamPty = (sources >> 6) & 1;
        m_StreamRt = (sources >> 5) & 1;
        m_Ct = (sources >> 4) & 1;
        m_PsFromSdt = (sources >> 3) & 1;
        m_StreamPi = (sources >> 2) & 1;
        m_StreamMs = (sources >> 1) & 1;
    } else {
        hide({IDC_RDS_PS_FROM_SDT, IDC_RDS_CT, IDC_RDS_PS_EXT, IDC_RDS_PS_EXT_ON,
              IDC_RDS_STREAM_GROUP, IDC_RDS_STREAM_PS, IDC_RDS_STREAM_PTY, IDC_RDS_STREAM_RT,
              IDC_RDS_STREAM_PI, IDC_RDS_STREAM_MS, IDC_RDS_SEEN_PS, IDC_RDS_SEEN_PTY,
              IDC_RDS_SEEN_RT, IDC_RDS_SEEN_PI, IDC_RDS_SEEN_MS, IDC_RDS_ANALYSE,
              IDC_RDS_SEEN_LEGEND});
        if (type != 218 && type != 219) hide({IDC_RDS_MS, IDC_RDS_MS_LABEL});
    }
    // The order matters: EnablePs looks at the check boxes, so they must be set first, and
    // SynchronisePi returns at once while refreshing_ is set.
    UpdateData(false);
    refreshing_ = false;
    EnablePs();
    EnablePiInput();
    SynchronisePi();
    return true;
}

void RDS_InfomationenDlg::EnablePs() {
    const bool own = !IsDlgButtonChecked(IDC_RDS_PS_FROM_SDT);
    for (int id : {IDC_RDS_PS, IDC_RDS_PS_EXT_ON, IDC_RDS_STREAM_PS})
        GetDlgItem(id)->EnableWindow(own);
    GetDlgItem(IDC_RDS_PS_EXT)->EnableWindow(own && IsDlgButtonChecked(IDC_RDS_PS_EXT_ON));
}

// Only the leading side accepts input; the other shows what SynchronisePi derives.
void RDS_InfomationenDlg::EnablePiInput() {
    const bool hex = RdsHexInput != 0;
    for (int id : {IDC_RDS_COUNTRY, IDC_RDS_RANGE, IDC_RDS_PROGRAM_REF})
        GetDlgItem(id)->EnableWindow(!hex);
    GetDlgItem(IDC_RDS_PI)->EnableWindow(hex);
}

// Country, range and program reference make the PI code, or the PI code typed in
// hexadecimal gives them; the other side follows.
void RDS_InfomationenDlg::SynchronisePi() {
    // The writes below raise change notifications that lead back here; without this the method
    // would call itself.
    if (refreshing_) return;
    refreshing_ = true;
    UpdateData(true);
    RdsHexInput = m_HexInput;
    if (!m_HexInput) {
        m_ProgramReference = std::clamp(m_ProgramReference, 1, 255);
        // List entry 0, range 2 and reference 17 give 4096 + 512 + 17, shown as "1211".
        m_PiText = Hex4(
            static_cast<unsigned>((m_Country + 1) * 4096 + m_Range * 256 + m_ProgramReference));
    } else {
        unsigned short pi = 0;
        // A text without hexadecimal digits changes nothing.
        if (std::sscanf(m_PiText.c_str(), "%hx", &pi) == 1) {
            // The typed text itself is left alone, so half-finished input stays as it is: "D3" is
            // read as 0x00D3 and gives country entry 0, range 0 and reference 211.
            m_Country = std::max(0, (pi >> 12) - 1);
            m_Range = (pi >> 8) & 15;
            m_ProgramReference = (pi & 0xFF) == 0 ? 1 : pi & 0xFF;
        }
    }
    UpdateData(false);
    refreshing_ = false;
}

// Writes the controls into the record, or returns false with the record untouched when the range
// check fails. The flag word is built anew, so bits other than TP, PTY and music/speech end up 0.
bool RDS_InfomationenDlg::Collect() {
    if (!UpdateData(true)) return false;
    RdsHexInput = m_HexInput;
    const int type = Type();
    const bool programLayout = ProgramLayout(type);
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const RdsFields f = FieldsOf(type, programLayout, m_Channel, m_Program);

    // A PTY code without an entry of the list stays as stored.
    const int code = m_Pty == kAlarmEntry ? kAlarmCode
                     : m_Pty >= 0         ? m_Pty
                                          : (c.U16(f.flags) >> 5) & 31;
    int flags = m_Tp * 0x400 + code * 32;
    // Other types have the music/speech list hidden, so the bit stays 0 for them.
    if (programLayout || type == 218 || type == 219) flags += m_MusicSpeech * 16;
    // Built from the lists and the reference in hexadecimal mode too, so typed text counts only
    // through what SynchronisePi made of it.
    const int pi = (m_Country + 1) * 4096 + m_Range * 256 + m_ProgramReference;

    // Clearing the whole field removes an earlier extension and leaves an empty name as zeros.
    std::memset(c.Bytes() + f.ps, 0, kPsWidth);
    const std::string name = PsName(m_Ps);
    std::memcpy(c.Bytes() + f.ps, name.data(), name.size());
    if (programLayout && m_PsExtensionOn) {
        std::string extension = m_PsExtension.substr(0, kPsChars);
        extension.resize(kPsChars, ' ');
        std::memcpy(c.Bytes() + f.ps + kPsChars, extension.data(), kPsChars);
    }
    c.SetU16(f.flags, static_cast<uint16_t>(flags));
    c.SetU16(f.pi, static_cast<uint16_t>(pi));
    if (programLayout) {
        // Mirrors the shifts in OnInitDialog: PS from the stream plus an extension is 128 + 1.
        // Type 162 has the SDT box hidden, so its bit is stored as 0.
        const int sources = m_StreamPs * 128 + m_StreamPty * 64 + m_StreamRt * 32 + m_Ct * 16 +
                            (type == 162 ? 0 : m_PsFromSdt * 8) + m_StreamPi * 4 + m_StreamMs * 2 +
                            m_PsExtensionOn;
        c.SetU16(f.sources, static_cast<uint16_t>(sources));
    }
    return true;
}

void RDS_InfomationenDlg::OnOK() {
    if (Collect()) EndDialog(IDOK);
}

// Button 2 carries the cancel id: Escape and the close box program the card too, and the
// dialog stays open.
void RDS_InfomationenDlg::OnCancel() {
    OnProgramRdsData();
}

void RDS_InfomationenDlg::OnProgramRdsData() {
    // The button is hidden in this mode, but Escape still arrives here and must neither store nor
    // send.
    if (m_EditorFlag) return;
    if (!Collect()) return;
    const int unit = CurrentUnit, slot = CurrentCard;
    uint8_t buffer[256] = {};
    // After a failure nothing more is sent, but the record already holds the new values from
    // Collect.
    if (DeviceRequest(unit, buffer, this, 0x03, slot, Settings().UnitBusAddress(unit)) != 0) return;
    DelayMs(400);
    const CardRecord& c = Card(unit, slot);
    const uint16_t pi = c.U16(266 + 2), flags = c.U16(266);
    subcmd::Begin(0x30);
    subcmd::Put(static_cast<uint8_t>(pi >> 8));
    subcmd::Put(static_cast<uint8_t>(pi));
    // Bit 11 marks the flag word on the wire only.
    subcmd::Put(static_cast<uint8_t>((flags >> 8) | 0x08));
    subcmd::Put(static_cast<uint8_t>(flags));
    for (size_t k = 0; k < kPsChars; ++k) {
        const uint8_t ch = c.U8(915 + k);
        // Zero bytes become blanks as well, so an empty name is sent as eight blanks.
        subcmd::Put(ch < 0x20 ? ' ' : ch);
    }
    subcmd::Send(unit, slot, this, true);
}

void RDS_InfomationenDlg::OnAnalyseDataStream() {
    // Removes a name that an earlier analysis appended to the label.
    m_SeenPs.SetText("Service name (PS)");
    subcmd::Begin(0x28);
    subcmd::Put(static_cast<uint8_t>(m_Program + 1));
    if (subcmd::Send(CurrentUnit, CurrentCard, this) != 0) return;
    // An answer too short to hold the byte counts as no RDS data.
    const uint8_t present = subcmd::Holds(1, 1) ? subcmd::Data(1) : 0;
    if (present == 0) {
        char caption[48];
        std::snprintf(caption, sizeof caption, "RDS-Information of the %d. Program", m_Program + 1);
        MessageBox(this, "There are no RDS-Data in the data stream!", caption,
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The bit positions differ from the stored sources word, where PI is bit 2 and music/speech
    // bit 1.
    for (auto [label, bit] : {std::pair{&m_SeenPs, 7},
                              {&m_SeenPty, 6},
                              {&m_SeenRt, 5},
                              {&m_SeenPi, 3},
                              {&m_SeenMs, 2}}) {
        const bool on = (present >> bit) & 1;
        label->SetTextColor(on ? kPresent : kAbsent).SetFontBold(on);
    }
    const bool clock = (present >> 4) & 1;
    m_SeenCt.SetTextColor(kPresent).SetFontBold(true);
    // The clock label is hidden when absent, whereas the others turn black.
    GetDlgItem(IDC_RDS_SEEN_CT)->ShowWindow(clock ? SW_SHOW : SW_HIDE);
    if (Type() == 162 && (present & 0x80) && subcmd::AnswerLength() > 3) {
        // The name as far as the answer carries it, up to its end or a NUL.
        std::string name;
        // The name starts at index 2 and the last byte of the answer is left out, so a length of 4
        // gives one character. The check for more than 3 also keeps the subtraction from wrapping.
        // At most 16 characters are taken, the room of a name with its extension.
        for (size_t i = 2; i < subcmd::AnswerLength() - 1u && subcmd::Holds(i, 1); ++i) {
            const uint8_t ch = subcmd::Data(i);
            if (ch == 0 || name.size() == 2 * kPsChars) break;
            name += static_cast<char>(ch);
        }
        m_SeenPs.SetText("Service name (PS) => " + Cp1252ToUtf8(name));
    }
}

}  // namespace koprana

/*
 * Polls the signal quality of one input on a timer and shows C/N, error ratio, reserve and, for
 * DVB-S2, MODCOD and pilot. Poll picks one of three request kinds by card type, and the answer
 * lands in the shared SignalQualityValues. ShowMeasurement then picks the display group that knows
 * how this type encodes its values; the group sets the layout and fills m_Text. NoSignalCheck runs
 * last and may replace it all. Error ratios that come as raw counts are averaged over recent polls
 * in samples_, while m_SampleCount says how many of them are valid.
 */
#include "cards/common/BitfehlermessungDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cards/common/ModCodTable.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/XmlExchange.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SignalQuality.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The title suffix has room for 24 characters.
constexpr size_t kSuffixChars = 24;
// Same order as enum Field, because DoDataExchange pairs control and text by index.
constexpr int kFieldIds[BitfehlermessungDlg::kFields] = {IDC_SQ_CN, IDC_SQ_ERRORS, IDC_SQ_RESERVE,
                                                         IDC_SQ_MODCOD, IDC_SQ_PILOT};

// Text beyond 95 bytes is cut. The values must match the format exactly, since they pass through a
// C variable argument list.
std::string Format(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

// Pads the exponent to three digits, so the text agrees with the fixed limits such as "<
// 1.0E-010": 2.5e-7 prints as "2.5E-07" and becomes "2.5E-007".
std::string BitfehlermessungDlg::Scientific(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1E", v);
    std::string s = text;
    const size_t e = s.find('E');
    // Infinity and NaN print without an exponent and are returned as they are.
    if (e == std::string::npos || e + 2 > s.size()) return s;
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    return s.substr(0, e + 2) + digits;
}

namespace {

// These types are asked through the configuration tables and report their status in tableValue.
bool TableCard(int type) {
    return InRange(type, 149, 156) || InRange(type, 192, 196) || InRange(type, 248, 252);
}
bool XmlCard(int type) {
    return InRange(type, 198, 206);
}
// For these types Poll asks for input 1 with item 0xC6, which is 0x46 with the top bit set; every
// other case uses 0x46.
bool SecondInputCommand(int type) {
    return InRange(type, 128, 132) || InRange(type, 144, 148) || InRange(type, 208, 211) ||
           IsOneOf(type, {213, 225, 226, 228, 230, 231}) || InRange(type, 215, 222);
}
// These types deliver C/N directly in tenths of dB on either input. Types 105, 107 and 108 do so
// only on input 0, which ShowMeasurement checks itself.
bool TenthsAnyInput(int type) {
    return IsOneOf(type, {128, 130, 131, 132, 213, 215, 216, 217, 218, 219, 220, 221, 222, 225, 226,
                          228, 230, 231}) ||
           InRange(type, 144, 148) || InRange(type, 208, 211);
}
// The cable-input cards: their error ratio is a BER and their C/N reaches 50 dB.
bool CableInputType(int type) {
    return IsOneOf(type, {208, 213, 215, 218, 222, 225, 231}) || InRange(type, 144, 148);
}
// Shown by ShowReceiverGroup on every input, while type 98 gets there only with input 0.
bool ReceiverType(int type) {
    return IsOneOf(type, {129, 242}) || InRange(type, 244, 247);
}
// Types whose inputs can differ in kind: OnInitDialog sets m_InputMode for them, and mode 4 is
// shown as ASI.
bool ModeFourTypes(int type) {
    return IsOneOf(type, {196, 248, 250, 252});
}
// On these types any input may report DVB-S2; on the others ShowTableGroup accepts the DVB-S2 bit
// only for inputs 0 and 1.
bool S2InputsEverywhere(int type) {
    return InRange(type, 149, 153) || InRange(type, 192, 195) || type == 200 || type == 201;
}

// Required C/N of a DVB-S code rate, tenths of dB.
int CodeRateThreshold(int code) {
    // A code without an entry gives 0, so the whole C/N counts as reserve: a C/N of 90 shows 9.0
    // dB, where code 2 would leave 3.4 dB.
    switch (code) {
        case 1: return 38;
        case 2: return 56;
        case 3: return 69;
        case 5: return 75;
        case 6: return 80;
        case 7: return 84;
        default: return 0;
    }
}

std::string TenthsText(int c) {
    return Format("%d.%d dB", c / 10, c % 10);
}

// The reserve over the required C/N r of a MODCOD, for a C/N of v dB.
std::string ModCodReserve(double v, double r, const char* pad) {
    // Above 20 dB the C/N counts only as a lower limit, so the reserve does too: r = 6.6 gives ">
    // 13.4 dB". A C/N of 9.1 gives "2.5 dB", and one at or below r gives 0.0 rather than a
    // negative reserve.
    if (v > 20) return Format("> %.1f dB", 20 - r);
    if (v > r) return Format("%s%.1f dB", pad, v - r);
    return std::string(pad) + "0.0 dB";
}

// Each row holds an upper bound, an offset and a slope. The first row whose bound lies above c
// gives offset - slope * c, so the bounds must rise; a c beyond them all uses the last row. With
// the curve of type 104, c = 6000 gives 25.59 - 0.00188 * 6000 = 14.31 dB.
double CurveValue(int c, const double (*rows)[3], size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (c < rows[i][0]) return rows[i][1] - rows[i][2] * c;
    return rows[n - 1][1] - rows[n - 1][2] * c;
}

}  // namespace

BitfehlermessungDlg::BitfehlermessungDlg() : Dialog(kSignalQualityTemplate) {
    // Switches the title of the XML cards between the tuner name and the temperature with the up
    // time. Poll reads the toggle, so the change shows with a later measurement.
    On(IDC_SQ_CN_LABEL, Notify::DblClick, [this] { m_TitleToggle ^= 1; });
}

int BitfehlermessungDlg::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

void BitfehlermessungDlg::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < kFields; ++k) DDX_Text(dx, kFieldIds[k], m_Text[k]);
}

void BitfehlermessungDlg::SetSuffix(const std::string& text) {
    // Cut by characters, not bytes: the degree sign of the temperature is one character.
    m_TitleSuffix = Cp1252ToUtf8(Utf8ToCp1252(text).substr(0, kSuffixChars));
}

void BitfehlermessungDlg::Show(int id, bool on) {
    GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

bool BitfehlermessungDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Samples and counters start at zero, as does the busy flag that a failed poll leaves set, so
    // nothing carries over from an earlier opening.
    samples_.fill(0);
    Show(IDCANCEL, false);
    m_ResetRequest = m_Busy = m_SampleCount = 0;
    m_TitleToggle = 0;
    // Any value other than 4 means "not ASI"; only the types tested below replace it.
    m_InputMode = 1;
    const int type = Type();
    // Inputs 0 and 1 take the low four bits of their stored kind; the inputs after them are fixed
    // at mode 4.
    if (ModeFourTypes(type))
        m_InputMode =
            m_Input < 2 ? CardData(CurrentUnit, CurrentCard).InputKind(m_Input) & 0x0F : 4;
    // Inputs 0 and 1 become A1 and A2, inputs 2 and 3 become B1 and B2. The hexadecimal format
    // further down turns input 0 into the letter A.
    if (IsOneOf(type, {149, 150, 192, 193, 194, 195}))
        SetSuffix(m_Input < 2 ? Format("Channel A%d", m_Input + 1)
                              : Format("Channel B%d", m_Input - 1));
    else if (type == 151)
        SetSuffix(Format("Channel A%d", m_Input + 1));
    else if (type == 162)
        SetSuffix(Format("Input %X", m_Input + 10));
    else
        SetSuffix(Format("Tuner %X", m_Input + 10));
    SetWindowText("Signal quality (" + m_TitleSuffix + ")");
    SetTimer(kTimerId, ModemOnline ? 2000 : 1000);
    // Starts with the DVB-S layout; whether the signal is DVB-S2 is known only from a measurement.
    Layout(false);
    return true;
}

// Chooses the visible fields. DVB-S2 shows MODCOD and pilot in place of the error ratio. The
// display groups call this on every measurement, because the signal can change between the
// standards while the window is open.
void BitfehlermessungDlg::Layout(bool s2) {
    const int type = Type();
    const bool asi = ModeFourTypes(type) && m_InputMode == 4;
    // These inputs have no C/N to show, only a packet error reading.
    const bool packets = IsOneOf(type, {122, 128, 216, 220}) || asi;
    Show(IDC_SQ_CN_LABEL, !packets);
    Show(IDC_SQ_CN, !packets);
    Show(IDC_SQ_ERRORS_LABEL, !s2);
    Show(IDC_SQ_ERRORS, !s2);
    const char* errors = "V-BER:";
    if (CableInputType(type)) errors = "BER:";
    if (packets) errors = "Packet error (TEI):";
    SetDlgItemText(IDC_SQ_ERRORS_LABEL, errors);
    bool reserve = s2;
    if (IsOneOf(type, {129, 130, 131, 219, 221, 249, 251}) || InRange(type, 149, 153) ||
        InRange(type, 192, 195) || (ModeFourTypes(type) && m_InputMode != 4))
        reserve = true;
    // Must follow the test above, since it takes back a reserve field switched on for DVB-S2.
    if (IsOneOf(type, {196, 250, 252}) && m_InputMode == 4) reserve = false;
    Show(IDC_SQ_RESERVE_LABEL, reserve);
    Show(IDC_SQ_RESERVE, reserve);
    for (int id : {IDC_SQ_MODCOD_LABEL, IDC_SQ_MODCOD, IDC_SQ_PILOT_LABEL, IDC_SQ_PILOT})
        Show(id, s2);
}

void BitfehlermessungDlg::OnTimer(int id) {
    if (id == kTimerId) Poll();
}

void BitfehlermessungDlg::Poll() {
    // A tick that arrives while a poll is under way is dropped.
    if (m_Busy) return;
    m_Busy = 1;
    const int type = Type();
    const int unit = CurrentUnit, slot = CurrentCard;
    bool ok;
    if (TableCard(type)) {
        // The second transfer runs only if the first one succeeded.
        ok = TransferConfigTable(unit, this, slot, 0, 2, 67, 0, m_Input + 1, {}, 0) == 0 &&
             TransferConfigTable(unit, this, slot, 0, 2, 2, 0, 0, {}, 0) == 0;
    } else if (InRange(type, 198, 203) || type == 206) {
        ok = XmlExchange(this, unit, slot, 0, 5, static_cast<unsigned char>(m_Input + 1)) == 0;
        if (ok)
            SetSuffix(m_TitleToggle ? Format("%.1f°C - ", SignalQualityValues.temperature) +
                                          SignalQualityValues.upTime
                                    : Format("Tuner %X", m_Input + 10));
    } else {
        const int item = SecondInputCommand(type) && m_Input == 1 ? 0xC6 : 0x46;
        // This call reports success with 1, while the two other request kinds report it with 0. It
        // is also the only one that passes on a pending counter reset.
        ok = ExtendedCardCommand(slot, unit, this, item, m_ResetRequest ? 1 : 0) == 1;
    }
    if (!ok) {
        OnOK();  // the request has told why; the busy flag stays set
        return;
    }
    ShowMeasurement();
}

// Dispatches by card type, and the order of the tests matters: table and XML cards go first, and
// types 98, 105, 107 and 108 fall through to the default group unless input 0 is shown.
void BitfehlermessungDlg::ShowMeasurement() {
    const int type = Type();
    // Cleared once a poll has succeeded, so a reset request is not repeated with the following
    // polls.
    m_ResetRequest = 0;
    m_Busy = 0;
    // Counts the sample the display group is about to add, so Mean already includes it. The cap
    // sets how many polls are averaged and must not exceed the size of samples_, because Mean
    // walks back from its end that far.
    m_SampleCount = std::min(m_SampleCount + 1, type == 105 ? 20 : 128);

    const SignalQualityRecord& q = SignalQualityValues;
    // Input 0 reads value set A, every other input set B.
    const bool setA = m_Input == 0;
    const uint8_t setStatus = setA ? q.statusA : q.statusB;
    const uint16_t* setValues = setA ? q.valuesA : q.valuesB;
    uint8_t status;
    if (TableCard(type) || XmlCard(type)) {
        status = XmlCard(type) ? q.inputStatus : q.tableValue;
        ShowTableGroup(status);
    } else if (type == 104) {
        status = q.statusA;
        ShowType104(status, q.valuesA);
    } else if ((m_Input == 0 && IsOneOf(type, {105, 107, 108})) || TenthsAnyInput(type)) {
        status = setStatus;
        ShowTenthsGroup(setValues);
    } else if ((m_Input == 0 && type == 98) || ReceiverType(type)) {
        status = setStatus;
        ShowReceiverGroup(status, setValues);
    } else {
        status = setStatus;
        ShowDefaultGroup(setValues);
    }
    // Has to follow the display group, because it overwrites the texts and hides fields the group
    // has shown.
    NoSignalCheck(status);
    UpdateData(false);
}

void BitfehlermessungDlg::ShowTableGroup(uint8_t s) {
    const int type = Type();
    const SignalQualityRecord& q = SignalQualityValues;
    const int c = q.signalToNoise;
    const std::string cn = c > 200 ? "> 20.0 dB" : TenthsText(c);
    // Bit 0 marks DVB-S2, bit 1 a missing signal, bits 2 to 6 the MODCOD row and bit 7 the pilot.
    // A status of 0x8D therefore means DVB-S2 with signal, row 3 and pilot present.
    if ((s & 1) && (S2InputsEverywhere(type) || m_Input <= 1)) {
        if (!(s & 2)) SetWindowText(m_TitleSuffix + " (DVB-S2)");
        Layout(true);
        const ModCodRow& row = ModCodTable[(s >> 2) & 31];
        m_Text[kModCod] = row.name;
        m_Text[kPilot] = (s & 0x80) ? "Present" : "Not present";
        m_Text[kCn] = cn;
        m_Text[kReserve] = ModCodReserve(c / 10.0, row.requiredEsN0, "");
        return;
    }
    // ASI is either mode 4 or an input beyond the first two on a type that is not in
    // S2InputsEverywhere.
    const bool asi = !((S2InputsEverywhere(type) || m_Input < 2) && m_InputMode != 4);
    if (!(s & 2)) SetWindowText(m_TitleSuffix + (asi ? " (ASI)" : " (DVB-S)"));
    Layout(false);
    m_Text[kCn] = cn;
    // Here bits 2 to 5 hold the code rate. With code 3 the threshold is 69: a C/N of 120 leaves
    // "5.1 dB", and one above 200 shows "> 13.1 dB".
    const int m = CodeRateThreshold((s >> 2) & 15);
    if (c > 200)
        m_Text[kReserve] = Format("> %.1f dB", (200 - m) / 10.0);
    else if (c > m)
        m_Text[kReserve] = Format("%.1f dB", (c - m) / 10.0);
    else
        m_Text[kReserve] = "  0.0 dB";
    if (XmlCard(type)) {
        m_Text[kErrors] = q.bitErrorRatio < 1e-10 ? "< 1.0E-010" : Scientific(q.bitErrorRatio);
    } else if (!asi) {
        // Low byte negative exponent, high byte mantissa in tenths: 0x1905 shows as "2.5E-005".
        const int e = q.tableWord & 0xFF, mantissa = q.tableWord >> 8;
        m_Text[kErrors] =
            e >= 10 ? "< 1.0E-010" : Format("%d.%dE-%03d", mantissa / 10, mantissa % 10, e);
    } else {
        m_Text[kErrors] = "< 1.0E-006";
    }
}

void BitfehlermessungDlg::ShowType104(uint8_t, const uint16_t* v) {
    Layout(false);
    // A raw value that falls as the C/N rises. The curve reaches 15 dB at about 5633, so anything
    // smaller shows only the limit.
    const int c = v[2];
    static const double kCurve[][3] = {{6005, 25.59, 0.00188},
                                       {6585, 24.69, 0.00173},
                                       {7140, 25.22, 0.00181},
                                       {7820, 22.79, 0.00147},
                                       {1e9, 23.5, 0.00156}};
    const double value = CurveValue(c, kCurve, 5);
    m_Text[kCn] = c < 5633 ? "> 15 dB" : Format("%.1f dB", value);
    // The raw count is scaled by 2 to the power of -24 to become a ratio.
    AddSample(static_cast<float>(v[0] * std::ldexp(1.0, -24)));
    const float mean = Mean();
    m_Text[kErrors] = mean <= 1e-18f ? "1.0E-010" : Scientific(mean);
}

void BitfehlermessungDlg::ShowTenthsGroup(const uint16_t* v) {
    const int type = Type();
    Layout(false);
    const int c = v[2];
    // The highest C/N shown as a number, in tenths of dB: 50 dB for cable inputs and type 132,
    // otherwise 24 dB.
    const int limit = type == 132 || CableInputType(type) ? 500 : 240;
    m_Text[kCn] =
        c >= limit ? Format("> %d dB", limit / 10) : Format("  %2d.%d dB", c / 10, c % 10);
    if (IsOneOf(type, {130, 131, 219, 221})) {
        int threshold = 0;
        // Bits 8 to 10 carry the code rate in a numbering of their own, so CodeRateThreshold does
        // not fit here. 0x200 stands for 7.5 dB; at a C/N of 100 that leaves a reserve of 2.5 dB.
        switch (v[0] & 0x700) {
            case 0x000: threshold = 56; break;
            case 0x100: threshold = 69; break;
            case 0x200: threshold = 75; break;
            case 0x300: threshold = 84; break;
            case 0x400: threshold = 38; break;
            default: break;
        }
        if (c > 200)
            m_Text[kReserve] = Format("> %.1f dB", (200 - threshold) / 10.0);
        else if (c <= threshold)
            m_Text[kReserve] = "  0.0 dB";
        else
            m_Text[kReserve] = Format("  %.1f dB", (c - threshold) / 10.0);
    }
    // This group averages at most 60 polls; the limit must be applied before Mean is taken.
    m_SampleCount = std::min(m_SampleCount, 60);
    // A 24-bit error count per 1e8: the low byte of v[0] is the top part, v[1] the lower 16 bits.
    // With v[0] = 0x0201 and v[1] = 0x86A0 the count is 65536 + 34464 = 100000, so the ratio is
    // 1.0E-003.
    AddSample(static_cast<float>(((v[0] & 0xFF) * 65536.0 + v[1]) / 1e8));
    const float mean = Mean();
    if (mean == 0)
        m_Text[kErrors] = InRange(type, 146, 148) ? "< 1.0E-010" : "< 1.0E-008";
    else if (mean <= 1e-8f)
        m_Text[kErrors] = "< 1.0E-008";
    else
        m_Text[kErrors] = Scientific(mean);
    if (type != 132) return;
    const SignalQualityRecord& q = SignalQualityValues;
    // Type 132 uses the reserve, MODCOD and pilot fields for level, packet errors and their time
    // span, so their labels are replaced.
    SetDlgItemText(IDC_SQ_RESERVE_LABEL, "Level:");
    m_Text[kReserve] = Format("%2d.%d dB\xC2\xB5V", q.extendedValue1 / 10, q.extendedValue1 % 10);
    SetDlgItemText(IDC_SQ_MODCOD_LABEL, "PER:");
    m_Text[kModCod] = Format("%d", static_cast<int>(q.packetErrors));
    SetDlgItemText(IDC_SQ_PILOT_LABEL, "PER (time):");
    const uint32_t t = q.extendedValue3;
    // From one day on the seconds give way to days: 3661 s shows as "01h-01m-01s", 90061 s as
    // "1d-01h-01m".
    m_Text[kPilot] = t >= 86400
                         ? Format("%dd-%02dh-%02dm", static_cast<int>(t / 86400),
                                  static_cast<int>(t / 3600 % 24), static_cast<int>(t / 60 % 60))
                         : Format("%02dh-%02dm-%02ds", static_cast<int>(t / 3600),
                                  static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
    // Layout(false) has hidden these fields at the start of this measurement, so they must be
    // shown again here, together with the button that resets the counter.
    for (int id : {int{IDC_SQ_RESERVE_LABEL}, int{IDC_SQ_RESERVE}, int{IDC_SQ_MODCOD_LABEL},
                   int{IDC_SQ_MODCOD}, int{IDC_SQ_PILOT_LABEL}, int{IDC_SQ_PILOT}, IDCANCEL})
        Show(id, true);
}

void BitfehlermessungDlg::ShowReceiverGroup(uint8_t s, const uint16_t* v) {
    const int type = Type();
    const int c = v[2];
    if (s & 1) {
        SetWindowText("Signal quality (DVB-S2)");
        Layout(true);
        const ModCodRow& row = ModCodTable[(s >> 2) & 31];
        m_Text[kModCod] = row.name;
        m_Text[kPilot] = (s & 0x80) ? "Present" : "Not present";
        double value;
        if (type == 129) {
            m_Text[kCn] = c >= 240 ? Format("> %d dB", 24) : Format("  %2d.%d dB", c / 10, c % 10);
            value = c / 10.0;
        } else if (c > 108) {
            // Beyond the curve the card reports the MER: u over the square of B's high byte.
            const uint32_t u = c + 65536u * (v[1] & 7);
            // The MER in dB is -10 * log10(u / w²): with v[1] = 0x6400 and c = 1000, u is 1000 and
            // w is 100, which gives 10.0 dB.
            const int w = v[1] >> 8;
            if (u == 1) {
                value = 30.1;
            } else if (u == 2) {
                value = 27.0;
            } else if (w == 0) {
                // A zero w would mean dividing by zero, so no figure is given and the reserve
                // stays at 0.0.
                m_Text[kCn] = "?";
                m_Text[kReserve] = "0.0 dB";
                return;
            } else {
                value = -10 * std::log10(static_cast<double>(u) / (static_cast<double>(w) * w));
            }
            m_Text[kCn] = Format("%.1f dB", value);
        } else if (c < 20) {
            // Just above 20, so that ModCodReserve also words the reserve as a lower limit.
            value = 20.1;
            m_Text[kCn] = "> 20.0 dB";
        } else {
            // Covers raw values from 20 to 108. For c = 50 the row with bound 60 applies, since a
            // bound must lie above c: 18.0 - 0.08333 * 50 gives "13.8 dB".
            static const double kCurve[][3] = {{23, 26.66667, 0.33333}, {30, 24.5, 0.25},
                                               {34, 20.85714, 0.14287}, {41, 19.55556, 0.11111},
                                               {50, 19.0, 0.1},         {60, 18.0, 0.08333},
                                               {72, 16.8, 0.06667},     {87, 15.14268, 0.04762},
                                               {108, 14.5, 0.04167},    {109, 12.77142, 0.02857}};
            value = CurveValue(c, kCurve, 10);
            m_Text[kCn] = Format("%.1f dB", value);
        }
        m_Text[kReserve] = ModCodReserve(value, row.requiredEsN0, "  ");
        return;
    }
    SetWindowText("Signal quality (DVB-S)");
    Layout(false);
    if (type == 129) {
        m_Text[kCn] = c >= 240 ? Format("> %d dB", 24) : Format("  %2d.%d dB", c / 10, c % 10);
        const int m = CodeRateThreshold((s >> 2) & 15);
        if (c > 200)
            m_Text[kReserve] = Format("> %.1f dB", (c - m) / 10.0);
        else if (c > m)
            m_Text[kReserve] = Format("  %.1f dB", (c - m) / 10.0);
        else
            m_Text[kReserve] = "  0.0 dB";
        // Type 129 averages at most 30 polls in DVB-S.
        m_SampleCount = std::min(m_SampleCount, 30);
        AddSample(static_cast<float>(((v[0] & 0xFF) * 65536.0 + v[1]) / 1e8));
        const float mean = Mean();
        m_Text[kErrors] = mean == 0 ? "< 1.0E-008" : Scientific(mean);
        return;
    }
    // Raw value and C/N in tenths of dB, the raw values falling.
    static const int kPoints[20][2] = {
        {9600, 15},  {9450, 20},  {9000, 30},  {8600, 40},  {8195, 50},  {7632, 60},  {6992, 70},
        {6352, 80},  {5728, 90},  {5184, 100}, {4656, 110}, {4224, 120}, {3780, 130}, {3424, 140},
        {3104, 150}, {2816, 160}, {2544, 170}, {2336, 180}, {2128, 190}, {1952, 200}};
    // Finds the first point below c and interpolates between it and the one before, in whole
    // tenths. For c = 6000 that lies between 6352 (80) and 5728 (90): 80 + 10 * 352 / 624 gives
    // 85, shown as "8.5 dB".
    int i = 0;
    while (i < 20 && kPoints[i][0] >= c) ++i;
    if (i == 20) {
        m_Text[kCn] = "> 20.0 dB";
    } else if (i == 0) {
        m_Text[kCn] = "< 1.5 dB";  // weaker than the first point
    } else {
        const int cn = kPoints[i - 1][1] + (kPoints[i][1] - kPoints[i - 1][1]) *
                                               (c - kPoints[i - 1][0]) /
                                               (kPoints[i][0] - kPoints[i - 1][0]);
        m_Text[kCn] = Format("%.1f dB", cn / 10.0);
    }
    AddSample(static_cast<float>(v[0] * std::ldexp(1.0, -23)));
    // The mean is compared with a tiny bound instead of 0, and anything at or below it shows as
    // the display limit.
    const float mean = Mean();
    m_Text[kErrors] = mean <= 1e-18f ? "< 1.0E-010" : Scientific(mean);
}

void BitfehlermessungDlg::ShowDefaultGroup(const uint16_t* v) {
    Layout(false);
    const int c = v[2];
    static const double kCurve[][3] = {
        {2550, 37.53, 0.0073},  {2730, 33.25, 0.00562}, {2925, 31.93, 0.00514},
        {3160, 29.27, 0.00423}, {3420, 28.23, 0.0039},  {3750, 25.22, 0.00302},
        {4090, 24.96, 0.00295}, {4485, 23.16, 0.00251}, {4865, 23.65, 0.00262},
        {5475, 19.03, 0.00165}, {6005, 20.29, 0.00188}, {6585, 19.39, 0.00173},
        {7140, 19.92, 0.00181}, {7820, 17.49, 0.00147}, {1e9, 18.2, 0.00156}};
    // Raw values fall as the C/N rises; the curve passes 20 dB at about 2400. For c = 3000 the row
    // with bound 3160 applies: 29.27 - 0.00423 * 3000 gives "16.6 dB".
    m_Text[kCn] = c < 2400 ? "> 20.0 dB" : Format("%.1f dB", CurveValue(c, kCurve, 15));
    AddSample(static_cast<float>(v[0] * std::ldexp(1.0, -23)));
    const float mean = Mean();
    m_Text[kErrors] = mean <= 1e-18f ? "< 1.0E-010" : Scientific(mean);
}

void BitfehlermessungDlg::NoSignalCheck(uint8_t status) {
    // Bit 1 reports a missing signal; without it the display group's result stands.
    if (!(status & 2)) return;
    const int type = Type();
    // These types keep the error field. For 122, 128, 216 and 220 the C/N field is hidden by
    // Layout, so "No Signal!" would otherwise not be seen.
    const bool errors = IsOneOf(type, {122, 128, 216, 220}) || TableCard(type);
    Show(IDC_SQ_ERRORS_LABEL, errors);
    Show(IDC_SQ_ERRORS, errors);
    for (int id : {int{IDC_SQ_RESERVE_LABEL}, int{IDC_SQ_RESERVE}, int{IDC_SQ_MODCOD_LABEL},
                   int{IDC_SQ_MODCOD}, int{IDC_SQ_PILOT_LABEL}, int{IDC_SQ_PILOT}, IDCANCEL})
        Show(id, false);
    SetWindowText(m_TitleSuffix);
    m_Text.fill("No Signal!");
    // The average starts afresh once the signal is back, without readings from before the loss.
    m_SampleCount = 0;
    samples_.fill(0);
}

void BitfehlermessungDlg::AddSample(float sample) {
    // Moves every sample one place forward, so the newest is always last and the oldest drops out.
    for (size_t i = 0; i + 1 < samples_.size(); ++i) samples_[i] = samples_[i + 1];
    samples_.back() = sample;
}

float BitfehlermessungDlg::Mean() const {
    // At least one sample is taken, which keeps the division valid right after a reset of the
    // count.
    const int n = std::max(1, m_SampleCount);
    float sum = 0;
    // Reads backwards from the newest sample, so places not yet filled stay out of the mean.
    for (int k = 0; k < n; ++k) sum += samples_[samples_.size() - 1 - static_cast<size_t>(k)];
    return sum / static_cast<float>(n);
}

void BitfehlermessungDlg::OnOK() {
    // The timer stops first, so that no tick polls for a closed window.
    KillTimer(kTimerId);
    EndDialog(IDOK);
}

// "&Reset PER" carries the cancel id, and so does Escape: both only ask for a reset of the
// packet-error counter with the next poll.
void BitfehlermessungDlg::OnCancel() {
    m_ResetRequest = 1;
}

void BitfehlermessungDlg::OnClose() {
    // Since OnCancel does not close the window, the close box has to take the way of OK.
    OnOK();
}

}  // namespace koprana

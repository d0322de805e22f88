#include "cards/common/TonNormConfig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "comm/CardParameterFields.h"
#include "comm/CardSubCommand.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/ValueSets.h"
#include "resources/SoundStandardTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The twin cards' sound block: standard, two three-byte carrier offsets in 0.5 Hz units,
// four levels in tenths of dB (both high byte first); its flag byte marks it read or defaulted.
constexpr size_t kBlock = card_field::kSoundStandard, kBlockSize = card_field::kSoundStandardWidth;
constexpr size_t kBlockValid = CardRecord::kSoundStandardReadMark;
constexpr size_t kCarrierAt[2] = {kBlock + 1, kBlock + 4};
constexpr size_t kLevelAt[4] = {kBlock + 7, kBlock + 9, kBlock + 11, kBlock + 13};
constexpr uint8_t kDefaultBlock[kBlockSize] = {0x00, 0xA7, 0xD8, 0xC0, 0xAF, 0x3C, 0xD7, 0xFF,
                                               0x7E, 0xFF, 0x38, 0xFF, 0x7E, 0xFF, 0x38};
// The largest offset the three bytes hold, in MHz.
constexpr double kMaxCarrierMhz = 0xFFFFFF / 2e6;

const char* const kFirstCarriers[] = {"4,5000000", "5,5000000", "6,0000000", "6,5000000"};
const char* const kSecondCarriersA2[] = {"4,7240000", "5,7421875", "6,2578125"};
const char* const kSecondCarriersNicam[] = {"5,8500000", "6,5520000", "6,8750000"};

struct Limits {
    double low, high;
};

bool TranscoderType(int type) {
    return InRange(type, 198, 206);
}
bool A2Only(int type) {
    return InRange(type, 228, 230);
}

// Limits of carrier 0 or 1 by card family and standard, in dB.
Limits LevelLimits(bool transcoder, int carrier, int standard) {
    if (carrier == 0) return transcoder ? Limits{-17.0, -11.0} : Limits{-16.8, -10.4};
    if (standard == TonNormConfig::kA2)
        return transcoder ? Limits{-21.5, -16.5} : Limits{-21.0, -15.5};
    return transcoder ? Limits{-30.0, -14.0} : Limits{-26.0, -14.0};
}

// A number with a decimal point or comma, as the texts show it; nothing when the text does
// not begin with one.
std::optional<double> ReadNumber(std::string text) {
    for (char& ch : text)
        if (ch == ',') ch = '.';
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string WithComma(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    std::string s = text;
    for (char& ch : s)
        if (ch == '.') ch = ',';
    return s;
}

// Tenths of a value in whole units, cut toward zero; the small margin keeps a typed -10.4
// from becoming -103 through its binary form.
int32_t Tenths(double v) {
    return static_cast<int32_t>(v * 10 + (v < 0 ? -1e-9 : 1e-9));
}

int16_t BlockLevel(const CardRecord& c, int k) {
    return static_cast<int16_t>((c.U8(kLevelAt[k]) << 8) | c.U8(kLevelAt[k] + 1));
}

}  // namespace

TonNormConfig::TonNormConfig(Window* parent, std::string title, int output)
    : Dialog(kSoundStandardTemplate),
      m_pParent(parent),
      m_Title(std::move(title)),
      m_Output(output) {
    for (int id : {IDC_SOUND_A2, IDC_SOUND_NICAM, IDC_SOUND_NICAM_I})
        OnCommand(id, [this] { OnStandardClicked(); });
    OnCommand(IDC_SOUND_READ, [this] { OnParameterRead(); });
    OnCommand(IDC_SOUND_WRITE, [this] { OnParameterWrite(); });
}

void TonNormConfig::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_SOUND_A2, m_Standard);
    DDX_CBString(dx, IDC_SOUND_CARRIER1, m_Carrier1);
    DDX_CBString(dx, IDC_SOUND_CARRIER2, m_Carrier2);
    DDX_Text(dx, IDC_SOUND_LEVEL1_A, m_Level1A);
    DDX_Text(dx, IDC_SOUND_LEVEL2_A, m_Level2A);
    DDX_Text(dx, IDC_SOUND_LEVEL1_B, m_Level1B);
    DDX_Text(dx, IDC_SOUND_LEVEL2_B, m_Level2B);
}

bool TonNormConfig::OnInitDialog() {
    Dialog::OnInitDialog();
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const int type = c.Type();
    defaults_.Forget();
    if (c.U8(kBlockValid) == 0) {
        defaults_.Before(c.Bytes() + kBlock, kBlockSize);
        for (size_t k = 0; k < kBlockSize; ++k) c.U8(kBlock + k) = kDefaultBlock[k];
        defaults_.After(c.Bytes() + kBlock, kBlockSize);
        c.U8(kBlockValid) = 1;
    }
    if (!m_Title.empty()) SetWindowText(m_Title);
    if (A2Only(type))
        for (int id : {IDC_SOUND_NICAM, IDC_SOUND_NICAM_I}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    if (TranscoderType(type)) {
        SetDlgItemText(IDC_SOUND_GROUP_A, "Sound carrier level");
        for (int id :
             {IDC_SOUND_GROUP_B, IDC_SOUND_LEVEL1_B, IDC_SOUND_LEVEL2_B, IDC_SOUND_LEVEL1_B_LABEL,
              IDC_SOUND_LEVEL1_B_UNIT, IDC_SOUND_LEVEL2_B_LABEL, IDC_SOUND_LEVEL2_B_UNIT})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    Fill();
    return true;
}

void TonNormConfig::OnCancel() {
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    // A block taken from the card by "Parameter read" that equals the defaults is read again
    // by Program card: nothing is lost by putting the record back then either.
    if (defaults_.PutBackIfUntouched(c.Bytes() + kBlock)) c.U8(kBlockValid) = 0;
    Dialog::OnCancel();
}

int TonNormConfig::StoredStandard() const {
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const int type = c.Type();
    if (TranscoderType(type))
        return OutputRecordOf(CardData(CurrentUnit, CurrentCard), m_Output).SoundStandard();
    if (A2Only(type)) return kA2;
    return c.U8(kBlock) & 3;
}

void TonNormConfig::Fill() {
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const bool transcoder = TranscoderType(c.Type());
    const QuadTcOutputRecord out = OutputRecordOf(CardData(CurrentUnit, CurrentCard), m_Output);
    m_Standard = StoredStandard();
    if (m_Standard > kNicamI) m_Standard = -1;

    ComboBox& first = Ctrl<ComboBox>(IDC_SOUND_CARRIER1);
    ComboBox& second = Ctrl<ComboBox>(IDC_SOUND_CARRIER2);
    second.EnableWindow(m_Standard == kA2);
    first.ResetContent();
    for (const char* entry : kFirstCarriers) first.AddString(entry);
    second.ResetContent();
    if (m_Standard == kA2)
        for (const char* entry : kSecondCarriersA2) second.AddString(entry);
    else
        for (const char* entry : kSecondCarriersNicam) second.AddString(entry);

    for (int k = 0; k < 2; ++k) {
        double mhz;
        if (transcoder) {
            mhz = out.CarrierFrequency(k);
        } else {
            const size_t at = kCarrierAt[k];
            mhz = ((c.U8(at) << 16) | (c.U8(at + 1) << 8) | c.U8(at + 2)) / 2e6;
        }
        const std::string text = WithComma("%.7f", mhz);
        (k == 0 ? m_Carrier1 : m_Carrier2) = text;
    }
    std::string* levels[4] = {&m_Level1A, &m_Level2A, &m_Level1B, &m_Level2B};
    for (int k = 0; k < 4; ++k) {
        if (transcoder && k >= 2) break;
        const int tenths = transcoder ? out.CarrierLevel(k) : BlockLevel(c, k);
        *levels[k] = WithComma("%.1f", tenths / 10.0);
    }
    UpdateData(false);
    // A carrier that is an entry of its list is selected; any other shows in the edit field.
    for (auto [list, text] : {std::pair{&first, &m_Carrier1}, std::pair{&second, &m_Carrier2}}) {
        const int index = list->FindStringExact(-1, *text);
        list->SetCurSel(index);
        if (index < 0) list->SetWindowText(*text);
    }
}

int TonNormConfig::Store() {
    UpdateData(true);
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const bool transcoder = TranscoderType(c.Type());

    // Every value is checked before any is stored, so that a refusal leaves the record as it
    // was.
    double carriers[2] = {};
    const std::string* carrierTexts[2] = {&m_Carrier1, &m_Carrier2};
    const int carrierIds[2] = {IDC_SOUND_CARRIER1, IDC_SOUND_CARRIER2};
    for (int k = 0; k < 2; ++k) {
        const std::optional<double> mhz = ReadNumber(*carrierTexts[k]);
        carriers[k] = mhz.value_or(0.0);
        // A carrier whose list is closed (the second one outside A2) shows what the record
        // holds, as read from the card; refused, the person could neither mend it nor leave.
        if (!GetDlgItem(carrierIds[k])->IsWindowEnabled()) continue;
        // A transcoder output keeps any offset above 0 as typed; 0 would mark the output as
        // never set, and the editor would replace its whole sound setting at the next opening.
        const bool valid =
            transcoder ? mhz && *mhz > 0 : mhz && *mhz >= 0 && *mhz <= kMaxCarrierMhz;
        if (!valid) {
            char text[160];
            int length = std::snprintf(text, sizeof text,
                                       "The %d. Sound carrier frequency is invalid!", k + 1);
            if (!transcoder)
                std::snprintf(text + length, sizeof text - length,
                              "\n\nValid range: %.7f... %.7f MHz", 0.0, kMaxCarrierMhz);
            MessageBox(this, text, "Information", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    double levels[4] = {};
    const std::string* levelTexts[4] = {&m_Level1A, &m_Level2A, &m_Level1B, &m_Level2B};
    for (int k = 0; k < (transcoder ? 2 : 4); ++k) {
        // A text that is no number reads 0, which no limit admits.
        levels[k] = ReadNumber(*levelTexts[k]).value_or(0.0);
        const Limits limits = LevelLimits(transcoder, k % 2, m_Standard);
        if (levels[k] < limits.low || levels[k] > limits.high) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "The %d. Sound carrier is invalid!\n\nValid range: %2.1f... %2.1f dB",
                          k % 2 + 1, limits.low, limits.high);
            char caption[24];
            std::snprintf(caption, sizeof caption, "Channel %X", 10 + k / 2);
            MessageBox(this, text, transcoder ? "Information" : caption,
                       MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }

    if (transcoder) {
        const QuadTcOutputRecord out = OutputRecordOf(CardData(CurrentUnit, CurrentCard), m_Output);
        if (m_Standard >= 0) out.SoundStandard() = static_cast<uint8_t>(m_Standard);
        for (int k = 0; k < 2; ++k) {
            out.SetCarrierFrequency(k, carriers[k]);
            out.SetCarrierLevel(k, Tenths(levels[k]));
        }
        return 1;
    }
    if (m_Standard >= 0) c.U8(kBlock) = static_cast<uint8_t>(m_Standard);
    for (int k = 0; k < 2; ++k) {
        const uint32_t units = static_cast<uint32_t>(std::lround(carriers[k] * 2e6));
        c.U8(kCarrierAt[k]) = static_cast<uint8_t>(units >> 16);
        c.U8(kCarrierAt[k] + 1) = static_cast<uint8_t>(units >> 8);
        c.U8(kCarrierAt[k] + 2) = static_cast<uint8_t>(units);
    }
    for (int k = 0; k < 4; ++k) {
        const int32_t tenths = Tenths(levels[k]);
        c.U8(kLevelAt[k]) = static_cast<uint8_t>((tenths >> 8) & 0xFF);
        c.U8(kLevelAt[k] + 1) = static_cast<uint8_t>(tenths & 0xFF);
    }
    return 1;
}

void TonNormConfig::OnStandardClicked() {
    if (Store()) {
        Fill();
        return;
    }
    // Refused: the buttons show the standard the record still holds.
    const int stored = StoredStandard();
    CheckRadioButton(IDC_SOUND_A2, IDC_SOUND_NICAM_I,
                     stored == kNicam    ? IDC_SOUND_NICAM
                     : stored == kNicamI ? IDC_SOUND_NICAM_I
                                         : IDC_SOUND_A2);
}

void TonNormConfig::OnOK() {
    if (Store()) EndDialog(IDOK);
}

void TonNormConfig::OnParameterRead() {
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0xAA, 0) == 1) Fill();
}

void TonNormConfig::OnParameterWrite() {
    if (Store()) ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0xAB, 0);
}

}  // namespace koprana

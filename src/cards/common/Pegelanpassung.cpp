/*
 * Edits the level bytes, sound-carrier or IF levels and RF offsets of many card types in one
 * dialog. GroupOf sorts the type into a group that decides how list indexes and record bytes
 * convert, while Layout fills, names and hides the controls. The lists must be filled before Load,
 * because an empty list counts as not present and a byte beyond the entries selects nothing. Store
 * is the reverse of Load and checks the offsets first. Sending and reading go by configuration
 * table or by RF level request, depending on the type; the write guard serves the table types
 * alone.
 */
#include "cards/common/Pegelanpassung.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cards/common/CardEditorServices.h"
#include "cards/common/LevelSteps.h"
#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/LevelTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The lists in the order of the selections: levels A, B, 2A, 2B, then T1 A, T2 A, T1 B, T2 B.
constexpr int kLists[8] = {IDC_LEVEL_A,    IDC_LEVEL_B,    IDC_LEVEL_2A,   IDC_LEVEL_2B,
                           IDC_LEVEL_T1_A, IDC_LEVEL_T2_A, IDC_LEVEL_T1_B, IDC_LEVEL_T2_B};
// Lists 0 to 3 hold levels and go through LevelByte; list 4 + k belongs to kSoundBytes[k].
constexpr int kLevelLists = 4;
// Record bytes of the four T1/T2 lists.
constexpr size_t kSoundBytes[4] = {397, 398, 402, 403};
// The offsets are two bytes each, 397 with 398 and 402 with 403, the very bytes of the T1/T2
// lists. A card type therefore uses them for one purpose or the other, which GroupOf and
// StoresSoundLevels keep apart.
constexpr size_t kLevelA = 396, kOffsetA = 397, kOffsetB = 402;
// Levels of the third and fourth outputs in the card's data area.
constexpr size_t kLevel2A = 305377, kLevel2B = 305383;

constexpr int kTableLevels = 69, kTwinTableLevels = 77;
constexpr int kReadKind = 3, kWriteKind = 4;
constexpr int kOffsetLimit = 12000;  // 120,00 kHz in hundredths

const char kOffsetInvalid[] =
    "One entered RF-Offset is invalid!\n\nValid inputs: -120,00 to 120,00 kHz";
const char kOffsetRangeInvalid[] =
    "The setting range of the RF-Offset values is invalid!\n\nValid setting range: (HF-Offset B "
    "- HF-Offset A) <= 120 kHz";

bool QuadOutputs(int type) {
    return InRange(type, 149, 151) || type == 192 || type == 195;
}
// Decides whether list B gets entries. Load, RememberLevels and Store go by the entry count, so a
// type left out here has its second level neither shown nor written.
bool SecondLevelList(int type) {
    return IsOneOf(type, {88, 160, 161, 218, 219, 228, 229}) || InRange(type, 149, 156) ||
           InRange(type, 192, 195) || InRange(type, 248, 252);
}
// Types that read and write their levels as configuration table 69.
bool LevelTable69(int type) {
    return IsOneOf(type, {110, 111}) || InRange(type, 149, 156) || InRange(type, 192, 195) ||
           InRange(type, 248, 250);
}
bool LevelTable77(int type) {
    return type == 251 || type == 252;
}
// Calibration cards whose positive level range depends on their software version.
bool VersionedCalibration(int type) {
    return IsOneOf(type, {211, 216, 231}) || InRange(type, 224, 227);
}

void FillIfLevels(ComboBox& list) {
    // 0 to -100 in steps of 5 gives 21 entries, and the index is stored as the byte: entry 4 is
    // "-2.0 dB".
    FillDbList(list, 0, -100, 5);
}

void FillSoundLevels(ComboBox& list) {
    list.ResetContent();
    char text[8];
    // 129 entries from "-64" to "+64", with "+00" at index 64. The index, not the signed number,
    // is what goes into the record.
    for (int v = -64; v <= 64; ++v) {
        std::snprintf(text, sizeof text, "%+.2d", v);
        list.AddString(text);
    }
    // The first entry is selected because Load keeps the list's own selection for groups that do
    // not show these lists, and Store may then write it as 0.
    list.SetCurSel(0);
}

}  // namespace

// A type that no test names falls through to SoundCarriers, so a new card type needs its entry
// here before its bytes are converted rightly. The type predicates above overlap these groups
// without matching them; 192 to 195, for instance, share a group but differ in their number of
// outputs.
Pegelanpassung::Group Pegelanpassung::GroupOf(int type) {
    if (IsOneOf(type, {91, 92, 211, 216, 231}) || InRange(type, 224, 229))
        return Group::Calibration;
    if (IsOneOf(type, {110, 111}) || InRange(type, 149, 156)) return Group::TableFine;
    if (InRange(type, 192, 195) || InRange(type, 248, 252)) return Group::TableCoarse;
    if (IsOneOf(type, {113, 208, 242, 245, 246}) || InRange(type, 120, 124) ||
        InRange(type, 144, 148))
        return Group::If;
    if (type == 88) return Group::Pair;
    if (IsOneOf(type, {160, 161, 218, 219})) return Group::TwoOutputs;
    if (IsOneOf(type, {77, 108, 109})) return Group::Single;
    if (IsOneOf(type, {98, 209, 210, 230, 244, 247}) || InRange(type, 212, 215))
        return Group::LevelOnly;
    return Group::SoundCarriers;
}

std::string Pegelanpassung::FormatOffset(int value) {
    char text[24];
    // Integer division turns -50 / 100 into 0 and drops the sign, so values between -1 and 0 kHz
    // write it themselves: -50 gives "-0,50". Below that the quotient carries it: -1250 gives
    // "-12,50".
    if (value < 0 && value > -100)
        std::snprintf(text, sizeof text, "-0,%02d", -value);
    else
        std::snprintf(text, sizeof text, "%d,%02d", value / 100, std::abs(value % 100));
    return text;
}

// Whole kHz, then after a comma at most two decimals of a kHz ("12,5" is 12,50). Blanks may
// surround the number; anything else makes the text invalid.
bool Pegelanpassung::ParseOffset(const std::string& full, int& value) {
    // Only the first nine characters are read. That leaves room for blanks around "-120,00" and
    // keeps the whole part far from overflowing.
    const std::string text = full.substr(0, 9);
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    skipBlanks();
    bool negative = false;
    // The sign must stand directly before the number; a blank after it ends the parse with no
    // digits.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long whole = 0;
    int digits = 0;
    for (; isDigit(i); ++i, ++digits) whole = whole * 10 + (text[i] - '0');
    int hundredths = 0;
    if (i < text.size() && text[i] == ',') {
        ++i;
        int decimals = 0;
        for (; isDigit(i); ++i, ++decimals) {
            // A third decimal is refused, not rounded.
            if (decimals == 2) return false;
            hundredths = hundredths * 10 + (text[i] - '0');
        }
        // A single decimal means tenths: in "12,5" the 5 becomes 50 and the result is 12 * 100 +
        // 50 = 1250.
        if (decimals == 1) hundredths *= 10;
        digits += decimals;
    }
    skipBlanks();
    // One digit on either side of the comma is enough, so "12," is 1200 and ",5" is 50. Characters
    // left over after the trailing blanks make the text invalid.
    if (digits == 0 || i != text.size()) return false;
    long long v = whole * 100 + hundredths;
    if (negative) v = -v;
    // Far beyond the range: keep it out of range without overflowing.
    if (v > 10 * kOffsetLimit) v = 10 * kOffsetLimit;
    if (v < -10 * kOffsetLimit) v = -10 * kOffsetLimit;
    value = static_cast<int>(v);
    return true;
}

Pegelanpassung::Pegelanpassung() : Dialog(kLevelAdjustTemplate) {
    OnCommand(IDC_LEVEL_READ, [this] { OnParameterRead(); });
    OnCommand(IDC_LEVEL_WRITE, [this] { OnParameterWrite(); });
}

int Pegelanpassung::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

void Pegelanpassung::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < 8; ++k) DDX_CBIndex(dx, kLists[k], m_Selection[k]);
    DDX_Text(dx, IDC_LEVEL_OFFSET_A, m_OffsetA);
    DDX_Text(dx, IDC_LEVEL_OFFSET_B, m_OffsetB);
}

// Uses the range members as they stand at the call. Refilling empties the lists first, so Load has
// to follow to bring the selections back.
void Pegelanpassung::FillLevelLists() {
    const int type = Type();
    auto fill = [this](int id) {
        FillDbList(Ctrl<ComboBox>(id), m_RangeStart, m_RangeEnd, m_RangeStep);
    };
    fill(IDC_LEVEL_A);
    if (SecondLevelList(type)) fill(IDC_LEVEL_B);
    if (QuadOutputs(type)) {
        fill(IDC_LEVEL_2A);
        fill(IDC_LEVEL_2B);
    }
}

bool Pegelanpassung::OnInitDialog() {
    Dialog::OnInitDialog();
    const int type = Type();
    const Group group = GroupOf(type);
    m_RangeStart = 0;
    m_RangeEnd = -155;
    m_RangeStep = 5;
    guard_.Release();
    for (int id : {IDC_LEVEL_WRITE, IDC_LEVEL_A, IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_B})
        GetDlgItem(id)->EnableWindow(true);

    // From +5.0 to -15.5 dB in half dB the list has (50 + 155) / 5 + 1 = 42 entries. Types 228 and
    // 229 belong to the same group but keep the start at 0.
    if (IsOneOf(type, {91, 92, 211, 216, 231}) || InRange(type, 224, 227)) m_RangeStart = 50;
    // The wider ranges give 51 entries down to -25.0 dB, and 61 down to -30.0 dB for 218 and 219.
    if (InRange(type, 192, 195) || InRange(type, 248, 250)) m_RangeEnd = -250;
    if (type == 218 || type == 219) m_RangeEnd = -300;
    if (group == Group::TableFine) m_RangeStep = 1;
    // The order matters: the level lists and the T1/T2 lists that Layout fills must have their
    // entries before Load checks bytes against them, and the remembered bytes are those Load has
    // shown.
    FillLevelLists();
    Layout();
    Load();
    RememberLevels();
    return true;
}

// Works through the types by early return, so a type is handled by the first branch that names it.
// Besides showing and hiding, it decides which T1/T2 lists get entries, and Store depends on that.
void Pegelanpassung::Layout() {
    const int type = Type();
    const Group group = GroupOf(type);
    auto show = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    auto hideAllSound = [&] {
        show({IDC_LEVEL_T1_A_LABEL, IDC_LEVEL_T2_A_LABEL, IDC_LEVEL_T1_B_LABEL,
              IDC_LEVEL_T2_B_LABEL, IDC_LEVEL_T1_A, IDC_LEVEL_T2_A, IDC_LEVEL_T1_B, IDC_LEVEL_T2_B,
              IDC_LEVEL_GROUP_A, IDC_LEVEL_GROUP_B},
             false);
    };

    if (InRange(type, 149, 156) || type == 192 || type == 195) {
        FillIfLevels(Ctrl<ComboBox>(IDC_LEVEL_T1_A));
        FillIfLevels(Ctrl<ComboBox>(IDC_LEVEL_T1_B));
        hideAllSound();
        if (QuadOutputs(type)) {
            SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel A1:");
            SetDlgItemText(IDC_LEVEL_B_LABEL, "Channel A2:");
            SetDlgItemText(IDC_LEVEL_2A_LABEL, type == 151 ? "Channel A3:" : "Channel B1:");
            SetDlgItemText(IDC_LEVEL_2B_LABEL, type == 151 ? "Channel A4:" : "Channel B2:");
            show({IDC_LEVEL_2A_LABEL, IDC_LEVEL_2A, IDC_LEVEL_2B_LABEL, IDC_LEVEL_2B}, true);
        } else {
            SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel A:");
            SetDlgItemText(IDC_LEVEL_B_LABEL, "Channel B:");
            show({IDC_LEVEL_2A_LABEL, IDC_LEVEL_2A, IDC_LEVEL_2B_LABEL, IDC_LEVEL_2B}, false);
        }
        return;
    }
    // Only the two T1 lists are filled. The T2 lists get no entries here, and Store writes 0xFF
    // for an empty T2 list.
    if (group == Group::If) {
        FillIfLevels(Ctrl<ComboBox>(IDC_LEVEL_T1_A));
        FillIfLevels(Ctrl<ComboBox>(IDC_LEVEL_T1_B));
        show({IDC_LEVEL_B_LABEL, IDC_LEVEL_B}, false);
        SetDlgItemText(IDC_LEVEL_T1_A_LABEL, "IF-Level:");
        SetDlgItemText(IDC_LEVEL_T1_B_LABEL, "IF-Level:");
        show({IDC_LEVEL_T2_A_LABEL, IDC_LEVEL_T2_B_LABEL, IDC_LEVEL_T2_A, IDC_LEVEL_T2_B}, false);
        return;
    }
    if (type == 218 || type == 219) {
        SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel A:");
        SetDlgItemText(IDC_LEVEL_B_LABEL, "Channel B:");
        hideAllSound();
        return;
    }

    // The types still left get entries in all four lists, even where the lists are then hidden, so
    // Store finds a selection for them.
    for (int id : {IDC_LEVEL_T1_A, IDC_LEVEL_T2_A, IDC_LEVEL_T1_B, IDC_LEVEL_T2_B})
        FillSoundLevels(Ctrl<ComboBox>(id));
    if (type == 88) {
        SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel pair 1:");
        SetDlgItemText(IDC_LEVEL_B_LABEL, "Channel pair 2:");
        hideAllSound();
        return;
    }
    if (IsOneOf(type, {77, 108, 109, 160, 161, 193, 194}) || InRange(type, 248, 252)) {
        SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel A:");
        hideAllSound();
        if (IsOneOf(type, {77, 108, 109})) {
            SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel:");
            show({IDC_LEVEL_B_LABEL, IDC_LEVEL_B}, false);
        }
        if (type == 160 || type == 161) {
            SetDlgItemText(IDC_LEVEL_B_LABEL, "Channel B:");
            show({IDC_LEVEL_B}, true);
        }
        return;
    }
    // From here on the types have a single level list, apart from 228 and 229, which get list B
    // back below.
    show({IDC_LEVEL_B_LABEL, IDC_LEVEL_B}, false);
    if (group == Group::Calibration || group == Group::LevelOnly || type == 110 || type == 111) {
        if (IsOneOf(type, {98, 110, 111, 244, 247}))
            SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel A:");
        show({IDC_LEVEL_T1_A, IDC_LEVEL_T2_A, IDC_LEVEL_T1_B, IDC_LEVEL_T2_B, IDC_LEVEL_T2_A_LABEL,
              IDC_LEVEL_T2_B_LABEL},
             false);
        // The offset fields take the place of the T1 lists, whose labels are reused for them.
        if (group == Group::Calibration) {
            SetDlgItemText(IDC_LEVEL_GROUP_A, "Channel A  (Calibration)");
            SetDlgItemText(IDC_LEVEL_GROUP_B, "Channel B  (Calibration)");
            SetDlgItemText(IDC_LEVEL_T1_A_LABEL, "RF-Offset:");
            SetDlgItemText(IDC_LEVEL_T1_B_LABEL, "RF-Offset:");
            show({IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_A_UNIT, IDC_LEVEL_OFFSET_B,
                  IDC_LEVEL_OFFSET_B_UNIT},
                 true);
            if (type == 228 || type == 229) {
                SetDlgItemText(IDC_LEVEL_A_LABEL, "Kanal A:");
                show({IDC_LEVEL_B_LABEL, IDC_LEVEL_B}, true);
            }
        } else {
            show({IDC_LEVEL_GROUP_A, IDC_LEVEL_GROUP_B, IDC_LEVEL_T1_A_LABEL, IDC_LEVEL_T1_B_LABEL},
                 false);
        }
    }
}

namespace {

// Where level list k (0-3) of the current card keeps its byte.
uint8_t& LevelByte(int k) {
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    const int type = c.Type();
    switch (k) {
        case 0: return c.U8(kLevelA);
        // Where output B lies at 397 it shares the byte with the first sound-carrier list, which
        // is why StoresSoundLevels excludes exactly these types. With 401 it lies between the two
        // offset pairs and touches neither.
        case 1: return c.U8(InRange(type, 149, 156) || type == 192 || type == 195 ? 397 : 401);
        case 2: return CardData(CurrentUnit, CurrentCard).U8(kLevel2A);
        default: return CardData(CurrentUnit, CurrentCard).U8(kLevel2B);
    }
}

// Whether the T1/T2 lists are stored: not where those bytes hold offsets, the second output's
// level or the pair's further codes.
bool StoresSoundLevels(int type) {
    const Pegelanpassung::Group g = Pegelanpassung::GroupOf(type);
    return !(g == Pegelanpassung::Group::Calibration || g == Pegelanpassung::Group::Pair ||
             g == Pegelanpassung::Group::TwoOutputs || InRange(type, 149, 156) || type == 192 ||
             type == 195);
}

}  // namespace

void Pegelanpassung::Load() {
    const int type = Type();
    const Group group = GroupOf(type);
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    auto count = [this](int k) { return Ctrl<ComboBox>(kLists[k]).GetCount(); };
    // An index outside the list becomes -1, and Store then leaves the byte alone.
    auto within = [&](int k, int index) { return index >= 0 && index < count(k) ? index : -1; };

    for (int k = 0; k < kLevelLists; ++k) {
        if (count(k) == 0) continue;
        const uint8_t byte = LevelByte(k);
        // Calibration bytes are signed half dB counted downwards from 0 dB: with a start of 50,
        // byte 0xFC (-4) gives index -4 + 10 = 6, which reads "+2.0 dB". TableCoarse bytes are
        // tenths of dB: 25 gives index 5, "-2.5 dB", while 27 fits no entry and selects nothing.
        // For the other groups the byte is the index.
        int index;
        if (group == Group::Calibration)
            index = static_cast<int8_t>(byte) + m_RangeStart / 5;
        else if (group == Group::TableCoarse)
            index = byte % 5 == 0 ? byte / 5 : -1;
        else
            index = byte;
        m_Selection[k] = within(k, index);
    }
    if (group == Group::SoundCarriers) {
        for (int k = 0; k < 4; ++k) m_Selection[4 + k] = within(4 + k, c.U8(kSoundBytes[k]));
    } else if (group == Group::If) {
        m_Selection[4] = within(4, c.U8(kSoundBytes[0]));
        m_Selection[6] = within(6, c.U8(kSoundBytes[2]));
    } else {
        // These lists do not show the record's bytes. Taking over their present selection keeps
        // UpdateData from changing it.
        for (int k = 4; k < 8; ++k) m_Selection[k] = Ctrl<ComboBox>(kLists[k]).GetCurSel();
    }
    if (group == Group::Calibration) {
        // The high byte comes first and the pair is signed: 0xFB 0x1E is -1250 and shows as
        // "-12,50".
        m_OffsetA = FormatOffset(static_cast<int16_t>((c.U8(kOffsetA) << 8) | c.U8(kOffsetA + 1)));
        m_OffsetB = FormatOffset(static_cast<int16_t>((c.U8(kOffsetB) << 8) | c.U8(kOffsetB + 1)));
    }
    UpdateData(false);
}

// The bytes that Load shows: the filled level lists, the shown sound-carrier or IF lists, and
// on the calibration cards the RF offsets in the carriers' bytes. The lists that are hidden or
// empty are not the person's choice, even where Store writes them.
void Pegelanpassung::RememberLevels() {
    const Group group = GroupOf(Type());
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    std::vector<uint8_t*> bytes;
    for (int k = 0; k < kLevelLists; ++k)
        if (Ctrl<ComboBox>(kLists[k]).GetCount() > 0) bytes.push_back(&LevelByte(k));
    // In the If group just the T1 bytes, k = 0 and 2, are taken, since Load shows no others there.
    for (int k = 0; k < 4; ++k)
        if (group == Group::SoundCarriers || group == Group::Calibration ||
            (group == Group::If && k % 2 == 0))
            bytes.push_back(&c.U8(kSoundBytes[k]));
    shown_.Remember(bytes);
}

int Pegelanpassung::Store() {
    UpdateData(true);
    const int type = Type();
    const Group group = GroupOf(type);
    CardRecord& c = Card(CurrentUnit, CurrentCard);
    auto count = [this](int k) { return Ctrl<ComboBox>(kLists[k]).GetCount(); };

    // Both offsets are checked before anything is stored: a refused one leaves the records as
    // they were, and so does Escape after it.
    int a = 0, b = 0;
    if (group == Group::Calibration) {
        // The pairs hold pointers, so the loop parses straight into a and b. ParseOffset accepts
        // numbers beyond the limit; the range is tested here.
        for (auto [text, value] : {std::pair{&m_OffsetA, &a}, std::pair{&m_OffsetB, &b}}) {
            if (!ParseOffset(*text, *value) || *value < -kOffsetLimit || *value > kOffsetLimit) {
                MessageBox(this, kOffsetInvalid, "Information", MB_OK);
                return 0;
            }
        }
        // The limit holds for B above A: A at -60,00 and B at 65,00 differ by 12500 and are
        // refused, while B below A passes.
        if (b - a > kOffsetLimit) {
            MessageBox(this, kOffsetRangeInvalid, "Information", MB_OK);
            return 0;
        }
    }

    // A list without a selection shows no value of the byte: the byte stays as it was.
    for (int k = 0; k < kLevelLists; ++k) {
        const int index = m_Selection[k];
        if (count(k) == 0 || index < 0) continue;
        int value = index;
        // The reverse of Load: index 6 with a start of 50 gives -4, stored as 0xFC. m_RangeStart
        // must therefore still be the value the list was filled with.
        if (group == Group::Calibration) value = index - m_RangeStart / 5;
        // The last entry, index 50, gives 250 and still fits the byte.
        if (group == Group::TableCoarse) value = index * 5;
        LevelByte(k) = static_cast<uint8_t>(value);
    }
    if (StoresSoundLevels(type)) {
        for (int k = 0; k < 4; ++k) {
            // An empty list is stored as 0xFF, whereas a filled list without a selection keeps its
            // byte. That difference is why the count is tested before the selection.
            if (count(4 + k) == 0)
                c.U8(kSoundBytes[k]) = 0xFF;
            else if (m_Selection[4 + k] >= 0)
                c.U8(kSoundBytes[k]) = static_cast<uint8_t>(m_Selection[4 + k]);
        }
    }
    if (group != Group::Calibration) return 1;
    // Written high byte first, as Load reads it: 1250 becomes 0x04 0xE2.
    for (auto [at, value] : {std::pair{kOffsetA, a}, std::pair{kOffsetB, b}}) {
        c.U8(at) = static_cast<uint8_t>((value >> 8) & 0xFF);
        c.U8(at + 1) = static_cast<uint8_t>(value & 0xFF);
    }
    return 1;
}

// Three ways lead to the same end: table 69, table 77 or the RF level request. A failure on any of
// them returns before Load, so the dialog goes on showing its earlier selections.
void Pegelanpassung::OnParameterRead() {
    if (!IdentifyBaseUnit(this)) return;
    const int type = Type();
    const int unit = CurrentUnit, slot = CurrentCard;
    auto readTables = [&](int table, std::initializer_list<int> indexes) {
        for (int index : indexes)
            // Only the level byte of each output is taken from the card.
            if (TransferConfigTable(unit, this, slot, 0, kReadKind, table, index, 0, {}, 1) != 0)
                return false;
        // The hold ends only after the last table was read; a failed transfer leaves the guard
        // running.
        guard_.Release();
        return true;
    };
    if (LevelTable69(type)) {
        bool done;
        if (type == 110 || type == 111)
            done = readTables(kTableLevels, {1});
        else if (QuadOutputs(type))
            done = readTables(kTableLevels, {1, 2, 3, 4});
        else
            done = readTables(kTableLevels, {1, 2});
        if (!done) return;
    } else if (LevelTable77(type)) {
        if (!readTables(kTwinTableLevels, {1, 2})) return;
    } else {
        uint8_t buffer[256] = {};
        const uint8_t address = Settings().UnitBusAddress(unit);
        // Has to be taken before the request, which writes into the record it preserves.
        const CardRecordBeforeRead before;
        if (DeviceRequest(unit, buffer, this, 0x00, slot, address) != 0) return;
        // Request 0 brings the installed card's type into the record. Taking another type
        // over is Read card's question in the editor, which then opens again for that type;
        // here the editor of the planned type stays open, so the record must stay planned.
        if (Card(unit, slot).Type() != before.Type()) {
            before.Restore();
            ShowCardTypesDiffer(this);
            return;
        }
        if (VersionedCalibration(type)) {
            CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
            if (DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, address) != 0) return;
            // The start decides how indexes and bytes convert: byte 0 is index 10 with a start of
            // 50 and index 0 with a start of 0. The list is refilled at once so that the entries,
            // Load and Store agree.
            m_RangeStart = ident.SoftwareVersion() >= 0x23 ? 50 : 0;
            FillLevelLists();
        }
        if (ReadRfLevelAdjust(this, unit, slot) != 0) return;
    }
    Load();
    RememberLevels();
    for (int id : {IDC_LEVEL_WRITE, IDC_LEVEL_A, IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_B})
        GetDlgItem(id)->EnableWindow(true);
}

void Pegelanpassung::OnParameterWrite() {
    // A refused offset ends the write before anything is stored or sent.
    if (!Store()) return;
    const int type = Type();
    // Types outside the two tables never start the guard and are sent at once. A deferred write
    // keeps the earlier remembered bytes, so OK still sees the change.
    if ((LevelTable69(type) || LevelTable77(type)) && guard_.Defer()) return;
    if (SendLevels()) RememberLevels();
}

bool Pegelanpassung::SendLevels() {
    const int type = Type();
    const int unit = CurrentUnit, slot = CurrentCard;
    // True when the transfer succeeded. The chains of && below stop at the first failure, so later
    // items are not sent after a failed one.
    auto table = [&](int id, int index, int mode) {
        return TransferConfigTable(unit, this, slot, mode, kWriteKind, id, index, 0, {}, 0) == 0;
    };
    if (LevelTable69(type) || LevelTable77(type)) {
        bool sent = true;
        // These types send each item with mode 4: one for 110 and 111, two for 152 to 156, and
        // four for 149 to 151.
        if (type == 110 || type == 111 || InRange(type, 149, 156)) {
            sent = table(kTableLevels, 1, 4);
            if (sent && type != 110 && type != 111) sent = table(kTableLevels, 2, 4);
            if (sent && InRange(type, 149, 151))
                sent = table(kTableLevels, 3, 4) && table(kTableLevels, 4, 4);
        } else if (type == 192 || type == 195) {
            sent = table(kTableLevels, 1, 2) && table(kTableLevels, 2, 1) &&
                   table(kTableLevels, 3, 1) && table(kTableLevels, 4, 3);
        } else if (LevelTable77(type)) {
            sent = table(kTwinTableLevels, 1, 2) && table(kTwinTableLevels, 2, 3);
        } else {
            // The other types number the mode by position: 2 for the first item, 3 for the last
            // and 1 for those between, hence 2, 1, 1, 3 with four items and 2, 3 with two.
            sent = table(kTableLevels, 1, 2) && table(kTableLevels, 2, 3);
        }
        if (!sent) return false;
        // Started only when each item went out; after a failure the next write is not held back by
        // this one.
        guard_.Started();
        return true;
    }
    if (WriteRfLevelAdjust(this, unit, slot) != 0) return false;
    // These types need a further request after the levels. If it fails the whole write counts as
    // failed, and the levels are not remembered as sent.
    if (IsOneOf(type, {77, 87, 88, 109, 160, 161})) {
        uint8_t buffer[256] = {};
        if (DeviceRequest(unit, buffer, this, 0x03, slot, Settings().UnitBusAddress(unit)) != 0)
            return false;
    }
    return true;
}

void Pegelanpassung::OnTimer(int id) {
    if (id != LevelWriteGuard::kTimerId) return;
    // The write goes through Store again, so it carries the selections as they are when the timer
    // fires.
    if (guard_.Expired()) OnParameterWrite();
}

// A write the person asked for while the card was still busy goes out before the window
// closes: the records already hold what it sends.
void Pegelanpassung::FinishPendingWrite() {
    // This may hold up closing for the rest of the three seconds.
    if (guard_.FlushBeforeClose()) SendLevels();
}

// Levels or offsets chosen here and not yet on the card are marked as the card's own, so that
// the editor's next Program card sends them instead of reading the card's over them.
void Pegelanpassung::OnOK() {
    // A refused offset keeps the dialog open with the typed text.
    if (!Store()) return;
    shown_.MarkIfChanged(CurrentUnit, CurrentCard);
    FinishPendingWrite();
    EndDialog(IDOK);
}

void Pegelanpassung::OnCancel() {
    // Store is not called, so choices made after the last write are dropped, while a deferred
    // write still goes out from the records.
    FinishPendingWrite();
    EndDialog(IDCANCEL);
}

// Blocks until the dialog closes. The dialog looks up CurrentUnit and CurrentCard anew in its
// methods, so both must stay the same while it is open.
void OnLevel(Window* parent) {
    Pegelanpassung dialog;
    dialog.DoModal(parent);
}

}  // namespace koprana

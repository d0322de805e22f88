/*
 * Edits a card with one or two channels on a sheet of parameter and option pages, and moves the
 * values between the controls, the card record and the card. Showing fills the pages from the
 * record; collecting stores the channel pages first, then checks all option texts before any
 * option is stored. The type of the current record decides at each step which pages, fields and
 * transfers apply. Effects of one page on another run through change flags, which TickWork takes
 * up one at a time. Reading and programming run as a fixed chain of card commands that stops at
 * the first failure.
 */
#include "cards/digital/Karte_D_TWIN_Sheet.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/ChannelGrid.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/digital/NetworkInformationRead.h"
#include "cards/digital/TwinTypes.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/TransmodulatorTemplates.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// Bits of a channel's flag byte. The RF filter bit is used in byte 29 alone, whichever page shows
// it.
constexpr uint8_t kOffBit = 0x10, kInvertedBit = 0x20, kRfFilterOffBit = 0x40;
// These offset pairs are indexed by channel. Each block holds four 16-bit words, so channel A's
// PIDs fill bytes 236 to 243.
constexpr size_t kPids[2] = {236, 1042};
constexpr size_t kRemapCount[2] = {750, 1560};
// The pairs start right behind the count word, four bytes to a row: "from", then "to". Channel A's
// row 2 (counted from 0) starts at 752 + 8 = 760, and its "to" lies at 762.
constexpr size_t kRemapPairs[2] = {752, 1562};
constexpr size_t kCaSystem[2] = {262, 1058};
constexpr size_t kOperator[2] = {264, 1060};
// One byte serves both channels: 0x80 is channel A's CAT switch and 0x20 channel B's, so writing
// one channel must not lose the other's bit.
constexpr size_t kCatByte = 261;

// The percentages continue in the transfer functions and have to rise across them: a read passes
// 10 and 20 here and goes on from 30 in ReadExtras; programming passes 5 and 10 here, runs from 30
// to 85 in ProgramTransfers and reaches 90 at the restart.
CardEditorPlan TwinPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_TWS_READ;
    plan.ids.program = IDC_TWS_PROGRAM;
    plan.ids.statusLine = IDC_TWS_STATUS_LINE;
    plan.ids.progress = IDC_TWS_PROGRESS;
    plan.ids.typeLabel = IDC_TWS_TYPE;
    plan.ids.versionLabel = IDC_TWS_VERSION;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 80;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 4000;
    plan.outputs = 0;  // the read names the outputs itself, before its own reads
    return plan;
}

// Bit 0 must be set and bit 3 clear: 0x01 asks for the step, 0x09 does not. ProgramTransfers tests
// bit 0 alone for sending the entries, so with 0x09 they are still sent, but without asking the
// card for its network information first.
bool NitStepWanted() {
    const uint8_t f = Settings().NitFlags();
    return (f & 0x01) && !(f & 0x08);
}

// Needs both the setup switch and a listed type. Where this is false, StoreChannel rebuilds the
// modulation byte without bit 3, so a value stored there before is cleared.
bool AdaptiveType(int type) {
    return (CardSetupFlags & 0x04) &&
           (IsOneOf(type, {113, 120, 121, 123, 124, 208, 242, 245, 246}) ||
            InRange(type, 144, 148));
}

// A list's code in its bits of a record byte; without a choice the bits of `old` stay.
uint8_t Field(uint8_t old, uint8_t mask, int shift, int index) {
    // The result carries bits of the mask only, so several fields can be joined with OR. With old
    // 0x25, mask 0xF0 and shift 4, index 3 gives 0x30 and index -1 gives 0x20. The caller must
    // read `old` before it overwrites the byte.
    if (index < 0) return static_cast<uint8_t>(old & mask);
    return static_cast<uint8_t>((index << shift) & mask);
}

// Channel B's output follows channel A at the chosen grid (type 114 only on the extended
// grid).
bool GridType(int type) {
    // A type missing from the table gives a null pointer and has no grid, unless it is type 114 on
    // the extended grid.
    const TwinType* t = FindTwinType(type);
    return (t && t->grid) || (type == 114 && (CardSetupFlags & 0x02));
}

// Decides whether the two stream IDs can be typed. For satellite input, collecting leaves the IDs
// in the record as they are; they are filled from the card's answers in ReadExtras and
// ReadNetworkInformation.
bool EditableIds(const TwinType& t) {
    return t.input != TwinInput::Satellite;
}

// The types whose remap rows are taken from the option pages when collecting. For other types both
// the pairs and their count word keep what the record holds.
bool SameRemapTypes(int type) {
    return IsOneOf(type, {98, 112, 120, 121, 122, 123, 208, 242, 245, 246}) ||
           InRange(type, 144, 148);
}

}  // namespace

Karte_D_TWIN_Sheet::Karte_D_TWIN_Sheet()
    : CardEditor(kTwinSheetTemplate, TwinPlan()),
      pageA_(*this, 0),
      pageB_(*this, 1),
      optA_(0),
      optB_(1) {
    OnCommand(IDC_TWS_SIGNAL_QUALITY, [this] { OnSignalQuality(); });
}

Karte_D_TWIN_Sheet::~Karte_D_TWIN_Sheet() = default;

const TwinType& Karte_D_TWIN_Sheet::Group() const {
    // An unknown type gets satellite input with the other features off, so callers need no null
    // check. Being static, the entry outlives the call that returns a reference to it.
    static const TwinType kNone{0, TwinInput::Satellite, false, false, false, false, false, false};
    const TwinType* t = FindTwinType(Record().Type());
    return t ? *t : kNone;
}

bool Karte_D_TWIN_Sheet::HasChannelB() const {
    return Record().Type() != 98;
}

bool Karte_D_TWIN_Sheet::HasOptions() const {
    return Record().Type() != 113;
}

// The order fixes the tab numbers that RenameTabs, TickWork and OnSignalQuality count on: 0 and 1
// are the channels, 2 and 3 their options. Without channel B the options move up to tab 1, so a
// tab number means nothing until HasChannelB has been asked.
void Karte_D_TWIN_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(pageA_);
    if (HasChannelB()) sheet.AddPage(pageB_);
    if (HasOptions()) {
        sheet.AddPage(optA_);
        if (HasChannelB()) sheet.AddPage(optB_);
    }
}

// Only the tabs whose titles depend on the layout are renamed. SetTabText goes by the positions
// that AddPages created, so the conditions here must match the ones there.
void Karte_D_TWIN_Sheet::RenameTabs(PropertySheet& sheet) {
    if (HasChannelB()) {
        sheet.SetTabText(1, "Channel B");
        if (HasOptions()) sheet.SetTabText(3, "Options of channel B");
    } else {
        sheet.SetTabText(0, "Parameters");
        if (HasOptions()) sheet.SetTabText(1, "Options");
    }
}

bool Karte_D_TWIN_Sheet::OnInitDialog() {
    CardEditor::OnInitDialog();
    // The first tick puts channel B on channel A's grid.
    pageA_.outputChanged = 1;
    return true;
}

void Karte_D_TWIN_Sheet::ShowRecord() {
    ShowTypeName();
    ShowChannelPage(0);
    if (HasChannelB()) ShowChannelPage(1);
    if (HasOptions()) {
        ShowOptionsPage(0);
        if (HasChannelB()) ShowOptionsPage(1);
    }
    ShowStatus();
}

void Karte_D_TWIN_Sheet::ShowStatus() {
    ShowStatusTexts(0);
    if (HasChannelB()) ShowStatusTexts(1);
}

void Karte_D_TWIN_Sheet::ShowStatusTexts(int ch) {
    Karte_D_Twin_Page& page = ChannelPage(ch);
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    // Without a valid mark the page keeps the status texts it has; only the error button below is
    // still brought up to date.
    if (status.ValidMark(CurrentCard, ch) != 0) {
        // Message and advice go in with the page's present texts, so a string the call leaves
        // unchanged is written back as it was.
        std::string code, message = page.GetDlgItemText(IDC_TWP_STATUS_MESSAGE);
        std::string advice = page.GetDlgItemText(IDC_TWP_STATUS_ADVICE);
        CardStatusText(status.StatusByte(CurrentCard, ch), 0, code, message, advice);
        page.SetDlgItemText(IDC_TWP_STATUS_CODE, code);
        page.SetDlgItemText(IDC_TWP_STATUS_MESSAGE, message);
        page.SetDlgItemText(IDC_TWP_STATUS_ADVICE, advice);
    }
    // Page B's button also asks channel A's status: the error bytes are the card's.
    const uint8_t mine = status.StatusByte(CurrentCard, ch);
    const uint8_t a = status.StatusByte(CurrentCard, 0);
    // With A at 0x80 and B at 0x01, both pages are flagged. With A at 0 and B at 0x10, only page B
    // is.
    const bool flagged = ((mine | (ch == 1 ? a : 0)) & 0x90) != 0;
    const size_t at = CardStatusArea::FurtherStatusOffset(CurrentCard);
    const bool errors = status.bytes[at] != 0 || status.bytes[at + 1] != 0;
    // There are three outcomes: not flagged hides the button, flagged with a further status byte
    // set shows it, and flagged with both bytes 0 leaves the button as it was.
    if (!flagged)
        page.GetDlgItem(IDC_TWP_ERROR_INFO)->ShowWindow(SW_HIDE);
    else if (errors)
        page.GetDlgItem(IDC_TWP_ERROR_INFO)->ShowWindow(SW_SHOW);
}

void Karte_D_TWIN_Sheet::ShowChannelPage(int ch) {
    Karte_D_Twin_Page& p = ChannelPage(ch);
    CardRecord& rec = Record();
    const TwinType& t = Group();
    const int type = rec.Type();
    const ChannelFields& f = CardRecord::Channel(ch);
    auto enable = [&p](int id, bool on) { p.GetDlgItem(id)->EnableWindow(on); };
    auto show = [&p](int id, bool on) { p.GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };

    // 1-2. Unlocked fields, spectrum and switch.
    if (UnlockFieldSwitch)
        for (int id : {IDC_TWP_SAT_FREQUENCY, IDC_TWP_INPUT, IDC_TWP_SYMBOL_RATE, IDC_TWP_VITERBI,
                       IDC_TWP_OUTPUT_FREQUENCY})
            enable(id, true);
    if (ch == 0 && rec.Label(0) == "free") enable(IDC_TWP_OUTPUT_FREQUENCY, true);
    const uint8_t flags = rec.U8(f.flags);
    p.CheckRadioButton(IDC_TWP_SPECTRUM_NORM, IDC_TWP_SPECTRUM_INV,
                       (flags & kInvertedBit) ? IDC_TWP_SPECTRUM_INV : IDC_TWP_SPECTRUM_NORM);
    p.CheckDlgButton(IDC_TWP_ACTIVE, (flags & kOffBit) ? BST_UNCHECKED : BST_CHECKED);

    // 3. The input part.
    const size_t inHigh = f.inputFrequency + 1;
    switch (t.input) {
        case TwinInput::Asi:
            p.ShowAsiInputLayout();
            p.SetDlgItemText(IDC_TWP_PACKET_EDIT, Cp1252ToUtf8(rec.NameText(ch)));
            break;
        case TwinInput::DvbT:
        case TwinInput::DvbC: {
            const bool dvbt = t.input == TwinInput::DvbT;
            p.ShowTerrestrialInputLayout(dvbt);
            p.SetDlgItemText(IDC_TWP_PACKET_EDIT, Cp1252ToUtf8(rec.NameText(ch)));
            ComboBox& channels = p.Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
            // The last entry is "free". It is chosen first, with the frequency field open, and
            // stays chosen unless a table row with the record's input frequency is also in the
            // list. Each list entry carries its table row as item data; the inner loop stops
            // before the last entry, so "free" is never compared.
            channels.SetCurSel(channels.GetCount() - 1);
            enable(IDC_TWP_INPUT_FREQUENCY, true);
            const ChannelTable& table = Project().channels;
            for (int row = 0; row < std::min<int>(table.rowCount, ChannelTable::kMaxRows); ++row) {
                if (table.rows[row].Frequency(1) != rec.InputFrequency(ch)) continue;
                // A row the list does not offer leaves "free" with the field open.
                for (int i = 0; i + 1 < channels.GetCount(); ++i)
                    if (channels.GetItemData(i) == static_cast<uintptr_t>(row)) {
                        channels.SetCurSel(i);
                        enable(IDC_TWP_INPUT_FREQUENCY, false);
                    }
            }
            p.SetDlgItemText(IDC_TWP_INPUT_FREQUENCY,
                             FormatBcdFrequency(rec.U8(inHigh), rec.U8(inHigh - 1), false));
            // For DVB-T this byte packs three choices: bits 6-7 FFT, bits 4-5 bandwidth, bits 0-2
            // guard. 0x52 gives FFT entry 1, bandwidth entry 1 and guard entry 2. For DVB-C the
            // same byte holds the upper two digits of the symbol rate.
            const uint8_t b41 = rec.U8(f.inputSymbolRate + 1);
            if (!dvbt) {
                {
                    const uint8_t pair[2] = {rec.U8(f.inputSymbolRate + 1),
                                             rec.U8(f.inputSymbolRate)};
                    p.SetDlgItemText(IDC_TWP_KSPS, BcdToText(pair));
                }
                // The modulation is in the low three bits. The values 6 and 7 have no entry here
                // and leave the list as it stands.
                if ((rec.U8(f.fec) & 0x07) < 6)
                    p.Ctrl<ComboBox>(IDC_TWP_INPUT_MODULATION).SetCurSel(rec.U8(f.fec) & 0x07);
            } else {
                p.Ctrl<ComboBox>(IDC_TWP_BANDWIDTH).SetCurSel((b41 >> 4) & 0x03);
                p.Ctrl<ComboBox>(IDC_TWP_FFT).SetCurSel(b41 >> 6);
                p.Ctrl<ComboBox>(IDC_TWP_GUARD).SetCurSel(b41 & 0x07);
            }
            break;
        }
        case TwinInput::Satellite: {
            p.ShowSatelliteInputLayout();
            p.SetDlgItemText(IDC_TWP_PACKET, Cp1252ToUtf8(rec.NameText(ch)));
            std::string text;
            FormatRecordFrequency(text, ch);
            p.SetDlgItemText(IDC_TWP_SAT_FREQUENCY, text);
            ShowInputSelection(p.Ctrl<ComboBox>(IDC_TWP_INPUT), ch);
            FormatStoredFrequency(ch, text, 0);
            p.SetDlgItemText(IDC_TWP_SYMBOL_RATE, text);
            ComboBox& viterbi = p.Ctrl<ComboBox>(IDC_TWP_VITERBI);
            ComboBox& search = p.Ctrl<ComboBox>(IDC_TWP_SEARCH_MODE);
            viterbi.SetCurSel(0);
            if (!t.searchMode) {
                SelectFecCombo(viterbi, ch, 0);
                search.SetCurSel(1);
                search.EnableWindow(false);
            } else {
                viterbi.EnableWindow(false);
                // Types with a search mode keep it in the FEC byte: 0x00 is entry 1, 0xFF entry 2
                // and any other value entry 0. StoreChannel writes entry 0 back as 0x80, so a
                // different value such as 0x23 becomes 0x80 once the page is collected.
                const uint8_t mode = rec.U8(f.fec);
                search.SetCurSel(mode == 0x00 ? 1 : mode == 0xFF ? 2 : 0);
            }
            break;
        }
    }

    // 4. The output.
    p.SetDlgItemText(IDC_TWP_OUTPUT_CHANNEL, Cp1252ToUtf8(rec.Label(ch)));
    p.SetDlgItemText(
        IDC_TWP_OUTPUT_FREQUENCY,
        FormatBcdFrequency(rec.U8(f.outputFrequency + 1), rec.U8(f.outputFrequency), false));

    // 5. The channel grid.
    ComboBox& grid = p.Ctrl<ComboBox>(IDC_TWP_GRID);
    // Both pages show the grid derived for channel A, and only page A lets it be changed. Cards
    // without a choice of grid show a fixed 8,00.
    if (t.grid || type == 114) {
        grid.EnableWindow(ch == 0);
        grid.SetCurSel(DeriveBandwidthIndex(0));
    } else {
        grid.EnableWindow(false);
        grid.SetCurSel(grid.FindStringExact(-1, "8,00"));
    }
    for (int id : {IDC_TWP_GRID, IDC_TWP_GRID_LABEL, IDC_TWP_GRID_UNIT}) show(id, HasChannelB());

    // 6-8. Output rate, adaptive rate, modulation.
    SelectSymbolRateEntry(ch, p.Ctrl<ComboBox>(IDC_TWP_OUTPUT_SYMBOL_RATE));
    p.EnableWindow(true);
    const bool adaptive = AdaptiveType(type);
    show(IDC_TWP_ADAPTIVE, adaptive);
    show(IDC_TWP_ADAPTIVE_LABEL, adaptive);
    // The modulation byte is shared: the high nibble is the modulation, bit 3 the adaptive rate,
    // and bits 0-1 the grid. 0x39 shows modulation entry 3 with adaptive entry 1.
    if (adaptive) p.Ctrl<ComboBox>(IDC_TWP_ADAPTIVE).SetCurSel((rec.U8(f.modulation) >> 3) & 1);
    p.Ctrl<ComboBox>(IDC_TWP_MODULATION).SetCurSel(rec.U8(f.modulation) >> 4);

    // 9-10. Level button and the card's RF filter (channel A's setting, shown on B).
    show(IDC_TWP_LEVEL, !IsOneOf(type, {112, 114, 115, 116}));
    show(IDC_TWP_RF_FILTER, t.rfFilter);
    show(IDC_TWP_RF_FILTER_LABEL, t.rfFilter);
    if (t.rfFilter) {
        // The bit means "filter off", so the list runs the other way round: bit set is entry 0,
        // bit clear is entry 1.
        p.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).SetCurSel((rec.U8(29) & kRfFilterOffBit) ? 0 : 1);
        enable(IDC_TWP_RF_FILTER, ch == 0);
    }
}

// Writes straight into the record, field by field. The only refusal is that of the output symbol
// rate; everything stored before it then stays stored, while the modulation byte keeps its old
// value.
int Karte_D_TWIN_Sheet::StoreChannel(int ch) {
    Karte_D_Twin_Page& p = ChannelPage(ch);
    CardRecord& rec = Record();
    const TwinType& t = Group();
    const int type = rec.Type();
    const ChannelFields& f = CardRecord::Channel(ch);
    auto sel = [&p](int id) { return p.Ctrl<ComboBox>(id).GetCurSel(); };

    // 1. The input part.
    switch (t.input) {
        case TwinInput::Asi:
            // The cut to 20 comes after the conversion to Windows-1252, where a character is one
            // byte. Cutting the UTF-8 text instead could split a character.
            rec.SetName(ch, Utf8ToCp1252(p.GetDlgItemText(IDC_TWP_PACKET_EDIT)).substr(0, 20));
            break;
        case TwinInput::DvbT:
        case TwinInput::DvbC: {
            rec.SetName(ch, Utf8ToCp1252(p.GetDlgItemText(IDC_TWP_PACKET_EDIT)).substr(0, 20));
            StoreBcdFrequencyAB(p.GetDlgItemText(IDC_TWP_INPUT_FREQUENCY), ch);
            if (t.input == TwinInput::DvbC) {
                std::string digits = p.GetDlgItemText(IDC_TWP_KSPS);
                uint8_t pair[2];
                PackCodeNibbles(digits, pair);
                // The first packed byte goes to the higher address, the mirror of how
                // ShowChannelPage puts the pair together.
                rec.U8(f.inputSymbolRate + 1) = pair[0];
                rec.U8(f.inputSymbolRate) = pair[1];
                if (sel(IDC_TWP_INPUT_MODULATION) >= 0)
                    rec.U8(f.fec) = static_cast<uint8_t>(sel(IDC_TWP_INPUT_MODULATION));
            } else {
                // A list without a choice keeps its bits.
                const uint8_t old = rec.U8(f.inputSymbolRate + 1);
                // The byte is rebuilt from the three masks: FFT 1, bandwidth 1 and guard 2 give
                // 0x40 | 0x10 | 0x02 = 0x52. Bit 3 belongs to no mask and comes out as 0.
                rec.U8(f.inputSymbolRate + 1) =
                    static_cast<uint8_t>(Field(old, 0x30, 4, sel(IDC_TWP_BANDWIDTH)) |
                                         Field(old, 0xC0, 6, sel(IDC_TWP_FFT)) |
                                         Field(old, 0x07, 0, sel(IDC_TWP_GUARD)));
            }
            break;
        }
        case TwinInput::Satellite: {
            rec.SetName(ch, Utf8ToCp1252(p.GetDlgItemText(IDC_TWP_PACKET)).substr(0, 20));
            std::string text = p.GetDlgItemText(IDC_TWP_SAT_FREQUENCY);
            StoreBcdFrequency(text, ch);
            text = p.GetDlgItemText(IDC_TWP_SYMBOL_RATE);
            NormaliseSymbolRateText(text);
            StoreBcdValue(text, ch, 0);
            if (!t.searchMode) {
                StoreFecCode(p.Ctrl<ComboBox>(IDC_TWP_VITERBI), ch);
            } else if (const int mode = sel(IDC_TWP_SEARCH_MODE); mode >= 0) {
                // Indexed by the list entry; the order must match the decoding in ShowChannelPage.
                static constexpr uint8_t kModes[] = {0x80, 0x00, 0xFF};
                rec.U8(f.fec) = kModes[mode];
            }
            break;
        }
    }

    // 2-4. The flags: spectrum, input, RF filter, switch.
    const uint8_t oldInput = rec.U8(f.flags) & 0x03;
    rec.U8(f.flags) &= 0x08;
    if (p.GetCheckedRadioButton(IDC_TWP_SPECTRUM_NORM, IDC_TWP_SPECTRUM_INV) ==
        IDC_TWP_SPECTRUM_INV)
        rec.U8(f.flags) |= kInvertedBit;
    const int unitType = Unit(CurrentUnit).UnitType();
    const int input = sel(IDC_TWP_INPUT);
    // Unit types 0 and 4 keep the input in the low two bits of the flags, all others in a byte of
    // its own. Without a choice in the list the saved bits are put back, or the separate byte is
    // left untouched.
    if (unitType == 0 || unitType == 4)
        rec.U8(f.flags) |= static_cast<uint8_t>(input >= 0 ? input & 0x03 : oldInput);
    else if (input >= 0)
        rec.U8(f.satInput) = static_cast<uint8_t>(input);
    // Must come after the flags were reset, which would drop the bit again. Page B only mirrors
    // this setting, so it is stored from page A alone.
    if (ch == 0 && t.rfFilter && sel(IDC_TWP_RF_FILTER) == 0) rec.U8(29) |= kRfFilterOffBit;
    if (p.IsDlgButtonChecked(IDC_TWP_ACTIVE) != BST_CHECKED) rec.U8(f.flags) |= kOffBit;

    // 5-6. Output frequency, its label, the output rate.
    std::string output = p.GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, rec.Bytes() + f.outputFrequency + 1, 0);
    // The channel label is worked out from the stored output frequency, so the frequency has to be
    // in the record before this call.
    OutputChannelText(ch, CurrentUnit, CurrentCard, 1);
    if (CheckOutputSymbolRate(this, p.Ctrl<ComboBox>(IDC_TWP_OUTPUT_SYMBOL_RATE), ch) == 0)
        return 0;

    // 7. Modulation, channel grid (channel A only) and adaptive rate; a list without a
    // choice keeps its bits.
    const uint8_t old = rec.U8(f.modulation);
    // Modulation entry 3, grid entry 1 and adaptive entry 1 give 0x30 | 0x01 | 0x08 = 0x39. On the
    // extended grid the grid bits are always 3, whatever the list shows. Bits that no step adds
    // become 0, which is why channel B ends with grid bits 0.
    uint8_t m = Field(old, 0xF0, 4, sel(IDC_TWP_MODULATION));
    if (ch == 0 && GridType(type))
        m |= Field(old, 0x03, 0, (CardSetupFlags & 0x02) ? 3 : sel(IDC_TWP_GRID));
    if (AdaptiveType(type)) m |= Field(old, 0x08, 3, sel(IDC_TWP_ADAPTIVE));
    rec.U8(f.modulation) = m;
    return 1;
}

void Karte_D_TWIN_Sheet::ShowOptionsPage(int ch) {
    Karte_D_Twin_Page_opt& p = OptionsPage(ch);
    CardRecord& rec = Record();
    const int type = rec.Type();
    SetTwinOptionVisibility(p, ch);
    // Works only while the four PID controls have consecutive numbers; the same holds for the
    // eight remap controls below, numbered row by row as "from", "to".
    for (int i = 0; i < 4; ++i)
        p.SetDlgItemText(IDC_TWO_PID1 + i, FormatHex4(rec.U16(kPids[ch] + 2 * i)));
    for (int row = 0; row < 4; ++row) {
        // These rows are blank because the type has no use for them on this page. Type 112 has a
        // single row, and the other types listed have none.
        const bool empty = IsOneOf(type, {114, 115, 116, 124}) || (type == 112 && row > 0);
        for (int k = 0; k < 2; ++k)
            p.SetDlgItemText(IDC_TWO_REMAP1_FROM + 2 * row + k,
                             empty ? "" : FormatHex4(rec.U16(kRemapPairs[ch] + 4 * row + 2 * k)));
    }
    const TwinType& t = Group();
    if (EditableIds(t))
        for (int id : {IDC_TWO_TS_ID, IDC_TWO_ON_ID}) p.GetDlgItem(id)->EnableWindow(true);
    ShowStreamIds(p, rec.TransportStreamId(ch), rec.OriginalNetworkId(ch));
    ShowIdFormatButtons(p);

    // The CAT fields: channel B's own for the types that carry one per channel.
    const bool own = ch == 0 || IsOneOf(type, {121, 122, 123, 144, 145, 147, 148, 242, 246});
    // Where the type has one CAT setting for the card, page B shows channel A's values and bit.
    // The enabling of its two fields is then left alone, since it follows the switch only on a
    // page with values of its own.
    const int c = own ? ch : 0;
    const bool on = (rec.U8(kCatByte) & (c == 0 ? 0x80 : 0x20)) != 0;
    p.SetDlgItemText(IDC_TWO_CA_SYSTEM, FormatHex4(rec.U16(kCaSystem[c])));
    p.SetDlgItemText(IDC_TWO_OPERATOR, FormatHex4(rec.U16(kOperator[c])));
    p.CheckDlgButton(IDC_TWO_CAT, on ? BST_CHECKED : BST_UNCHECKED);
    if (own) {
        p.GetDlgItem(IDC_TWO_CA_SYSTEM)->EnableWindow(on);
        p.GetDlgItem(IDC_TWO_OPERATOR)->EnableWindow(on);
    }
}

int Karte_D_TWIN_Sheet::CollectRecord() {
    // The order matters: the channel pages go into the record first, then the option texts are
    // checked on both pages, and StoreOptions runs only when all of them passed. A refused option
    // text thus leaves no option half stored, though the channel values are already in the record.
    if (CollectAllPages() != 1) return 0;
    if (StoreChannel(0) == 0) return 0;
    if (HasChannelB() && StoreChannel(1) == 0) return 0;
    if (!HasOptions()) return 1;

    const int channels = HasChannelB() ? 2 : 1;
    if (EditableIds(Group()))
        for (int ch = 0; ch < channels; ++ch) {
            // A trial run: the numbers are thrown away and only the verdict counts. StoreOptions
            // reads the same texts again and can therefore ignore the result.
            uint16_t ts = 0, on = 0;
            if (!ReadStreamIds(OptionsPage(ch), ts, on)) return 0;
        }
    // A PID or remap text above 1FFF would carry the card's used mark in its top bits.
    for (int ch = 0; ch < channels; ++ch) {
        Karte_D_Twin_Page_opt& p = OptionsPage(ch);
        // Runs over all control numbers from the first PID to the last remap field, so these must
        // stay in one unbroken block. Disabled fields are skipped.
        for (int id = IDC_TWO_PID1; id <= IDC_TWO_REMAP4_TO; ++id) {
            if (!p.GetDlgItem(id)->IsWindowEnabled()) continue;
            const std::string text = p.GetDlgItemText(id);
            char* end = nullptr;
            const unsigned long v = std::strtoul(text.c_str(), &end, 16);
            // Text that does not start as a hexadecimal number passes here, and so does an empty
            // field. "1FFF" is accepted, "2000" is refused.
            if (end != text.c_str() && v > 0x1FFF) {
                MessageBox(this, ch == 0 ? cardtext::kWrongInputA : cardtext::kWrongInputB,
                           cardtext::kWrongInput, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
        }
    }
    StoreOptions();
    return 1;
}

// Has no way to refuse and relies on CollectRecord having checked the texts. Each hex field is
// loaded with the stored value before parsing.
void Karte_D_TWIN_Sheet::StoreOptions() {
    CardRecord& rec = Record();
    const int type = rec.Type();
    const TwinType& t = Group();
    auto hex = [](Window& p, int id, CardRecord& r, size_t off) {
        // An emptied field keeps its value.
        uint16_t v = r.U16(off);
        ParseHexShort(p.GetDlgItemText(id), v);
        r.SetU16(off, v);
    };
    auto storeChannel = [&](int ch) {
        Karte_D_Twin_Page_opt& p = OptionsPage(ch);
        for (int i = 0; i < 4; ++i) hex(p, IDC_TWO_PID1 + i, rec, kPids[ch] + 2 * i);
        if (SameRemapTypes(type)) {
            const int rows = type == 112 ? 1 : 4;
            // The count word always says how many rows the type has, not how many are filled in: 1
            // for type 112, otherwise 4.
            rec.SetU16(kRemapCount[ch], static_cast<uint16_t>(rows));
            for (int i = 0; i < 2 * rows; ++i)
                hex(p, IDC_TWO_REMAP1_FROM + i, rec, kRemapPairs[ch] + 2 * i);
        }
        if (EditableIds(t)) {
            uint16_t ts = rec.TransportStreamId(ch), on = rec.OriginalNetworkId(ch);
            ReadStreamIds(p, ts, on);
            rec.SetTransportStreamId(ch, ts);
            rec.SetOriginalNetworkId(ch, on);
        }
    };
    const bool catStored = !IsOneOf(type, {112, 120, 146, 208, 245});
    storeChannel(0);
    // The shared CAT byte is rebuilt from 0, channel A's bit first and channel B's added by OR, so
    // both switched on give 0xA0. For the types excluded from catStored it stays 0.
    rec.U8(kCatByte) = 0;
    if (catStored) {
        if (optA_.IsDlgButtonChecked(IDC_TWO_CAT) == BST_CHECKED) rec.U8(kCatByte) = 0x80;
        hex(optA_, IDC_TWO_CA_SYSTEM, rec, kCaSystem[0]);
        hex(optA_, IDC_TWO_OPERATOR, rec, kOperator[0]);
    }
    if (HasChannelB()) {
        storeChannel(1);
        if (EditableIds(t)) DefaultOutputStreamNames(CurrentCard, CurrentUnit);
        if (catStored) {
            if (optB_.IsDlgButtonChecked(IDC_TWO_CAT) == BST_CHECKED) rec.U8(kCatByte) |= 0x20;
            hex(optB_, IDC_TWO_CA_SYSTEM, rec, kCaSystem[1]);
            hex(optB_, IDC_TWO_OPERATOR, rec, kOperator[1]);
        }
    }
    // On these types page B only mirrors page A, so the byte is written once more from page A
    // alone: an 0xA0 from the steps above becomes 0x80.
    if (IsOneOf(type, {115, 116, 124})) {
        rec.U8(kCatByte) = optA_.IsDlgButtonChecked(IDC_TWO_CAT) == BST_CHECKED ? 0x80 : 0;
        hex(optA_, IDC_TWO_CA_SYSTEM, rec, kCaSystem[0]);
        hex(optA_, IDC_TWO_OPERATOR, rec, kOperator[0]);
    }
}

void Karte_D_TWIN_Sheet::ApplyInputChannel(int ch) {
    Karte_D_Twin_Page& p = ChannelPage(ch);
    ComboBox& channels = p.Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
    const int index = channels.GetCurSel();
    if (index < 0) return;
    // The last entry is "free": the frequency is typed by hand and stays as it is until then.
    if (index == channels.GetCount() - 1) {
        p.GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->EnableWindow(true);
        return;
    }
    p.GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->EnableWindow(false);
    const std::string name = channels.GetLBText(index);
    const ChannelTable& table = Project().channels;
    // Rows are matched by the name shown in the list, converted the same way as the entry. The
    // search does not stop at a hit, so of several rows with one name the last sets the fields.
    for (int row = 0; row < std::min<int>(table.rowCount, ChannelTable::kMaxRows); ++row) {
        const ChannelRow& r = table.rows[row];
        if (Cp1252ToUtf8(r.Name(1)) != name) continue;
        p.SetDlgItemText(IDC_TWP_INPUT_FREQUENCY, Cp1252ToUtf8(r.FrequencyText(1)));
        // The bandwidth follows from the upper byte of the frequency, from 0x30 on entry 2 and
        // below it entry 1: 0x4740 has 0x47 and gives entry 2, 0x1775 has 0x17 and gives entry 1.
        p.Ctrl<ComboBox>(IDC_TWP_BANDWIDTH).SetCurSel((r.Frequency(1) >> 8) >= 0x30 ? 2 : 1);
    }
}

void Karte_D_TWIN_Sheet::FollowChannelA() {
    CardRecord& rec = Record();
    const TwinType& t = Group();
    const int type = rec.Type();
    const int a = StoredFrequencyTenths(pageA_.GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
    const int grid = pageA_.Ctrl<ComboBox>(IDC_TWP_GRID).GetCurSel();
    // A frequency past 999,9 MHz has no four digits: the output stays as it was.
    auto put = [&rec](int ch, int tenths) {
        if (tenths >= 0 && tenths <= 9999) rec.SetOutputFrequency(ch, NumberToBcd(tenths));
    };
    if (t.grid && type != 114) {
        if (t.rfFilter) {
            rec.U8(29) &= static_cast<uint8_t>(~kRfFilterOffBit);
            if (pageA_.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).GetCurSel() == 0)
                rec.U8(29) |= kRfFilterOffBit;
        }
        // Replaces only the grid bits of channel A's modulation byte. Without a choice the stored
        // grid stays.
        if (grid >= 0) rec.U8(43) = static_cast<uint8_t>((rec.U8(43) & ~0x03) | (grid & 0x03));
        // The follower's frequency goes into the record first, because its label and then page B's
        // fields are taken from there.
        put(1, NormalGridFollower(a, grid));
        OutputChannelText(1, CurrentUnit, CurrentCard, 1);
        ShowFollowersOnPageB();
    }
    // With the extended grid switched on this also runs for types that have just passed the block
    // above, and its frequencies replace the ones set there. Here channel A itself may move, since
    // the pair is snapped together.
    if (type == 114 || (CardSetupFlags & 0x02)) {
        const GridPair pair = SnapExtendedGrid(a, grid);
        put(0, pair.first);
        put(1, pair.second);
        OutputChannelText(1, CurrentUnit, CurrentCard, 1);
        ShowFollowersOnPageB();
        // Page A shows the snapped frequency; what else was typed on it stays as typed.
        pageA_.SetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY,
                              FormatBcdFrequency(rec.U8(37), rec.U8(36), false));
    }
}

void Karte_D_TWIN_Sheet::ShowFollowersOnPageB() {
    // Page B keeps its other edits only in its controls: showing the whole record again
    // would throw back what was typed or chosen there since.
    const CardRecord& rec = Record();
    const ChannelFields& f = CardRecord::Channel(1);
    pageB_.SetDlgItemText(IDC_TWP_OUTPUT_CHANNEL, Cp1252ToUtf8(rec.Label(1)));
    pageB_.SetDlgItemText(
        IDC_TWP_OUTPUT_FREQUENCY,
        FormatBcdFrequency(rec.U8(f.outputFrequency + 1), rec.U8(f.outputFrequency), false));
    // The grid and the RF filter on page B are channel A's.
    for (int id : {IDC_TWP_GRID, IDC_TWP_RF_FILTER})
        pageB_.Ctrl<ComboBox>(id).SetCurSel(pageA_.Ctrl<ComboBox>(id).GetCurSel());
}

void Karte_D_TWIN_Sheet::FixedDistance() {
    if (!IsOneOf(Record().Type(), {112, 115, 116})) return;
    // The sum is in tenths of a MHz, so 80 puts channel B 8 MHz above channel A: "474,0" gives
    // 4740 + 80 = 4820, shown as "482,0". Only the control changes; the record gets the value when
    // the pages are collected.
    const int b = StoredFrequencyTenths(pageA_.GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY)) + 80;
    pageB_.SetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY,
                          std::to_string(b / 10) + "," + std::to_string(b % 10));
}

void Karte_D_TWIN_Sheet::ToggleIdFormat() {
    CardRecord& rec = Record();
    const int channels = HasChannelB() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        uint16_t ts = rec.TransportStreamId(ch), on = rec.OriginalNetworkId(ch);
        // The texts must be read while HexIdDisplay still has the old format: "10" is ten in one
        // format and sixteen in the other. A text that cannot be read ends the call before the
        // switch, so the display format stays.
        if (!ReadStreamIds(OptionsPage(ch), ts, on)) return;
        rec.SetTransportStreamId(ch, ts);
        rec.SetOriginalNetworkId(ch, on);
    }
    HexIdDisplay = 1 - HexIdDisplay;
    for (int ch = 0; ch < channels; ++ch) {
        ShowStreamIds(OptionsPage(ch), rec.TransportStreamId(ch), rec.OriginalNetworkId(ch));
        ShowIdFormatButtons(OptionsPage(ch));
    }
}

// Does at most one waiting job per tick and returns true when it did one; the order of the tests
// is their priority. A flag is cleared before its job starts, so a change raised during the job
// waits for the next tick.
bool Karte_D_TWIN_Sheet::TickWork() {
    const int active = Sheet()->GetActiveIndex();
    if (pageA_.inputChannelChanged) {
        pageA_.inputChannelChanged = 0;
        ApplyInputChannel(0);
        return true;
    }
    // Both pages' flags are cleared together: if both were raised, the format is switched once and
    // not back again.
    if (HasOptions() && (optA_.idFormatChanged || optB_.idFormatChanged)) {
        optA_.idFormatChanged = optB_.idFormatChanged = 0;
        ToggleIdFormat();
        return true;
    }
    if (!HasChannelB()) return false;
    if (pageB_.inputChannelChanged) {
        pageB_.inputChannelChanged = 0;
        ApplyInputChannel(1);
        return true;
    }
    if (active == 3 && optA_.catChanged && IsOneOf(Record().Type(), {115, 116, 124})) {
        // The flag stays: page B mirrors page A while this tab is shown.
        optB_.CheckDlgButton(IDC_TWO_CAT, optA_.IsDlgButtonChecked(IDC_TWO_CAT));
        optB_.SetDlgItemText(IDC_TWO_CA_SYSTEM, optA_.GetDlgItemText(IDC_TWO_CA_SYSTEM));
        optB_.SetDlgItemText(IDC_TWO_OPERATOR, optA_.GetDlgItemText(IDC_TWO_OPERATOR));
        return true;
    }
    // The flag waits until page A is in front. OnInitDialog raises it too, so the first alignment
    // also happens here.
    if (active == 0 && pageA_.outputChanged) {
        pageA_.outputChanged = 0;
        FollowChannelA();
        return true;
    }
    // Repeated on every tick that gets this far while page A is in front, with no flag needed, and
    // not reported as work done.
    if (active == 0 && Record().Label(0) == "free") FixedDistance();
    return false;
}

void Karte_D_TWIN_Sheet::OnSignalQuality() {
    const int active = Sheet()->GetActiveIndex();
    BitfehlermessungDlg dialog;
    // Tab 1 is channel B only where there is one; on a single-channel card it holds the options of
    // channel A, hence the second test.
    dialog.m_Input = (active == 1 || active == 3) && HasChannelB() ? 1 : 0;
    dialog.DoModal(this);
}

void Karte_D_TWIN_Sheet::BeforeRun(Command command) {
    // Taken before anything is asked: a take-over of another card type reopens the editor
    // without collecting its pages.
    if (command == Command::Read) TakeTypedNames();
}

void Karte_D_TWIN_Sheet::TakeTypedNames() {
    // The input kinds whose program packet name is typed keep it over a read.
    if (Group().input == TwinInput::Satellite) return;
    const int channels = HasChannelB() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch)
        Record().SetName(
            ch, Utf8ToCp1252(ChannelPage(ch).GetDlgItemText(IDC_TWP_PACKET_EDIT)).substr(0, 20));
}

// Stops at the first failed step and returns 0; what earlier steps put into the record stays
// there. Types without options, and restricted ones, go straight from the common parameters to the
// level adjustment.
int Karte_D_TWIN_Sheet::ReadExtras() {
    CardRecord& rec = Record();
    const TwinType& t = Group();
    const int unit = CurrentUnit, slot = CurrentCard;
    const int r =
        DeviceRequest(unit, rec.Bytes() + CardRecord::kType, this, 0x00, slot, CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(30);
    const int channels = HasChannelB() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        // The label needs the output frequency that has just been read, so it cannot be worked out
        // before the request above.
        OutputChannelText(ch, unit, slot, 1);
        if (t.input == TwinInput::Satellite) MatchCardTransponder(ch, 1);
    }
    if (ExtendedCardCommand(slot, unit, this, 0x44, 0) == 0) return 0;
    if (HasOptions() && !t.restricted) {
        SetProgress(60);
        if (ExtendedCardCommand(slot, unit, this, 0x10, 0) == 0) return 0;
        SetProgress(70);
        if (HasChannelB() && ExtendedCardCommand(slot, unit, this, 0x21, 0) == 0) return 0;
        SetProgress(80);
        if (t.remapLists)
            for (int ch = 0; ch < 2; ++ch)
                if (ReadPidRemapList(this, unit, slot, ch) != 1) return 0;
        SetProgress(90);
        if (ExtendedCardCommand(slot, unit, this, 0x36, 0) == 0) return 0;
        if (ReadNetworkName(this, unit, slot) != 1) return 0;
        subcmd::Begin(0x42);
        if (subcmd::Send(unit, slot, this) != 0) return 0;
        // Bytes the answer did not carry count as 0.
        for (int ch = 0; ch < 2; ++ch) {
            // The answer has five bytes per channel: two ID words and a state byte. Channel A's
            // are 0 to 4, channel B's 5 to 9.
            const size_t at = 5 * static_cast<size_t>(ch);
            const uint8_t state = subcmd::Data(at + 4);
            // The IDs are taken only with bit 0 set and bit 1 clear: 0x01 is accepted, 0x03 is
            // not. A missing state byte reads as 0, so the record keeps its IDs.
            if ((state & 0x01) && !(state & 0x02)) {
                rec.SetTransportStreamId(ch, subcmd::Word(at));
                rec.SetOriginalNetworkId(ch, subcmd::Word(at + 2));
            }
        }
    }
    // A failure here does not fail the read: the result is still 1, and only the status request is
    // left out.
    if (ReadRfLevelAdjust(this, unit, slot) == 0) {
        SetProgress(100);
        ReadCardStatus(unit, this, slot, true);
    }
    return 1;
}

int Karte_D_TWIN_Sheet::CheckVersionLimits(const CardRecord& /*installed*/) {
    // The card's level adjustment is read first, so that the write does not overwrite it.
    if (Record().U8(395) == 0 && ReadRfLevelAdjust(this, CurrentUnit, CurrentCard) != 0) return 0;
    return 1;
}

int Karte_D_TWIN_Sheet::ProgramTransfers() {
    const int unit = CurrentUnit, slot = CurrentCard;
    const TwinType& t = Group();
    if (ExtendedCardCommand(slot, unit, this, 0x43, 0) == 0) return 0;
    if (HasOptions() && !IsOneOf(Record().Type(), {113, 116, 124})) {
        // Runs before the option commands so that IDs reported by the card are in the record when
        // those start. It returns 0 only when the card could not be asked; a card that reports no
        // IDs does not stop the programming.
        if (NitStepWanted() && ReadNetworkInformation() == 0) return 0;
        SetStatusLine(cardtext::kProgramming);
        SetProgress(30);
        if (ExtendedCardCommand(slot, unit, this, 0x11, 0) == 0) return 0;
        SetProgress(35);
        if (HasChannelB() && ExtendedCardCommand(slot, unit, this, 0x22, 0) == 0) return 0;
        SetProgress(40);
        if (t.remapLists)
            for (int ch = 0; ch < 2; ++ch)
                if (WritePidRemapList(this, unit, slot, ch) != 1) return 0;
        SetProgress(55);
        if (SendNetworkName(this, unit, slot) != 1) return 0;
        // The number of entries goes along with command 0x35 and stays 0 when the network
        // information is switched off. 255 is no count but the sign of a failed transfer.
        int entries = 0;
        if (Progress()) Progress()->SetStep(1);
        if (Settings().NitFlags() & 0x01) {
            entries = SendNitTransportEntries(this, unit, slot);
            if (entries == 255) return 0;
            if (Progress()) Progress()->StepIt();
        }
        if (ExtendedCardCommand(slot, unit, this, 0x35, static_cast<uint8_t>(entries)) == 0)
            return 0;
    }
    SetProgress(85);
    SetStatusLine(cardtext::kStored);
    // The write returns 0 for success, the opposite of this function's own result, so it is turned
    // round.
    return WriteRfLevelAdjust(this, unit, slot) == 0 ? 1 : 0;
}

int Karte_D_TWIN_Sheet::ReadNetworkInformation() {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardRecord& rec = Record();
    if (StartNetworkInformationRead(*this) == 0) return 0;
    // A card without channel B starts with that channel done, otherwise the loop would wait for an
    // answer that is not needed.
    bool doneA = false, doneB = !HasChannelB();
    uint8_t stateA = 0, stateB = 0;
    // Each round waits 500 ms before asking and 1500 ms after an answer that does not end the
    // wait. With 25 rounds at most, that is about 50 seconds plus the time of the requests.
    for (int polls = 0;;) {
        if (Progress()) Progress()->StepIt();
        DelayMs(500);
        subcmd::Begin(0x42);
        if (subcmd::Send(unit, slot, this) != 0) return 0;
        stateA = subcmd::Data(4);
        stateB = subcmd::Data(9);
        auto take = [&rec](int ch, bool& done, uint8_t state, size_t at) {
            if (done) return;
            // A channel with no packet name, or with its output off, needs no IDs: it counts as
            // done and its record values stay.
            if (rec.NameText(ch).empty() || rec.OutputOff(ch)) {
                done = true;
            } else if ((state & 0x01) && !(state & 0x12)) {
                // Reached only with bit 0 set and bits 1 and 4 clear, so 0x01 is taken while 0x03
                // and 0x11 are not. Once taken, later answers no longer change the channel's IDs.
                rec.SetTransportStreamId(ch, subcmd::Word(at));
                rec.SetOriginalNetworkId(ch, subcmd::Word(at + 2));
                done = true;
            }
        };
        take(0, doneA, stateA, 0);
        take(1, doneB, stateB, 5);
        // Besides both channels being done, waiting also ends when one is done and the other
        // reports bit 1 or bit 4, or when both report bit 1, since further polls are then not
        // waited for.
        const bool stop = (doneA && doneB) || (doneA && (stateB & 0x02)) ||
                          (doneB && (stateA & 0x02)) || (doneA && (stateB & 0x10)) ||
                          (doneB && (stateA & 0x10)) || (stateB & 0x10) ||
                          ((stateA & 0x02) && (stateB & 0x02));
        if (stop) break;
        DelayMs(1500);
        if (++polls >= 25) break;
    }
    if (doneA && doneB) return 1;
    std::string text =
        "It was not possible to read the network information!\nThe network information of the "
        "database will be taken.\n\n";
    // The reason comes from the states of the last poll, with bit 1 going before bit 4. If neither
    // is set, the text gives no reason.
    if ((stateA | stateB) & 0x02)
        text += Project().unitInfo[unit].cards[slot].SoftwareVersion() >= 0x50
                    ? "Reason: Special software version!\n\n"
                    : "Reason: No SAT-Signal!\n\n";
    else if ((stateA | stateB) & 0x10)
        text += "Reason: Special software mode!\n\n";
    // Only the channels still wanted are named.
    std::string caption = std::to_string(unit + 1) + ". Base-unit / " + std::to_string(slot + 1) +
                          cardtext::kPlugInCard;
    if (!doneA) caption += " / Channel A";
    if (!doneB) caption += " / Channel B";
    MessageBox(this, text, caption, MB_OK | MB_ICONEXCLAMATION);
    // After the message the result is still success, and programming goes on with the IDs the
    // record already holds.
    return 1;
}

int Karte_D_TWIN_Sheet::ReadBack() {
    // Only the status is fetched after programming; the record is not compared. The result of the
    // request is not used, so a failed one does not turn the programming into a failure.
    ReadCardStatus(CurrentUnit, this, CurrentCard, true);
    return 1;
}

void Karte_D_TWIN_Sheet::OnFinalStep(Command command, bool ok) {
    if (command == Command::Read && !ok) {
        // After a failed read the typed names are taken once more before the pages are filled from
        // the record, because ShowRecord would otherwise replace them with the record's names.
        TakeTypedNames();
        ShowRecord();
    }
    if (command == Command::Program && NitStepWanted())
        MessageBox(this,
                   "To update the network information'\nof all plug-in cards, please use now\nthe "
                   "function 'Program System!",
                   cardtext::kInformation, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace koprana

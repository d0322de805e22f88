/*
 * Moves the settings of an FM program card between its record, the two editor pages and the card
 * itself. Loading fills the controls from the record, collecting writes them back, and the read
 * and program steps exchange the record with the card in a fixed order. The layout follows the
 * card type: satellite, cable (132) or ASI. The pages only leave requests, which the timer tick
 * takes up one at a time, among them the channel search and the assignment of a service. The
 * services found are shared by the lists through their index, so list items and service list must
 * change together.
 */
#include "cards/analog/Karte_Velio_Sheet.h"

#include "cards/analog/Karte_Velio_Fields.h"

#include <cstdio>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "comm/CardParameters.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/VelioTemplates.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Sets how the common card editor runs this sheet. The percent values share one progress bar with
// ReadExtras, which sets 50 to 100, and with ProgramTransfers, which sets 55, so they should be
// changed together.
CardEditorPlan VelioPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_VS_READ;
    plan.ids.program = IDC_VS_PROGRAM;
    plan.ids.reset = IDC_VS_RESET;
    plan.ids.statusLine = IDC_VS_STATUS_LINE;
    plan.ids.progress = IDC_VS_PROGRESS;
    plan.ids.typeLabel = IDC_VS_TYPE;
    plan.ids.versionLabel = IDC_VS_VERSION;
    plan.sheet = true;
    plan.sheetX = 4;
    plan.sheetY = 75;
    plan.replacements = true;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionIntoIdent = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 40;
    plan.programAfterCheck = 45;
    plan.programBeforeWrite = 80;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 3000;
    plan.outputs = 0;
    plan.clearQuietStatus = true;
    return plan;
}

using velio::IsAsi;
using velio::IsSatellite;
using velio::ServiceId;
using velio::ServiceName;

// The fields of one tuner: the input page's controls and the record offsets.
struct Tuner {
    // kTuners fills these members by position, so a new member needs its value at the same place
    // in both rows.
    int frequencyLabel, satFrequency, mhz, inputLabel, input, rateLabel, symbolRate, msps,
        viterbiLabel, viterbi, channel, channelFrequency, cableRate, ksps, modulation, streamName,
        streamLabel, quality;
    // Record offsets. Frequency and symbol rate are BCD pairs with the low byte at the offset
    // given and the high byte after it.
    size_t name, frequency, symbolRate0, modulationByte;
};

// Index 0 is tuner A and 1 is tuner B. The last four values of a row are record offsets: tuner A
// has its frequency in bytes 27 (low) and 28 (high).
constexpr Tuner kTuners[2] = {
    {IDC_VI_FREQUENCY_LABEL_A,
     IDC_VI_SAT_FREQUENCY_A,
     IDC_VI_MHZ_A,
     IDC_VI_INPUT_LABEL_A,
     IDC_VI_INPUT_A,
     IDC_VI_RATE_LABEL_A,
     IDC_VI_SYMBOL_RATE_A,
     IDC_VI_MSPS_A,
     IDC_VI_VITERBI_LABEL_A,
     IDC_VI_VITERBI_A,
     IDC_VI_CHANNEL_A,
     IDC_VI_CHANNEL_FREQUENCY_A,
     IDC_VI_CABLE_RATE_A,
     IDC_VI_KSPS_A,
     IDC_VI_MODULATION_A,
     IDC_VI_STREAM_NAME_A,
     IDC_VI_STREAM_LABEL_A,
     IDC_VI_QUALITY_A,
     0,
     27,
     40,
     43},
    {IDC_VI_FREQUENCY_LABEL_B,
     IDC_VI_SAT_FREQUENCY_B,
     IDC_VI_MHZ_B,
     IDC_VI_INPUT_LABEL_B,
     IDC_VI_INPUT_B,
     IDC_VI_RATE_LABEL_B,
     IDC_VI_SYMBOL_RATE_B,
     IDC_VI_MSPS_B,
     IDC_VI_VITERBI_LABEL_B,
     IDC_VI_VITERBI_B,
     IDC_VI_CHANNEL_B,
     IDC_VI_CHANNEL_FREQUENCY_B,
     IDC_VI_CABLE_RATE_B,
     IDC_VI_KSPS_B,
     IDC_VI_MODULATION_B,
     IDC_VI_STREAM_NAME_B,
     IDC_VI_STREAM_LABEL_B,
     IDC_VI_QUALITY_B,
     806,
     833,
     842,
     845},
};

// Where a program row keeps its flags, level and frequency (low byte; the high one follows):
// programs 1 and 2 in the bytes the card record carries, the others in their entries.
struct ProgramBytes {
    size_t flags, level, frequencyLow;
};
// The three offsets need not be neighbours: program 2 has its level at 841 but its frequency at
// 848. Program 3 (p = 2) takes the first three bytes of its entry.
ProgramBytes RowBytes(int p) {
    if (p == 0) return {34, 35, 36};
    if (p == 1) return {840, 841, 848};
    const size_t entry = velio::Entry(p);
    return {entry, entry + 1, entry + 2};
}

// An id without a control on the page is passed over.
void Show(Dialog& page, int id, bool on) {
    if (Control* c = page.GetDlgItem(id)) c->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// "113,0" from the BCD pair (high, low).
std::string TenthsText(uint8_t high, uint8_t low) {
    // High 0x11 and low 0x30 give the digits "1130", and the comma goes in after the third.
    const uint8_t pair[2] = {high, low};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 3) + "," + digits.substr(3);
}

}  // namespace

Karte_Velio_Sheet::Karte_Velio_Sheet() : CardEditor(kVelioSheetTemplate, VelioPlan()) {}

int Karte_Velio_Sheet::Type() const {
    return Record().Type();
}

void Karte_Velio_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(input_);
    sheet.AddPage(programs_);
}

// Starts the sheet for the current card with no search results. Services left from another card
// could match a stored program by id and tuner alone.
void Karte_Velio_Sheet::PrepareFields() {
    const std::string spare = ActiveSpareCaption(CurrentUnit, CurrentCard);
    if (!spare.empty()) SetWindowText(spare);
    assigning_ = false;
    m_Services.clear();
    ApplyEmptyProgramDefaults();
}

// Touches programs with an empty service name and leaves the others as they are.
void Karte_Velio_Sheet::ApplyEmptyProgramDefaults() {
    // A program without a service starts as stereo at 0 dB; a mode already chosen (mono
    // stays 0, "Auto" is 2) is not turned into a code the list does not have.
    CardRecord& rec = Record();
    // Sets bit 0 only if both mode bits are 0; setting it on mode 2 would make that 3.
    auto stereo = [](uint8_t& flags) {
        if ((flags & 0x03) == 0) flags |= 0x01;
    };
    for (int p = 0; p < 8; ++p) {
        if (!rec.TextEmpty(ServiceName(p))) continue;
        const size_t entry = velio::Entry(p);
        stereo(rec.U8(entry));
        // Level code 40 stands for 0 dB and replaces whatever level was stored.
        rec.U8(entry + 1) = 40;
        // The page shows programs 1 and 2 from these separate bytes, so the defaults must go there
        // as well.
        if (p < 2) {
            const ProgramBytes legacy = RowBytes(p);
            stereo(rec.U8(legacy.flags));
            rec.U8(legacy.level) = 40;
        }
    }
}

void Karte_Velio_Sheet::ShowRecord() {
    ShowFmCardStatus(input_);
    LoadInputPage();
    ShowFmCardStatus(programs_);
    LoadProgramPage();
}

// Refreshes the status fields alone, so entries the user has not yet stored stay in the controls.
void Karte_Velio_Sheet::ShowStatus() {
    ShowFmCardStatus(input_);
    ShowFmCardStatus(programs_);
}

// Fills the input page for the card type. The cable defaults are put into the record before the
// window check, so they apply even while the page has no window.
void Karte_Velio_Sheet::LoadInputPage() {
    CardRecord& rec = Record();
    const int t = Type();
    ShowTypeName();
    if (t == 132) {
        // A cable tuner never set up starts at 6900 kS/s, 64-QAM.
        for (const Tuner& k : kTuners)
            if (rec.TextEmpty(k.name) && rec.U8(k.symbolRate0) == 0 &&
                rec.U8(k.symbolRate0 + 1) == 0) {
                // 0x69 and 0x00 read as the digits "6900". The defaults apply only when the name
                // is empty and both rate bytes are zero, so a tuner already set up keeps its
                // values.
                rec.U8(k.symbolRate0 + 1) = 0x69;
                rec.U8(k.symbolRate0) = 0x00;
                rec.U8(k.modulationByte) = 3;
            }
    }
    Dialog& page = input_;
    if (!page.HasHandle()) return;
    // These three flags choose the layout; the cable and satellite controls partly share the same
    // labels, which is why the label texts are set each time.
    const bool sat = IsSatellite(t), cable = t == 132, asi = IsAsi(t);
    for (int ch = 0; ch < 2; ++ch) {
        const Tuner& k = kTuners[ch];
        page.SetDlgItemText(k.frequencyLabel, sat     ? "SAT-Frequency:"
                                              : cable ? "Input channel:"
                                                      : "Input:");
        page.SetDlgItemText(k.inputLabel, cable ? "Symbol rate:" : "Input:");
        page.SetDlgItemText(k.rateLabel, cable ? "Modulation:" : "Symbol rate:");
        for (int id :
             {k.mhz, k.input, k.symbolRate, k.msps, k.viterbiLabel, k.viterbi, k.streamLabel})
            Show(page, id, sat);
        for (int id : {k.channel, k.channelFrequency, k.cableRate, k.ksps, k.modulation})
            Show(page, id, cable);
        Show(page, k.streamName, cable || asi);
        Show(page, k.satFrequency, sat || asi);
        // The signal-quality window shows an ASI input's packet errors: its button stays.
        for (int id : {k.inputLabel, k.rateLabel}) Show(page, id, !asi);
        page.GetDlgItem(k.satFrequency)->EnableWindow(!asi);

        if (asi) {
            page.SetDlgItemText(k.streamName, Cp1252ToUtf8(rec.NameText(ch)));
            page.SetDlgItemText(k.satFrequency, "ASI");
        } else if (cable) {
            page.SetDlgItemText(k.streamName, Cp1252ToUtf8(rec.NameText(ch)));
            page.SetDlgItemText(k.channelFrequency,
                                TenthsText(rec.U8(k.frequency + 1), rec.U8(k.frequency)));
            // The channel whose row holds the card's frequency; the last such row wins.
            ComboBox& channels = page.Ctrl<ComboBox>(k.channel);
            // The last entry stands for no channel of the table. It is selected first and the
            // frequency is open for typing; a matching channel below replaces both settings.
            channels.SetCurSel(channels.GetCount() - 1);
            page.GetDlgItem(k.channelFrequency)->EnableWindow(true);
            const ChannelTable& table = Project().channels;
            // The BCD pair is compared as one word: 113,0 MHz is 0x1130.
            const uint16_t word =
                static_cast<uint16_t>(rec.U8(k.frequency + 1) << 8 | rec.U8(k.frequency));
            // The row count comes from the project, so it is limited to the size of the array.
            const int rows = std::min(static_cast<int>(table.rowCount), ChannelTable::kMaxRows);
            for (int row = 0; row < rows; ++row) {
                if (table.rows[row].Frequency(1) != word) continue;
                // Leaves out the last entry, which belongs to no table row.
                for (int i = 0; i + 1 < channels.GetCount(); ++i)
                    if (channels.GetItemData(i) == static_cast<uintptr_t>(row)) {
                        channels.SetCurSel(i);
                        // With a channel selected its frequency is fixed, so typing is switched
                        // off.
                        page.GetDlgItem(k.channelFrequency)->EnableWindow(false);
                    }
            }
            page.SetDlgItemText(k.cableRate, BcdToText(std::array<uint8_t, 2>{
                                                 rec.U8(k.symbolRate0 + 1), rec.U8(k.symbolRate0)}
                                                           .data()));
            // The code is in the low three bits. Codes 6 and 7 have no list entry and leave the
            // selection as it was.
            if (const int m = rec.U8(k.modulationByte) & 0x07; m < 6)
                page.Ctrl<ComboBox>(k.modulation).SetCurSel(m);
        } else {
            page.SetDlgItemText(k.streamLabel, Cp1252ToUtf8(rec.NameText(ch)));
            std::string text;
            FormatRecordFrequency(text, ch);
            page.SetDlgItemText(k.satFrequency, text);
            // Input and code rate are shown by helpers whose counterparts in CollectTuner store
            // them again.
            ShowInputSelection(page.Ctrl<ComboBox>(k.input), ch);
            FormatStoredFrequency(ch, text, 1);
            page.SetDlgItemText(k.symbolRate, text);
            // "auto" (code 0) is the list's first entry: without the preset it showed no
            // entry, and Close stored 3/4 for it.
            SelectFecCombo(page.Ctrl<ComboBox>(k.viterbi), ch, 1);
        }
    }
}

// Shows as many program rows as the card type has and hides the rest. Nothing happens while the
// page has no window.
void Karte_Velio_Sheet::LoadProgramPage() {
    Dialog& page = programs_;
    if (!page.HasHandle()) return;
    const CardRecord& rec = Record();
    const int count = CardRecord::FmProgramCount(Type());
    for (int p = 0; p < 8; ++p) {
        const VelioProgramRow& r = kVelioProgramRows[p];
        for (int id : {r.services, r.active, r.frequency, r.audioMode, r.level, r.rds, r.options,
                       r.label, r.mhz})
            Show(page, id, p < count);
        if (p >= count) continue;
        // Does not refill the list, so the services of an earlier search remain on offer.
        ShowServiceInList(p, page.Ctrl<ComboBox>(r.services));
        const ProgramBytes b = RowBytes(p);
        const uint8_t flags = rec.U8(b.flags);
        // Bit 7 set means the program is off, the reverse of the check box.
        page.CheckDlgButton(r.active, (flags & 0x80) ? BST_UNCHECKED : BST_CHECKED);
        ComboBox& mode = page.Ctrl<ComboBox>(r.audioMode);
        // The mode code is also the list index; a code beyond the list shows no selection.
        mode.SetCurSel((flags & 0x03) < mode.GetCount() ? (flags & 0x03) : -1);
        ComboBox& level = page.Ctrl<ComboBox>(r.level);
        // The list runs from high to low levels: code 22 is the last entry, and code 40 (0 dB) is
        // the nineteenth from the end. Codes outside the list select nothing.
        const int index = level.GetCount() + 21 - rec.U8(b.level);
        level.SetCurSel(index >= 0 && index < level.GetCount() ? index : -1);
        page.SetDlgItemText(r.frequency, FormatBcdFrequency(rec.U8(b.frequencyLow + 1),
                                                            rec.U8(b.frequencyLow), true));
    }
}

// Looks for the stored service of program p in the search results and returns its index, or -1.
// The name is not compared; the tuner must match because both inputs can carry the same service
// id.
int Karte_Velio_Sheet::FindStoredService(int p) const {
    const CardRecord& rec = Record();
    const uint16_t id = rec.U16(ServiceId(p));
    const bool tunerB = (rec.U8(velio::Entry(p)) & 0x04) != 0;
    // The lists leave out services without a name: one of them found here would select
    // nothing, so the list's first service would stand for the program and be stored.
    for (size_t k = 0; k < m_Services.size(); ++k)
        if (m_Services[k].serviceId == id && ((m_Services[k].tuner & 0x80) != 0) == tunerB &&
            !m_Services[k].name.empty())
            return static_cast<int>(k);
    return -1;
}

// Builds the text from the record, so it works without a search. The name starts after four
// characters, or after six with the "! " in front, and CollectRecord relies on both lengths.
std::string Karte_Velio_Sheet::ServiceItemText(int p, bool missing) const {
    const CardRecord& rec = Record();
    const bool tunerB = (rec.U8(velio::Entry(p)) & 0x04) != 0;
    return std::string(missing ? "! [" : "[") + (tunerB ? "B" : "A") + "] " +
           Cp1252ToUtf8(rec.ProgramName(0, p));
}

// Selects the stored service of program p in the existing list and adds an item for it if needed.
// StoreServiceSelection also uses it to return to the old service when the card refuses a new one.
void Karte_Velio_Sheet::ShowServiceInList(int p, ComboBox& list) {
    CardRecord& rec = Record();
    // Brings the flags of programs 1 and 2 into the program table, where entries are four bytes
    // long. This must come before the tuner bit is read for the search and for the item text.
    if (p == 0) rec.U8(CardRecord::kFmPrograms) = rec.U8(34);
    if (p == 1) rec.U8(CardRecord::kFmPrograms + 4) = rec.U8(840);
    if (rec.TextEmpty(ServiceName(p))) {
        list.SetCurSel(-1);
        return;
    }
    const int k = FindStoredService(p);
    if (k >= 0) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItemData(i) == static_cast<uintptr_t>(k)) list.SetCurSel(i);
        // Once the stored service is found, a "!" item left at the end by an earlier search is out
        // of date and is removed, unless it is the selected one.
        const int last = list.GetCount() - 1;
        if (last >= 0 && list.GetLBText(last).starts_with("!") && list.GetCurSel() != last)
            list.DeleteString(last);
        return;
    }
    // The "!" appears only with more than one service in the list. Before a search nothing is
    // known to be missing, so the stored service is shown plainly.
    const std::string text = ServiceItemText(p, m_Services.size() > 1);
    int index = list.FindStringExact(-1, text);
    // The exact search of a Windows combo box ignores case, so the text found is compared again;
    // names that differ only in case get items of their own.
    if (index < 0 || list.GetLBText(index) != text) {
        index = list.AddString(text);
        // Without this mark the item could be taken for an entry of m_Services.
        list.SetItemData(index, kNoEntry);
    }
    list.SetCurSel(index);
}

// Writes one tuner's controls into the record, reading just the ones that LoadInputPage shows for
// the card type. Any other type leaves the record unchanged.
void Karte_Velio_Sheet::CollectTuner(int ch) {
    CardRecord& rec = Record();
    const int t = Type();
    const Tuner& k = kTuners[ch];
    Dialog& page = input_;
    if (IsAsi(t)) {
        rec.SetName(ch, Utf8ToCp1252(page.GetDlgItemText(k.streamName)).substr(0, 20));
    } else if (t == 132) {
        rec.SetName(ch, Utf8ToCp1252(page.GetDlgItemText(k.streamName)).substr(0, 20));
        // The channel list itself is not stored; the frequency text is, and LoadInputPage finds
        // the channel again from it.
        StoreBcdFrequencyAB(page.GetDlgItemText(k.channelFrequency), ch);
        std::string rate = page.GetDlgItemText(k.cableRate).substr(0, 5);
        uint8_t pair[2];
        PackCodeNibbles(rate, pair);
        // The first pair of digits goes into the second byte, the order in which LoadInputPage
        // reads the rate back.
        rec.U8(k.symbolRate0 + 1) = pair[0];
        rec.U8(k.symbolRate0) = pair[1];
        // Without a selection the stored byte stays, so a code the list does not have is not lost.
        if (const int m = page.Ctrl<ComboBox>(k.modulation).GetCurSel(); m >= 0)
            rec.U8(k.modulationByte) = static_cast<uint8_t>(m);
    } else if (IsSatellite(t)) {
        std::string sat = page.GetDlgItemText(k.satFrequency);
        StoreBcdFrequency(sat, ch);
        // "27,5" is 27.500 MS/s, not 2.75: the text is brought to dd,dd first.
        std::string rate = page.GetDlgItemText(k.symbolRate);
        NormaliseSymbolRateText(rate);
        StoreBcdValue(rate, ch, 1);
        StoreInputSelection(page.Ctrl<ComboBox>(k.input), ch);
        StoreFecCode(page.Ctrl<ComboBox>(k.viterbi), ch);
    }
}

// Takes both pages into the record. If either page has no window it returns 1 and leaves the
// record as it is, since there are no controls to read.
int Karte_Velio_Sheet::CollectRecord() {
    if (!input_.HasHandle() || !programs_.HasHandle()) return 1;
    CollectTuner(0);
    CollectTuner(1);
    CardRecord& rec = Record();
    Dialog& page = programs_;
    const int count = CardRecord::FmProgramCount(Type());
    for (int p = 0; p < count; ++p) {
        const VelioProgramRow& r = kVelioProgramRows[p];
        ComboBox& list = page.Ctrl<ComboBox>(r.services);
        // A program without a selection keeps its stored name and tuner.
        if (const int sel = list.GetCurSel(); sel >= 0) {
            const std::string text = list.GetLBText(sel);
            // "[A] " has four characters and "! [A] " has six. The tuner letter is then at index 1
            // or 3, which is the prefix less three in both cases.
            const size_t prefix = text.starts_with("!") ? 6 : 4;
            uint8_t& flags = rec.U8(velio::Entry(p));
            // A text shorter than its prefix holds no name, and substr would throw on it.
            if (text.size() >= prefix) {
                rec.SetProgramName(0, p, Utf8ToCp1252(text.substr(prefix)).substr(0, 20));
                // "[A] ..." or "! [B] ...": the letter stands two places before the name.
                if (text[prefix - 3] == 'A')
                    flags &= static_cast<uint8_t>(~0x04);
                else
                    flags |= 0x04;
            }
            // Programs 1 and 2 are loaded from these bytes, so the tuner bit has to reach them
            // too.
            if (p == 0) rec.U8(34) = flags;
            if (p == 1) rec.U8(840) = flags;
        }
        // Stores what belongs to the row itself. The service and stream ids are not collected
        // here: StoreServiceSelection writes them when the card accepts an assignment.
        StoreFmProgramEntry(p, page.GetDlgItemText(r.frequency),
                            page.IsDlgButtonChecked(r.active) == BST_CHECKED ? 1 : 0,
                            page.Ctrl<ComboBox>(r.audioMode), page.Ctrl<ComboBox>(r.level));
    }
    return 1;
}

// Shows the status last read for the current card and sends no request. It serves both pages
// because they use the same control ids for these fields.
void Karte_Velio_Sheet::ShowFmCardStatus(Dialog& page) {
    if (!page.HasHandle()) return;
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    const int s = CurrentCard;
    // One byte for the whole card with a bit per program, so both tuners use the same value.
    const uint8_t errors = status.U8(CardStatusArea::FurtherStatusOffset(s));
    struct Fields {
        int code, message, errorInfo;
    } const fields[2] = {
        {IDC_VP_STATUS_CODE_A, IDC_VP_STATUS_MESSAGE_A, IDC_VP_ERROR_INFO_A},
        {IDC_VP_STATUS_CODE_B, IDC_VP_STATUS_MESSAGE_B, IDC_VP_ERROR_INFO_B},
    };
    for (int tuner = 0; tuner < 2; ++tuner) {
        // Without a valid status for this tuner the fields keep what they show.
        if (status.ValidMark(s, tuner) == 0) continue;
        // The tests below run in order of weight and the first match wins: 0x06 reads "No
        // Input-Signal!" although bit 2 is set too, and 0x10 or more is a hardware error whatever
        // the low bits say.
        const uint8_t code = status.StatusByte(s, tuner);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%.2X", code);
        page.SetDlgItemText(fields[tuner].code, hex);
        // A code with none of the known bits has no message: an old one would mislead.
        const char* message = code > 15       ? "Hardware error!"
                              : code == 0     ? "OK"
                              : (code & 0x02) ? "No Input-Signal!"
                              : (code & 0x01) ? "TS-Table errorl!"
                              : (code & 0x04) ? "Audio decoder error!"
                                              : "";
        page.SetDlgItemText(fields[tuner].message, message);
        // The button depends on bit 2 and not on the message shown, so with 0x06 it can appear
        // beside "No Input-Signal!".
        Show(page, fields[tuner].errorInfo, (code & 0x04) != 0 && errors != 0);
    }
}

// Turns the error bits into program numbers, bit 0 being program 1: 0x05 lists programs 1 and 3.
void Karte_Velio_Sheet::ShowProgramErrorInfo() {
    const uint8_t errors =
        Project().cardStatus[CurrentUnit].U8(CardStatusArea::FurtherStatusOffset(CurrentCard));
    char caption[32];
    std::snprintf(caption, sizeof caption, "Error info (0x%.2X)", errors);
    std::string text = "Service not available:\n\n";
    // Bits above the card's program count are left out of the list.
    for (int p = 0; p < CardRecord::FmProgramCount(Type()); ++p)
        if (errors & (1u << p)) text += std::to_string(p + 1) + ". Program\n";
    MessageBox(this, text, caption, MB_OK | MB_ICONINFORMATION);
}

// After a read the version is shown at once; the other commands just go on. The result 1 lets the
// command continue.
int Karte_Velio_Sheet::AfterVersion(Command command) {
    if (command == Command::Read) ShowVersion();
    return 1;
}

// Reads the card into the record step by step. The first failure returns 0 and ends the sequence;
// what has arrived by then stays in the record, and OnFinalStep shows it.
int Karte_Velio_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ProgressBar* bar = Progress()) bar->SetStep(1);
    // Comes first because it fills the record from the type byte on, and the steps below depend on
    // the type.
    const int r = DeviceRequest(unit, Record().Bytes() + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(50);
    if (IsSatellite(Type())) {
        // Both tuners are matched after the main record has been read, as their frequencies come
        // with it.
        MatchCardTransponder(0, 1);
        MatchCardTransponder(1, 1);
    }
    if (ReadFmProgramNames(this, Progress(), unit, slot) != 0) return 0;
    if (ReadFmProgramTexts(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(70);
    if (ReadFmCardSettings(this, unit, slot) != 0) return 0;
    // What Program card writes back, so that a read followed by a write keeps it.
    if (ReadRdsTimeSource(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(75);
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    SetProgress(80);
    if (ReadFmProgramEntries(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(100);
    // The status is read last, and the read counts as successful only if this works too.
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

// Writes the record to the card in a fixed order and stops with 0 at the first failure, so the
// parts already sent stay on the card.
int Karte_Velio_Sheet::ProgramTransfers() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ProgressBar* bar = Progress()) bar->SetStep(1);
    // If the record was never read from a card, its level adjustment is fetched first.
    // WriteRfLevelAdjust below then returns the card's own values instead of replacing them.
    if (Record().U8(CardRecord::kReadMark) == 0 && ReadRfLevelAdjust(this, unit, slot) != 0)
        return 0;
    if (WriteFmProgramTexts(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(55);
    if (WriteFmCardSettings(this, unit, slot) != 0) return 0;
    if (WriteFmProgramNames(this, Progress(), unit, slot) != 0) return 0;
    if (WriteFmProgramEntries(this, Progress(), unit, slot) != 0) return 0;
    if (WriteRdsTimeSource(this, Progress(), unit, slot) != 0) return 0;
    if (WriteRfLevelAdjust(this, unit, slot) != 0) return 0;
    // Leaves the card a short pause after the last transfer before the next step begins.
    DelayMs(100);
    return 1;
}

// Shows the card's state after the command; a status that cannot be read makes the step fail.
int Karte_Velio_Sheet::ReadBack() {
    if (ReadCardStatus(CurrentUnit, this, CurrentCard, false) != 0) return 0;
    ShowStatus();
    return 1;
}

void Karte_Velio_Sheet::OnFinalStep(Command command, bool ok) {
    // A read that stopped half-way still shows what its requests brought.
    if (command == Command::Read && !ok) {
        LoadInputPage();
        LoadProgramPage();
    }
}

// Called by the sheet's timer. It takes up one request per call and returns true if it did, with
// error information and search before assignments.
bool Karte_Velio_Sheet::TickWork() {
    if (input_.m_ErrorInfoRequest) {
        // The request is cleared before the work starts: the message box keeps running the timer,
        // and a tick during it would otherwise open a second one.
        input_.m_ErrorInfoRequest = 0;
        ShowProgramErrorInfo();
        return true;
    }
    if (programs_.m_ErrorInfoRequest) {
        programs_.m_ErrorInfoRequest = 0;
        ShowProgramErrorInfo();
        return true;
    }
    if (programs_.m_SearchRequest) {
        // Cleared first for the same reason, since the search waits for many seconds.
        programs_.m_SearchRequest = 0;
        RunChannelSearch();
        return true;
    }
    // One assignment per tick; a list changed meanwhile keeps its mark for the next one.
    if (programs_.m_PendingPrograms != 0 && !assigning_) {
        int p = 0;
        while ((programs_.m_PendingPrograms & (1u << p)) == 0) ++p;
        // Cleared before the assignment, so a new change to the same program during the exchange
        // sets the bit again and is not lost.
        programs_.m_PendingPrograms &= static_cast<uint8_t>(~(1u << p));
        assigning_ = true;
        StoreServiceSelection(p + 1);
        assigning_ = false;
        // The last changed program is forgotten only when no assignment is left.
        if (programs_.m_PendingPrograms == 0) programs_.m_ChangedProgram = 0;
        return true;
    }
    return false;
}

}  // namespace koprana

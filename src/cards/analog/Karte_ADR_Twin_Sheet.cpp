/*
 * Edits the radio twin cards of types 81, 82 and 84 on two pages, one per channel, over one shared
 * card record. Showing goes from the record bytes through the kChannels offsets into the fields,
 * and collecting takes the same way back with the checks in between. A read or programming run is
 * driven by the CardEditor base, which calls the overrides here for the card's own transfers.
 * Enabling of fields is put off: whoever changes something sets a page's m_Refresh, and the next
 * TickWork acts on it. The typeKept_ flag lasts for one command and keeps a declined read from
 * touching the pages.
 */
#include "cards/analog/Karte_ADR_Twin_Sheet.h"

#include <algorithm>
#include <cstring>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "comm/CardSubCommand.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"
#include "resources/AdrTwinTemplates.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The read positions of 10 and 20 lie below the 30 and 100 that ReadExtras sets itself, so the bar
// moves forward through a read. Keep that order when changing either place.
CardEditorPlan AdrTwinPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_AT_READ;
    plan.ids.program = IDC_AT_PROGRAM;
    plan.ids.statusLine = IDC_AT_STATUS_LINE;
    plan.ids.progress = IDC_AT_PROGRESS;
    plan.ids.typeLabel = IDC_AT_TYPE;
    plan.ids.versionLabel = IDC_AT_VERSION;
    plan.timerMs = 200;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 90;
    plan.storedText = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeWrite = 85;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 90;
    plan.restartSecondMs = 2000;
    plan.progress100BeforeSecondWait = true;
    plan.outputs = 0;
    return plan;
}

// The record bytes of one channel.
struct Channel {
    // Two-byte values (frequency, carriers, output) are kept low byte first: the code takes the
    // leading digits from offset + 1 and the rest from the offset itself.
    size_t name, label, frequency, flags, carrier1, carrier2, audio, hub, output, input, ps;
    const char* caption;  // of a refused sound carrier
    const char* outputRefused;
    const char* inputRefused;
    const char* satRefused;
};
// Channel B is no plain shift of channel A: name to hub lie 806 bytes further on, output and input
// 812, and the PS name 21. That is why each offset is listed.
constexpr Channel kChannels[2] = {
    {0, 21, 27, 29, 30, 32, 34, 35, 36, 38, 915, "Wrong input (Channel A)!",
     "The output frequency of channel A is invalid!",
     "The input frequency of channel A is invalid!", "The SAT frequency of channel A is invalid!"},
    {806, 827, 833, 835, 836, 838, 840, 841, 848, 850, 936, "Wrong input (Channel B)!",
     "The output frequency of channel B is invalid!",
     "The input frequency of channel B is invalid!", "The SAT frequency of channel B is invalid!"},
};
constexpr size_t kPsChars = 8;

// "5,500" from a BCD pair given as (high, low).
std::string CarrierText(uint8_t high, uint8_t low) {
    const uint8_t pair[2] = {high, low};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 1) + "," + digits.substr(1);
}

// The value of a frequency text typed with a decimal comma or point.
double FrequencyValue(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return ParseDecimal(text);
}

// Both limits belong to the band: "87,5" and "108.0" pass, "108,1" does not. It checks the output
// of all three types and the input of type 84.
bool InFmBand(const std::string& text) {
    const double v = FrequencyValue(text);
    return v >= 87.5 && v <= 108.0;
}

}  // namespace

// --- page ------------------------------------------------------------------------------------

Karte_ADR_Twin_Page::Karte_ADR_Twin_Page(int channel)
    : PropertyPage(kAdrTwinPageTemplate), m_Channel(channel) {
    // Just marks the page; the enabling depends on the card type, which the sheet knows, so
    // TickWork does the work.
    On(IDC_AT_MODULATION, Notify::SelChange, [this] { m_Refresh = 1; });
    OnCommand(IDC_AT_EDIT_RDS, [this] { OnEditRdsData(); });
}

// The lists must be filled before FillPage can select in them. The order of the entries is part of
// the record format as FillPage and CollectChannel translate it, so an entry that is moved or
// inserted changes what gets stored.
bool Karte_ADR_Twin_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    FillInputCombo(Ctrl<ComboBox>(IDC_AT_INPUT));
    for (const char* e : {"analog", "ADR"}) Ctrl<ComboBox>(IDC_AT_MODULATION).AddString(e);
    for (const char* e : {"280 kHz", "500 kHz", "Weg. Panda"})
        Ctrl<ComboBox>(IDC_AT_BANDWIDTH).AddString(e);
    for (const char* e : {"50\xC2\xB5s", "Weg. Panda", "J17"})
        Ctrl<ComboBox>(IDC_AT_DEEMPHASIS).AddString(e);
    for (const char* e : {"Sound 1", "Sound 2", "Stereo"})
        Ctrl<ComboBox>(IDC_AT_AUDIO_MODE).AddString(e);
    FillLevelCombo(Ctrl<ComboBox>(IDC_AT_HUB), 0);
    // Nothing is to be enabled or disabled until a record has been shown; FillPage's callers set
    // the mark then.
    m_Refresh = 0;
    return true;
}

// The dialog gets the channel and works on its own. Its result is not looked at: the PS name is
// taken from the record again, however the dialog was closed.
void Karte_ADR_Twin_Page::OnEditRdsData() {
    RDS_InfomationenDlg dialog;
    dialog.m_EditorFlag = 1;
    dialog.m_Channel = m_Channel;
    dialog.DoModal(this);
    const CardRecord& rec = Card(CurrentUnit, CurrentCard);
    SetDlgItemText(IDC_AT_PS, Cp1252ToUtf8(rec.Text(kChannels[m_Channel].ps, kPsChars)));
}

// --- sheet -----------------------------------------------------------------------------------

Karte_ADR_Twin_Sheet::Karte_ADR_Twin_Sheet() : CardEditor(kAdrTwinSheetTemplate, AdrTwinPlan()) {}

// Asked of the record at each call and not kept, so a type that a read puts there counts from the
// next line on.
int Karte_ADR_Twin_Sheet::Type() const {
    return Record().Type();
}

void Karte_ADR_Twin_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(pageA_);
    sheet.AddPage(pageB_);
}

void Karte_ADR_Twin_Sheet::RenameTabs(PropertySheet& sheet) {
    // Both pages come from the same template, so the second tab needs a caption of its own.
    sheet.SetTabText(1, "Channel B");
}

void Karte_ADR_Twin_Sheet::ShowRecord() {
    ShowTypeName();
    FillPage(0);
    FillPage(1);
    ShowChannelStatus();
    pageA_.m_Refresh = pageB_.m_Refresh = 1;
}

// Shows one channel's record bytes in its page. A page without a window is skipped, and
// CollectChannel skips it too, so its bytes stay as they are. Showing can also write: an empty PS
// name is filled in the record here.
void Karte_ADR_Twin_Sheet::FillPage(int ch) {
    Karte_ADR_Twin_Page& page = Page(ch);
    if (!page.HasHandle()) return;
    CardRecord& rec = Record();
    const Channel& c = kChannels[ch];
    const int t = Type();
    auto show = [&page](int id, bool on) {
        page.GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    auto select = [&page](int id, int index) {
        ComboBox& combo = page.Ctrl<ComboBox>(id);
        // A value without a list entry clears the selection, and CollectChannel keeps the old bits
        // of a list without a choice. So the audio mode bits 3, which match none of the three
        // entries, survive showing and storing.
        combo.SetCurSel(index >= 0 && index < combo.GetCount() ? index : -1);
    };

    // On type 81 the name is a label and the RDS button appears beside it; the other types get an
    // edit field. CollectChannel has to read the name from the same control.
    show(IDC_AT_NAME_EDIT, t != 81);
    show(IDC_AT_NAME_LABEL, t == 81);
    show(IDC_AT_EDIT_RDS, t == 81);
    const std::string name = Cp1252ToUtf8(rec.Text(c.name, CardRecord::kNameWidth));
    page.SetDlgItemText(t == 81 ? IDC_AT_NAME_LABEL : IDC_AT_NAME_EDIT, name);
    show(IDC_AT_INPUT_FREQUENCY_LABEL, t == 84);
    show(IDC_AT_SAT_LABEL, t != 84);
    if (UnlockFieldSwitch) {
        page.GetDlgItem(IDC_AT_FREQUENCY)->EnableWindow(true);
        page.GetDlgItem(IDC_AT_OUTPUT_FREQUENCY)->EnableWindow(true);
        if (ch == 1) page.GetDlgItem(IDC_AT_INPUT)->EnableWindow(true);
    }
    if (rec.Text(c.label, CardRecord::kLabelWidth) == "FM")
        page.GetDlgItem(IDC_AT_OUTPUT_FREQUENCY)->EnableWindow(true);

    // One field serves two purposes: the FM input frequency on type 84 and the satellite frequency
    // on type 81. Type 82 has neither and leaves it alone.
    if (t == 84) {
        page.SetDlgItemText(IDC_AT_FREQUENCY,
                            FormatBcdFrequency(rec.U8(c.frequency + 1), rec.U8(c.frequency), true));
        ShowInputSelection(page.Ctrl<ComboBox>(IDC_AT_INPUT), ch);
    } else if (t == 81) {
        std::string sat;
        FormatRecordFrequency(sat, ch);
        page.SetDlgItemText(IDC_AT_FREQUENCY, sat);
        ShowInputSelection(page.Ctrl<ComboBox>(IDC_AT_INPUT), ch);
        select(IDC_AT_MODULATION, (rec.U8(c.flags) & 0x40) ? 1 : 0);
        page.SetDlgItemText(IDC_AT_CARRIER1,
                            CarrierText(rec.U8(c.carrier1 + 1), rec.U8(c.carrier1)));
        page.SetDlgItemText(IDC_AT_CARRIER2,
                            CarrierText(rec.U8(c.carrier2 + 1), rec.U8(c.carrier2)));
        const uint8_t audio = rec.U8(c.audio);
        // Both 0x80 and 0xC0 show as the third entry, and storing that entry writes 0xC0.
        select(IDC_AT_BANDWIDTH, (audio & 0xC0) == 0 ? 0 : (audio & 0xC0) == 0x40 ? 1 : 2);
        const int deemphasis = audio & 0x30;
        select(IDC_AT_DEEMPHASIS, deemphasis == 0      ? 0
                                  : deemphasis == 0x10 ? 1
                                  : deemphasis == 0x30 ? 2
                                                       : -1);
        select(IDC_AT_AUDIO_MODE, audio & 0x03);
        ComboBox& hub = page.Ctrl<ComboBox>(IDC_AT_HUB);
        // The hub list runs against the byte: in a list of n entries byte 102 + n selects the
        // first entry and byte 103 the last. CollectChannel reverses this with the same count.
        select(IDC_AT_HUB, hub.GetCount() - rec.U8(c.hub) + 102);
        // The PS name starts as the program name.
        if (rec.TextEmpty(c.ps))
            std::memcpy(rec.Bytes() + c.ps, rec.Bytes() + c.name, CardRecord::kNameWidth);
        // A copied program name can be longer than eight characters; the zero ends the PS name
        // after the eighth.
        rec.U8(c.ps + kPsChars) = 0;
        page.SetDlgItemText(IDC_AT_PS, Cp1252ToUtf8(rec.Text(c.ps, kPsChars)));
    }
    page.SetDlgItemText(IDC_AT_OUTPUT_FREQUENCY,
                        FormatBcdFrequency(rec.U8(c.output + 1), rec.U8(c.output), true));
    // Bit 0x10 means switched off, so the box shows its opposite.
    page.CheckDlgButton(IDC_AT_ACTIVE, (rec.U8(c.flags) & 0x10) ? BST_UNCHECKED : BST_CHECKED);
}

int Karte_ADR_Twin_Sheet::CollectRecord() {
    if (CollectAllPages() != 1) return 0;
    // Channel A is stored before channel B is looked at: a refused B leaves A stored.
    return CollectChannel(0) == 1 && CollectChannel(1) == 1 ? 1 : 0;
}

// Takes one page into the record, step by step, and returns 0 after a refused input has been
// shown. Each step stores its value as soon as that passes, so a refused sound carrier leaves the
// new name, frequencies and flags in the record. Types 82 and 84 leave early, before the fields
// they do not use.
int Karte_ADR_Twin_Sheet::CollectChannel(int ch) {
    Karte_ADR_Twin_Page& page = Page(ch);
    if (!page.HasHandle()) return 1;
    CardRecord& rec = Record();
    const Channel& c = kChannels[ch];
    const int t = Type();
    auto refuse = [this](const char* text, const char* caption) {
        MessageBox(this, text, caption, MB_OK);
        return 0;
    };
    auto sel = [&page](int id) { return page.Ctrl<ComboBox>(id).GetCurSel(); };

    // 1. The name.
    const int nameId = t == 81 ? IDC_AT_NAME_LABEL : IDC_AT_NAME_EDIT;
    // The cut to 20 comes after the conversion to Windows-1252, where each character is one byte;
    // cutting the UTF-8 text could split a character.
    rec.SetText(c.name, CardRecord::kNameWidth,
                Utf8ToCp1252(page.GetDlgItemText(nameId)).substr(0, 20));

    // 2. The output frequency.
    std::string output = page.GetDlgItemText(IDC_AT_OUTPUT_FREQUENCY);
    // The band is checked before anything is written, so a refused frequency leaves the stored
    // one.
    if (!InFmBand(output)) return refuse(c.outputRefused, cardtext::kWrongInput);
    FormatFrequencyText(output, rec.Bytes() + c.output + 1, 1);

    // 3, 4. The SAT frequency (81) or the input frequency (84).
    std::string frequency = page.GetDlgItemText(IDC_AT_FREQUENCY);
    if (t == 81) {
        // Four BCD digits of whole MHz: a fifth digit would be lost.
        if (FrequencyValue(frequency) >= 10000.0) return refuse(c.satRefused, c.caption);
        StoreBcdFrequency(frequency, ch);
    } else if (t == 84) {
        if (!InFmBand(frequency)) return refuse(c.inputRefused, cardtext::kWrongInput);
        FormatFrequencyText(frequency, rec.Bytes() + c.frequency + 1, 1);
    }

    // 5-7. The flags keep the LNC powering bit.
    const uint8_t oldFlags = rec.U8(c.flags);
    const bool active = page.IsDlgButtonChecked(IDC_AT_ACTIVE) == BST_CHECKED;
    // Apart from bit 0x08 the flags are built anew, so each bit below needs setting only, with no
    // clearing.
    uint8_t flags = oldFlags & 0x08;
    if (!active) flags |= 0x10;
    if (t == 82) {
        rec.U8(c.flags) = flags;
        return 1;
    }
    bool adr = false;
    if (t == 81) {
        const int modulation = sel(IDC_AT_MODULATION);
        // Without a choice in the list the stored bit decides, so an unselected list does not turn
        // an ADR channel into an analog one.
        adr = modulation < 0 ? (oldFlags & 0x40) != 0 : modulation == 1;
        if (adr) flags |= 0x40;
    }
    // 8. The input: into the flags on units of type 0 and 4, else its own byte.
    const int unitType = Unit(CurrentUnit).UnitType();
    const int input = sel(IDC_AT_INPUT);
    // Here the input shares the flags byte in its low three bits: input 5 with an active analog
    // channel gives 0x05, plus 0x08 if that was set. On the other units these three bits stay zero
    // and the input has a whole byte.
    if (unitType == 0 || unitType == 4)
        flags |= static_cast<uint8_t>(input >= 0 ? input & 0x07 : oldFlags & 0x07);
    else if (input >= 0)
        rec.U8(c.input) = static_cast<uint8_t>(input);
    rec.U8(c.flags) = flags;
    if (t == 84) return 1;

    // 10. The sound carriers: checked unless the channel is off or carries ADR.
    const bool check = active && !adr;
    struct Carrier {
        int id;
        size_t field;
        const char* refused;
    } const carriers[] = {{IDC_AT_CARRIER1, c.carrier1, cardtext::kCarrier1Invalid},
                          {IDC_AT_CARRIER2, c.carrier2, cardtext::kCarrier2Invalid}};
    for (const Carrier& k : carriers) {
        std::string text = page.GetDlgItemText(k.id);
        // Points become commas first, since the search for the decimals below looks for a comma.
        std::replace(text.begin(), text.end(), '.', ',');
        if (check && NormaliseSoundCarrierText(text, -1) == 0) return refuse(k.refused, c.caption);
        // Unchecked texts keep their decimals where the checked ones have them: "7,38" is 7,380.
        if (!check && text.find(',') != std::string::npos) {
            EraseLeadingSignAndZeros(text);
            // Five characters are one digit, the comma and three decimals; without the zeros the
            // digits would move up when packed.
            if (text.size() < 5) text.append(5 - text.size(), '0');
        }
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        uint8_t pair[2];
        PackCodeNibbles(text, pair);
        // The first packed byte goes to the higher address, from where FillPage takes the leading
        // digits again.
        rec.U8(k.field + 1) = pair[0];
        rec.U8(k.field) = pair[1];
    }

    // 11. The audio byte; a list without a choice keeps its bits.
    const uint8_t old = rec.U8(c.audio);
    // For example 500 kHz (0x40), J17 (0x30) and Stereo (0x02) make 0x72. Bits 0x0C have no list
    // and are stored as zero.
    uint8_t audio = 0;
    const int bandwidth = sel(IDC_AT_BANDWIDTH);
    audio |= bandwidth < 0 ? (old & 0xC0) : bandwidth == 1 ? 0x40 : bandwidth == 2 ? 0xC0 : 0;
    const int deemphasis = sel(IDC_AT_DEEMPHASIS);
    audio |= deemphasis < 0 ? (old & 0x30) : deemphasis == 1 ? 0x10 : deemphasis == 2 ? 0x30 : 0;
    const int mode = sel(IDC_AT_AUDIO_MODE);
    audio |= mode < 0 ? (old & 0x03) : static_cast<uint8_t>(mode);
    rec.U8(c.audio) = audio;

    // 12. The hub.
    ComboBox& hub = page.Ctrl<ComboBox>(IDC_AT_HUB);
    // Reverses the selection in FillPage; the first of n entries stores 102 + n, the last 103.
    if (hub.GetCurSel() >= 0)
        rec.U8(c.hub) = static_cast<uint8_t>(hub.GetCount() - hub.GetCurSel() + 102);
    return 1;
}

void Karte_ADR_Twin_Sheet::ShowStatus() {
    // A read whose take-over was declined leaves the pages as they were.
    if (!typeKept_) ShowChannelStatus();
}

// A channel without a valid mark keeps the texts it shows. The message and advice on the page are
// handed in, so what CardStatusText does not replace is written back as it was.
void Karte_ADR_Twin_Sheet::ShowChannelStatus() {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (int ch = 0; ch < 2; ++ch) {
        Karte_ADR_Twin_Page& page = Page(ch);
        if (!page.HasHandle() || status.ValidMark(CurrentCard, ch) == 0) continue;
        std::string code, message = page.GetDlgItemText(IDC_AT_STATUS_MESSAGE),
                          advice = page.GetDlgItemText(IDC_AT_STATUS_ADVICE);
        CardStatusText(status.StatusByte(CurrentCard, ch), 0, code, message, advice);
        page.SetDlgItemText(IDC_AT_STATUS_CODE, code);
        page.SetDlgItemText(IDC_AT_STATUS_MESSAGE, message);
        page.SetDlgItemText(IDC_AT_STATUS_ADVICE, advice);
    }
}

void Karte_ADR_Twin_Sheet::OnTypeKept(Command) {
    // Stays set until OnFinalStep, so that neither ShowStatus nor the refill after a failed read
    // changes the pages in between.
    typeKept_ = true;
}

// Fetches the card's data, then its type, then its status, and returns 1 if all of it worked. The
// helpers differ in their results: ExtendedCardCommand reports a failure with 0, while
// DeviceRequest and ReadCardStatus report success with 0.
int Karte_ADR_Twin_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ExtendedCardCommand(slot, unit, this, 0xB0, 0) == 0) return 0;
    if (ExtendedCardCommand(slot, unit, this, 0xB1, 0) == 0) return 0;
    const int r = DeviceRequest(unit, Record().Bytes() + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(30);
    // Asked after the request above, which was given the record's type field. Type 82 is left out;
    // FillPage shows no frequency for it either.
    if (Type() != 82) {
        MatchCardTransponder(0, 0);
        MatchCardTransponder(1, 0);
    }
    SetProgress(100);
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

// Sends the second command only after the first went through, so a failed programming run stops at
// that point.
int Karte_ADR_Twin_Sheet::ProgramTransfers() {
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0xB2, 0) == 0) return 0;
    return ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0xB3, 0) == 0 ? 0 : 1;
}

// Fetches the status after programming and shows it; on a failure the old texts stay.
int Karte_ADR_Twin_Sheet::ReadBack() {
    if (ReadCardStatus(CurrentUnit, this, CurrentCard, false) != 0) return 0;
    ShowStatus();
    return 1;
}

void Karte_ADR_Twin_Sheet::OnFinalStep(Command command, bool ok) {
    // A read that broke off may already have changed part of the record, so both pages are filled
    // from it again. After a declined take-over they keep what they showed.
    if (command == Command::Read && !ok && !typeKept_) {
        FillPage(0);
        FillPage(1);
        pageA_.m_Refresh = pageB_.m_Refresh = 1;
    }
    // Cleared after each command, or the next one would show no status.
    typeKept_ = false;
}

bool Karte_ADR_Twin_Sheet::TickWork() {
    for (Karte_ADR_Twin_Page* page : {&pageA_, &pageB_}) {
        // A page without a window keeps its mark, so the enabling is made up for once the window
        // exists.
        if (!page->m_Refresh || !page->HasHandle()) continue;
        page->m_Refresh = 0;
        ApplyEnabling(*page);
    }
    return false;
}

// Needs a filled page, since on type 81 the chosen modulation decides. With ADR the second
// carrier, bandwidth and de-emphasis are closed, which fits CollectChannel leaving the carriers of
// an ADR channel unchecked.
void Karte_ADR_Twin_Sheet::ApplyEnabling(Karte_ADR_Twin_Page& page) {
    const int t = Type();
    auto enable = [&page](std::initializer_list<int> ids, bool on) {
        for (int id : ids) page.GetDlgItem(id)->EnableWindow(on);
    };
    if (t == 82 || t == 84) {
        enable({IDC_AT_CARRIER1, IDC_AT_CARRIER2, IDC_AT_BANDWIDTH, IDC_AT_DEEMPHASIS,
                IDC_AT_MODULATION, IDC_AT_HUB, IDC_AT_AUDIO_MODE},
               false);
        enable({IDC_AT_FREQUENCY, IDC_AT_INPUT}, t == 84);
    } else if (t == 81) {
        const bool adr = page.Ctrl<ComboBox>(IDC_AT_MODULATION).GetCurSel() == 1;
        enable({IDC_AT_CARRIER2, IDC_AT_BANDWIDTH, IDC_AT_DEEMPHASIS}, !adr);
    }
}

}  // namespace koprana

/*
 * Edits a card that encodes an audio/video input into a transport stream and puts it out on RF and
 * ASI. Its values live in two places: the encoder and ASI settings in the card's large data area,
 * the output and RF settings in the card record, with the service name and copies of the
 * identifiers there as well. ShowRecord fills the fields from both and CollectRecord stores them
 * back, in steps that can each refuse. Type 111 has COFDM parameters in the same record bytes that
 * hold QAM parameters on the other types. A read loads the configuration tables before type and
 * status, and programming sends them. The global HexIdDisplay decides in which base identifiers
 * are shown.
 */
#include "cards/analog/Karte_AV_QAM_Dlg.h"

#include <cstdio>
#include <cstring>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/IdentifierTexts.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/AvEncoderTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// The encoder's part of the card's data area.
constexpr size_t kTsId = kEncoderTsId, kOnId = kEncoderOnId, kAsiFlags = 200, kAsiRate = 204;
constexpr size_t kServiceName = 478016, kProviderName = 478049, kInput = 478082, kAudioHub = 478083,
                 kAudioFlags = 478084, kSystemRate = 478086, kAudioRate = 478088, kPmtPid = 478090,
                 kVideoPid = 478092, kAudioPid = 478094, kPcrPid = 478096, kServiceId = 478098;
// 32 characters and a closing zero. The two names lie back to back with the input right behind
// them: 478016 + 33 = 478049, and 33 more is 478082.
constexpr size_t kNameField = 33;
constexpr uint16_t kStereo = 0x20, kAudioAlways = 0x40, kScaleToSd = 0x80;
// In thousandths of a Mbit/s, as the data area keeps the rate: 100000 is 100,000 Mbit/s with a
// decimal comma.
constexpr int64_t kMaxAsiRate = 100000;

// Each text must begin with its number and end in " kbps": CollectRecord stores the leading
// number, and ShowRecord finds the entry again by building the same text.
constexpr const char* kAudioRates[] = {"64 kbps",  "96 kbps",  "112 kbps", "128 kbps", "160 kbps",
                                       "192 kbps", "224 kbps", "256 kbps", "320 kbps", "384 kbps"};

// An identifier field and where it is kept in the data area.
struct Identifier {
    int id;
    size_t offset;
};
// This one table drives showing, checking and storing, so a new identifier needs just its row here
// besides its default in ShowRecord.
constexpr Identifier kIdentifiers[] = {
    {IDC_AV_TS_ID, kTsId},     {IDC_AV_ON_ID, kOnId},         {IDC_AV_SERVICE_ID, kServiceId},
    {IDC_AV_PMT_PID, kPmtPid}, {IDC_AV_VIDEO_PID, kVideoPid}, {IDC_AV_AUDIO_PID, kAudioPid},
    {IDC_AV_PCR_PID, kPcrPid},
};
constexpr int kBaseButtons[] = {IDC_AV_BASE_TS_ID, IDC_AV_BASE_ON_ID, IDC_AV_BASE_SERVICE_ID,
                                IDC_AV_BASE_PMT,   IDC_AV_BASE_VIDEO, IDC_AV_BASE_AUDIO,
                                IDC_AV_BASE_PCR};

// The positions fit those of the transfers: reading goes on from 30 to the 70 and 90 of
// ReadExtras, and programming passes 75 to its transfer before the 80 set here.
CardEditorPlan AvPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_AV_READ;
    plan.ids.program = IDC_AV_PROGRAM;
    plan.ids.reset = IDC_AV_RESET;
    plan.ids.level = IDC_AV_LEVEL;
    plan.levelDialog = LevelDialog::LevelAndTilt;
    plan.ids.statusLine = IDC_AV_STATUS_LINE;
    plan.ids.progress = IDC_AV_PROGRESS;
    plan.ids.typeLabel = IDC_AV_TYPE;
    plan.ids.versionLabel = IDC_AV_VERSION;
    plan.ids.statusCode = IDC_AV_STATUS_CODE;
    plan.ids.statusMessage = IDC_AV_STATUS_MESSAGE;
    plan.ids.statusAdvice = IDC_AV_STATUS_ADVICE;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.readAfterCheck = 30;
    plan.programStart = 10;
    plan.programAfterIdentify = 20;
    plan.programBeforeCheck = 30;
    plan.storedText = true;
    plan.programBeforeWrite = 80;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 1500;
    plan.outputs = 1;
    plan.outputNameFlag = 1;
    return plan;
}

using currentcard::Data;

std::string IdentifierText(uint16_t value) {
    char text[8];
    // The same value 256 reads "0100" in hexadecimal and "256" in decimal; 65535 needs five
    // digits, which the buffer holds.
    std::snprintf(text, sizeof text, HexIdDisplay ? "%.4X" : "%d", value);
    return text;
}

}  // namespace

// Turns four status bytes into a caption with their hex values and a text with one line per known
// bit. With c = 0x81 the text names "SRAM Interface 1" and "TSP Hardware". Byte a and bits without
// a line appear in the caption only, so the text can be empty.
std::string ErrorInfoText(uint8_t a, uint8_t b, uint8_t c, uint8_t d, std::string& caption) {
    char title[64];
    std::snprintf(title, sizeof title, "Error info (0x%.2X/0x%.2X/0x%.2X/0x%.2X)", a, b, c, d);
    caption = title;
    struct Line {
        uint8_t byte, bit;
        const char* text;
    } const lines[] = {
        {b, 0x04, "HD-Encoder\n"},
        {c, 0x80, "SRAM Interface 1\n"},
        {c, 0x08, "Processor-TSP Interface\n"},
        {c, 0x04, "TSP Software version\n"},
        {c, 0x02, "TSP Software\n"},
        {c, 0x01, "TSP Hardware\n"},
        {d, 0x40, "Prozessor-Flash Interface\n"},
        {d, 0x20, "Oszillator frequency\n"},
        {d, 0x01, "RF-Converter A"},
    };
    std::string text;
    for (const Line& l : lines)
        if (l.byte & l.bit) text += l.text;
    return text;
}

// Gives the rate in thousandths of a Mbit/s, or -1 for a text that is no such number. "27,5" is 27
// * 1000 + 500 = 27500, and "27," counts as 27000. Whole numbers are used throughout, so no
// rounding comes in.
int64_t ParseAsiDataRate(const std::string& text) {
    // Whole Mbit/s, then a decimal comma or point and up to three decimals.
    size_t at = 0;
    int64_t whole = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at >= 12) return -1;  // far beyond any rate, and beyond the arithmetic
        whole = whole * 10 + (text[at] - '0');
        ++at;
    }
    // An empty text or one that starts with the comma has no whole part and is refused.
    if (at == 0) return -1;
    int64_t thousandths = 0;
    if (at < text.size() && (text[at] == ',' || text[at] == '.')) {
        ++at;
        int decimals = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // A fourth decimal is refused, not rounded: it could not be kept.
            if (++decimals > 3) return -1;
            thousandths = thousandths * 10 + (text[at] - '0');
            ++at;
        }
        for (; decimals < 3; ++decimals) thousandths *= 10;
    }
    // Whatever is left over, such as a blank, a unit or a second comma, makes the text invalid.
    if (at != text.size()) return -1;
    return whole * 1000 + thousandths;
}

Karte_AV_QAM_Dlg::Karte_AV_QAM_Dlg() : CardEditor(kKarteAvQamTemplate, AvPlan()) {
    // The base is common to all identifiers, so the seven buttons share one handler and change
    // together.
    for (int id : kBaseButtons) OnCommand(id, [this] { OnBaseButton(); });
    On(IDC_AV_INPUT, Notify::SelChange, [this] { OnInputChange(); });
    OnCommand(IDC_AV_ERROR_INFO, [this] { OnErrorInfo(); });
}

int Karte_AV_QAM_Dlg::Type() const {
    return Record().Type();
}

// ShowRecord and CollectRecord calculate with the positions of these entries, so their order and
// the start and step of the two loops must change together with those formulas.
void Karte_AV_QAM_Dlg::FillLists() {
    auto add = [this](int id, std::initializer_list<const char*> entries) {
        for (const char* e : entries) Ctrl<ComboBox>(id).AddString(e);
    };
    add(IDC_AV_INPUT, {"YPbPr", "CVBS", "HDMI"});
    for (int rate = 1000; rate <= 10000; rate += 500)
        Ctrl<ComboBox>(IDC_AV_SYSTEM_RATE).AddString(std::to_string(rate) + " kbps");
    for (const char* e : kAudioRates) Ctrl<ComboBox>(IDC_AV_AUDIO_RATE).AddString(e);
    add(IDC_AV_AUDIO_MODE, {"mono", "stereo"});
    for (int db = -16; db <= 16; ++db)
        Ctrl<ComboBox>(IDC_AV_AUDIO_HUB)
            .AddString((db > 0 ? "+" : "") + std::to_string(db) + ".0 dB");
    add(IDC_AV_SYMBOL_RATE, {"1,725", "3,450", "5,175", "6,900"});
    FillDvbtBandwidthCombo(Ctrl<ComboBox>(IDC_AV_BANDWIDTH), 0);
    FillGuardIntervalCombo(Ctrl<ComboBox>(IDC_AV_GUARD));
    add(IDC_AV_FEC, {"1/2", "2/3", "3/4", "5/6", "7/8"});
    add(IDC_AV_TS_FORMAT, {"Continuos", "Packet (burst)"});
    add(IDC_AV_PACKET_LENGTH, {"188 Bytes", "204 Bytes"});
}

void Karte_AV_QAM_Dlg::PrepareFields() {
    // A card whose output lies on no listed channel is labelled "free"; its frequency has to be
    // typed, so the field opens.
    if (UnlockFieldSwitch || Record().Label(0) == "free")
        GetDlgItem(IDC_AV_OUTPUT_FREQUENCY)->EnableWindow(true);
}

void Karte_AV_QAM_Dlg::ShowLabels() {
    // Input 2 is HDMI, the third entry of the input list; the level list is hidden for it. The
    // value comes from the data area, so a new choice must be stored before this is called.
    const bool hdmi = Data().U8(kInput) == 2;
    for (int id : {IDC_AV_AUDIO_HUB, IDC_AV_HUB_LABEL})
        GetDlgItem(id)->ShowWindow(hdmi ? SW_HIDE : SW_SHOW);
    for (int id : kBaseButtons) SetDlgItemText(id, HexIdDisplay ? "hex." : "dec.");
}

void Karte_AV_QAM_Dlg::ShowIdentifiers() {
    CardDataArea& d = Data();
    for (const Identifier& i : kIdentifiers) SetDlgItemText(i.id, IdentifierText(d.U16(i.offset)));
    // The card record holds copies of the identifiers, which are brought up to date whenever they
    // are shown.
    CopyEncoderIdentifiersToRecord(CurrentUnit, CurrentCard);
}

// Shows the data area and the record, but also writes to both: a card without a valid system rate
// gets default values, and an ASI rate of 0 is replaced. Types other than 111 are laid out for
// QAM.
void Karte_AV_QAM_Dlg::ShowRecord() {
    CardDataArea& d = Data();
    CardRecord& rec = Record();
    const int t = Type();
    auto show = [this](int id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    auto select = [this](int id, int index) { Ctrl<ComboBox>(id).SetCurSel(index); };

    // 1. A card never configured gets the encoder's defaults.
    if (d.U16(kSystemRate) < 1000) {
        // Gives each slot an identifier of its own while slot numbers stay below 16: CurrentUnit 1
        // and CurrentCard 3 give 16 * 2 + 3 = 35.
        d.SetU16(kTsId, static_cast<uint16_t>(16 * (CurrentUnit + 1) + CurrentCard));
        d.SetU16(kOnId, 0x0010);
        d.U8(kInput) = 2;
        d.U8(kAudioHub) = 0;
        d.SetU16(kAudioFlags, static_cast<uint16_t>((d.U16(kAudioFlags) | kStereo) & ~kScaleToSd));
        // With 5000 stored the test above fails from now on, so the defaults do not overwrite
        // later changes.
        d.SetU16(kSystemRate, 5000);
        d.SetU16(kAudioRate, 128);
        d.SetU16(kPmtPid, 0x0101);
        d.SetU16(kVideoPid, 0x0102);
        d.SetU16(kAudioPid, 0x0103);
        // The same value as the video PID, so by default the clock reference is expected in the
        // video stream.
        d.SetU16(kPcrPid, 0x0102);
        d.SetU16(kServiceId, 0x0100);
        // On a QAM card this selects modulation entry 3. On type 111 the same byte gives
        // modulation 0, and its upper half, 3, falls back to the last bandwidth entry.
        rec.U8(43) = 0x30;
    }

    // 2.-3. The RF layout of the type: QAM with spectrum and symbol rate, or COFDM 2K.
    FillModulationCombo(Ctrl<ComboBox>(IDC_AV_MODULATION));
    const bool qam = t != 111;
    SetDlgItemText(IDC_AV_GROUP_RF, qam ? "RF-Output parameter" : "RF-Output parameter (2K-Mode)");
    SetDlgItemText(IDC_AV_LABEL_SPECTRUM, qam ? "Spectrum:" : "Guard interval:");
    SetDlgItemText(IDC_AV_LABEL_SYMBOL_RATE, qam ? "Symbol rate:" : "FEC:");
    for (int id : {IDC_AV_SPECTRUM_NORM, IDC_AV_SPECTRUM_INV, IDC_AV_SYMBOL_RATE, IDC_AV_UNIT_MSPS})
        show(id, qam);
    for (int id :
         {IDC_AV_LABEL_BANDWIDTH, IDC_AV_BANDWIDTH, IDC_AV_UNIT_MHZ, IDC_AV_GUARD, IDC_AV_FEC})
        show(id, !qam);

    // 4.-5. Labels, card type and version.
    ShowLabels();
    ShowTypeName();
    ShowVersion();

    // 6. The encoder.
    select(IDC_AV_INPUT, d.U8(kInput));
    // The list starts at 1000 and goes up by 500, so 5000 is entry 5000 / 500 - 2 = 8.
    select(IDC_AV_SYSTEM_RATE, d.U16(kSystemRate) / 500 - 2);
    ComboBox& audioRate = Ctrl<ComboBox>(IDC_AV_AUDIO_RATE);
    const int rateEntry =
        audioRate.FindStringExact(-1, std::to_string(d.U16(kAudioRate)) + " kbps");
    // A rate that is not in the list shows as entry 3, 128 kbps, the same as the default.
    audioRate.SetCurSel(rateEntry >= 0 ? rateEntry : 3);
    select(IDC_AV_AUDIO_MODE, (d.U16(kAudioFlags) & kStereo) ? 1 : 0);
    // The byte is signed: 0xFD is -3, which is entry 13 and reads "-3.0 dB".
    select(IDC_AV_AUDIO_HUB, static_cast<int8_t>(d.U8(kAudioHub)) + 16);
    CheckDlgButton(IDC_AV_SCALE, (d.U16(kAudioFlags) & kScaleToSd) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_AV_SERVICE_NAME, Cp1252ToUtf8(d.Text(kServiceName, kNameField)));
    SetDlgItemText(IDC_AV_PROVIDER_NAME, Cp1252ToUtf8(d.Text(kProviderName, kNameField)));

    // 7. Identifiers.
    ShowIdentifiers();

    // 8. The output.
    SetDlgItemText(IDC_AV_OUTPUT_LABEL, Cp1252ToUtf8(rec.Label(0)));
    CheckDlgButton(IDC_AV_ACTIVE, (rec.U8(29) & 0x10) == 0 ? BST_CHECKED : BST_UNCHECKED);
    // The pair is stored low byte first, so byte 37 leads: 0x47 and 0x40 give "4740", shown as
    // "474,0".
    const uint8_t pair[2] = {rec.U8(37), rec.U8(36)};
    const std::string digits = BcdToText(pair);
    SetDlgItemText(IDC_AV_OUTPUT_FREQUENCY, digits.substr(0, 3) + "," + digits.substr(3));

    // 9. The RF parameters.
    if (qam) {
        const bool inverted = (rec.U8(29) & 0x20) != 0;
        CheckDlgButton(IDC_AV_SPECTRUM_NORM, inverted ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(IDC_AV_SPECTRUM_INV, inverted ? BST_CHECKED : BST_UNCHECKED);
        SelectSymbolRateEntry(0, Ctrl<ComboBox>(IDC_AV_SYMBOL_RATE));
        select(IDC_AV_MODULATION, (rec.U8(43) >> 4) & 0x07);
    } else {
        // Values outside the lists get a substitute: modulation 3 shows as entry 1, FEC above 4 as
        // 2/3. Bandwidth and guard interval run against their lists, so guard 0 is entry 3 and
        // guard 3 is entry 0. CollectRecord stores them reversed in the same way.
        const int modulation = rec.U8(43) & 0x03;
        select(IDC_AV_MODULATION, modulation == 3 ? 1 : modulation);
        const int bandwidth = rec.U8(43) >> 4;
        select(IDC_AV_BANDWIDTH, bandwidth < 3 ? 2 - bandwidth : 2);
        const int guard = rec.U8(45) >> 4;
        select(IDC_AV_GUARD, guard < 4 ? 3 - guard : 0);
        const int fec = rec.U8(45) & 0x07;
        select(IDC_AV_FEC, fec < 5 ? fec : 1);
    }

    // 10. The ASI output; a rate never set runs at 10 Mbit/s.
    const uint16_t asi = d.U16(kAsiFlags);
    CheckDlgButton(IDC_AV_ASI_ACTIVE, (asi & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    // Written into the data area, not just shown, so the rate is there for a transfer even if
    // nobody edits it.
    if (d.I32(kAsiRate) == 0) d.SetI32(kAsiRate, 10000);
    const int32_t rate = d.I32(kAsiRate);
    char text[24];
    // A stored 27500 reads "27,500", a form that ParseAsiDataRate takes back unchanged.
    std::snprintf(text, sizeof text, "%d,%.3d", rate / 1000, rate % 1000);
    SetDlgItemText(IDC_AV_ASI_RATE, text);
    select(IDC_AV_TS_FORMAT, (asi >> 1) & 0x01);
    select(IDC_AV_PACKET_LENGTH, (asi >> 2) & 0x01);

    // 11. The card status.
    ShowStatus();
    // A Read may have found the output on no channel: its frequency can be typed then.
    if (Record().Label(0) == "free") GetDlgItem(IDC_AV_OUTPUT_FREQUENCY)->EnableWindow(true);
}

int Karte_AV_QAM_Dlg::CollectIdentifiers() {
    // All are checked before any is stored, so a refusal changes nothing.
    uint16_t values[std::size(kIdentifiers)];
    for (size_t i = 0; i < std::size(kIdentifiers); ++i) {
        // Each entry starts with the stored value before its typed text is checked.
        values[i] = Data().U16(kIdentifiers[i].offset);
        if (CheckDecimalHexInput(this, GetDlgItemText(kIdentifiers[i].id), values[i]) == 0)
            return 0;
    }
    for (size_t i = 0; i < std::size(kIdentifiers); ++i)
        Data().SetU16(kIdentifiers[i].offset, values[i]);
    // The record's copies follow what was typed.
    CopyEncoderIdentifiersToRecord(CurrentUnit, CurrentCard);
    return 1;
}

int Karte_AV_QAM_Dlg::CollectAsiRate() {
    const std::string text = GetDlgItemText(IDC_AV_ASI_RATE);
    // The word "auto" is no number; it leaves the stored rate as it is.
    if (text == "auto") return 1;
    const int64_t rate = ParseAsiDataRate(text);
    // A negative result means unreadable text. 100,000 itself is still accepted, 100,001 is not.
    if (rate < 0 || rate > kMaxAsiRate) {
        MessageBox(this, "The entered output data rate is invalid!\n\nMax. Input: 100,000 Mbit/s",
                   "Output A (ASI)", MB_OK);
        return 0;
    }
    Data().SetI32(kAsiRate, static_cast<int32_t>(rate));
    return 1;
}

// Stores the fields in the data area and the record and returns 0 after a refused identifier,
// symbol rate or ASI rate. The steps before the refusal stay stored. OnInputChange relies on the
// input coming first.
int Karte_AV_QAM_Dlg::CollectRecord() {
    CardDataArea& d = Data();
    CardRecord& rec = Record();
    const int t = Type();
    // A list without a selection leaves its field as it is.
    auto sel = [this](int id) { return Ctrl<ComboBox>(id).GetCurSel(); };

    // 1. The encoder.
    if (const int input = sel(IDC_AV_INPUT); input >= 0) d.U8(kInput) = static_cast<uint8_t>(input);
    // Reverses the entry shown: entry 8 stores (8 + 2) * 500 = 5000.
    if (const int rate = sel(IDC_AV_SYSTEM_RATE); rate >= 0)
        d.SetU16(kSystemRate, static_cast<uint16_t>((rate + 2) * 500));
    if (const int rate = sel(IDC_AV_AUDIO_RATE); rate >= 0)
        d.SetU16(kAudioRate, static_cast<uint16_t>(std::stoi(kAudioRates[rate])));
    const int mode = sel(IDC_AV_AUDIO_MODE);
    const bool stereo = mode < 0 ? (d.U16(kAudioFlags) & kStereo) != 0 : mode == 1;
    // The whole word is built anew from three bits: stereo without scaling gives 0x60, with
    // scaling 0xE0.
    d.SetU16(kAudioFlags, static_cast<uint16_t>(
                              kAudioAlways | (stereo ? kStereo : 0) |
                              (IsDlgButtonChecked(IDC_AV_SCALE) == BST_CHECKED ? kScaleToSd : 0)));
    if (const int hub = sel(IDC_AV_AUDIO_HUB); hub >= 0)
        d.U8(kAudioHub) = static_cast<uint8_t>(static_cast<int8_t>(hub - 16));

    // 2. Names: the area keeps 32 characters, the record's two fields 20.
    const std::string service = Utf8ToCp1252(GetDlgItemText(IDC_AV_SERVICE_NAME)).substr(0, 32);
    d.SetText(kServiceName, kNameField, service);
    rec.SetText(0, CardRecord::kNameWidth, service.substr(0, 20));
    rec.SetText(46, CardRecord::kNameWidth, service.substr(0, 20));
    // Clears bytes 67 to 234 inclusive, which is 168 bytes, so nothing of an earlier content stays
    // behind the second copy of the name.
    std::memset(rec.Bytes() + 67, 0, 234 - 67 + 1);
    d.SetText(kProviderName, kNameField,
              Utf8ToCp1252(GetDlgItemText(IDC_AV_PROVIDER_NAME)).substr(0, 32));

    // 3. Identifiers.
    if (CollectIdentifiers() == 0) return 0;

    // 4.-5. The output frequency, its label and the output switch.
    std::string output = GetDlgItemText(IDC_AV_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, rec.Bytes() + 37, 0);
    // Follows the frequency because the call gets just the unit and the card, not the text of the
    // field.
    OutputChannelText(0, CurrentUnit, CurrentCard, 1);
    // The card wants bit 6 always; set here already, a refused symbol rate below keeps it.
    rec.U8(29) = static_cast<uint8_t>((rec.U8(29) & 0x08) | 0x40);
    if (IsDlgButtonChecked(IDC_AV_ACTIVE) != BST_CHECKED) rec.U8(29) |= 0x10;

    // 6.-7. The RF parameters of the type.
    if (t != 111) {
        // The byte was rebuilt above without this bit, so normal spectrum needs no clearing.
        if (IsDlgButtonChecked(IDC_AV_SPECTRUM_INV) == BST_CHECKED) rec.U8(29) |= 0x20;
        if (CheckOutputSymbolRate(this, Ctrl<ComboBox>(IDC_AV_SYMBOL_RATE), 0) == 0) return 0;
        if (const int modulation = sel(IDC_AV_MODULATION); modulation >= 0)
            rec.U8(43) = static_cast<uint8_t>(modulation * 16);
    } else {
        const int modulation = sel(IDC_AV_MODULATION), bandwidth = sel(IDC_AV_BANDWIDTH);
        const int guard = sel(IDC_AV_GUARD), fec = sel(IDC_AV_FEC);
        const uint8_t old43 = rec.U8(43), old45 = rec.U8(45);
        // Modulation goes to the low bits and bandwidth to the upper half, counted against the
        // list: modulation entry 1 with bandwidth entry 0 gives 1 + 16 * 2 = 0x21.
        rec.U8(43) = static_cast<uint8_t>((modulation < 0 ? old43 & 0x03 : modulation) |
                                          (bandwidth < 0 ? old43 & 0x70 : 16 * (2 - bandwidth)));
        // Guard entry 0 with FEC entry 2 gives 16 * 3 + 2 = 0x32.
        rec.U8(45) = static_cast<uint8_t>((guard < 0 ? old45 & 0x70 : 16 * (3 - guard)) |
                                          (fec < 0 ? old45 & 0x07 : fec));
    }

    // 9.-10. The ASI output.
    if (CollectAsiRate() == 0) return 0;
    uint16_t asi = d.U16(kAsiFlags);
    const int format = sel(IDC_AV_TS_FORMAT), length = sel(IDC_AV_PACKET_LENGTH);
    if (format >= 0) asi = static_cast<uint16_t>((asi & ~0x02) | (format << 1));
    if (length >= 0) asi = static_cast<uint16_t>((asi & ~0x04) | (length << 2));
    asi = static_cast<uint16_t>((asi & ~0x01) |
                                (IsDlgButtonChecked(IDC_AV_ASI_ACTIVE) == BST_CHECKED ? 1 : 0));
    // Three bits are kept: bit 0 output on, bit 1 burst format, bit 2 packets of 204 bytes. All
    // three together are 0x07, and higher bits are cleared.
    d.SetU16(kAsiFlags, static_cast<uint16_t>(asi & 0x07));
    return 1;
}

void Karte_AV_QAM_Dlg::OnBaseButton() {
    // The typed texts must be taken over before the base changes, since they were typed in the old
    // one. A refused identifier keeps the old base, and the fields stay as typed.
    if (CollectIdentifiers() == 0) return;
    HexIdDisplay = HexIdDisplay ? 0 : 1;
    ShowLabels();
    ShowIdentifiers();
}

void Karte_AV_QAM_Dlg::OnInputChange() {
    // ShowLabels reads the input from the data area, so it has to be stored first. The result can
    // be ignored: the input is stored before the first step that may refuse.
    CollectRecord();
    ShowLabels();
}

void Karte_AV_QAM_Dlg::ShowStatus() {
    CardEditor::ShowStatus();
    const CardStatusArea& status = Project().cardStatus[CurrentUnit];
    const int s = CurrentCard;
    // Bit 0 in either of two status bytes of the slot offers the error details; for slot 2 these
    // are bytes 233 and 265.
    const bool error = ((status.U8(225 + 4 * s) | status.U8(257 + 4 * s)) & 0x01) != 0;
    GetDlgItem(IDC_AV_ERROR_INFO)->ShowWindow(error ? SW_SHOW : SW_HIDE);
}

// Loads the configuration tables, then the type, then the status, and stops with 0 at the first
// failure. The transfers report success with 0, the opposite of this method. There may be no
// progress bar, so it is tested before its step is set.
int Karte_AV_QAM_Dlg::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ProgressBar* bar = Progress()) bar->SetStep(5);
    if (ReadAllConfigTables(this, Progress(), 70, unit, slot) != 0) return 0;
    SetProgress(70);
    const int r = DeviceRequest(unit, Record().Bytes() + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(90);
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

// Sends the configuration of the current card and turns the transfer's 0 for success into the 1
// that the editor steps return.
int Karte_AV_QAM_Dlg::ProgramTransfers() {
    if (ProgressBar* bar = Progress()) bar->SetStep(5);
    return TransferCardConfig(this, Progress(), 75, CurrentUnit, CurrentCard, 1, nullptr) == 0 ? 1
                                                                                               : 0;
}

int Karte_AV_QAM_Dlg::ReadBack() {
    // The status, and with it the card's status table.
    if (ReadCardStatus(CurrentUnit, this, CurrentCard, false) != 0) return 0;
    return TransferConfigTable(CurrentUnit, this, CurrentCard, 0, 2, 2, 0, 0, {}, 0) == 0 ? 1 : 0;
}

void Karte_AV_QAM_Dlg::OnFinalStep(Command command, bool ok) {
    // A read shows the fields again whatever became of it.
    if (command == Command::Read && !ok) ShowRecord();
}

// Fetches status and status table anew before showing them, so the message describes the card as
// it is now. A failed transfer ends it without the error message box.
void Karte_AV_QAM_Dlg::OnErrorInfo() {
    const int unit = CurrentUnit, s = CurrentCard;
    if (ReadCardStatus(unit, this, s, false) != 0) return;
    if (TransferConfigTable(unit, this, s, 0, 2, 2, 0, 0, {}, 0) != 0) return;
    ShowStatus();
    const CardStatusArea& status = Project().cardStatus[unit];
    // Each slot has two bytes in each of two blocks: for slot 2, a and b are bytes 293 and 294, c
    // and d bytes 309 and 310.
    const uint8_t a = status.U8(289 + 2 * s), b = status.U8(290 + 2 * s);
    const uint8_t c = status.U8(305 + 2 * s), d = status.U8(306 + 2 * s);
    std::string caption;
    const std::string text = ErrorInfoText(a, b, c, d, caption);
    MessageBox(this, text, caption, MB_OK | MB_ICONINFORMATION);
    ShowStatus();
}

}  // namespace koprana

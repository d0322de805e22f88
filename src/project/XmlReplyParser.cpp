/*
 * Copies one section of an XML card document into the binary records of a card and into a few
 * program-wide result areas. The public function finds the root element, then the section by name
 * and number, and hands it to the reader for that kind of section. Readers look up child elements,
 * convert their texts and write the fields; as a rule an absent element leaves its field as it
 * was, and where a reader resets a field instead, this is deliberate per field. Sections depend on
 * earlier ones: a modulator section has to be read before the decoder section of the same number,
 * and an input section before the quality values of that input.
 */
#include "project/XmlReplyParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/SignalQuality.h"
#include "project/Windows1252.h"
#include "project/XmlCardState.h"
#include "project/XmlDocument.h"
#include "project/XmlRequestWriter.h"
#include "project/XmlText.h"
#include "project/XmlWords.h"

namespace koprana {

namespace {

// The card (its data area) whose modulator section said audio_dual_mode "switched", read and
// cleared by the decoder section of the same number of that card: a mark left by a card whose
// read broke off must not turn another card's dual audio into switched.
const CardDataArea* DualSwitchedBy[4];

using Node = XmlElementHandle;

// A card input's SAT input byte for an input left open.
constexpr uint8_t kOpenSatInput = 0xFF;

// The text of a child element, or null when it is absent or has no text.
const char* Value(const Node& parent, std::string_view name) {
    // Readers pass the result of a failed section lookup straight in here, so they rely on the
    // empty element having no children: the lookup then gives null and the field is skipped.
    return ChildElementText(parent, name);
}

// The document decodes entities once; a received text is only converted to the code page
// and cut to its field. A text that is no well-formed UTF-8 is in the code page already: older
// programs wrote the names so into the cards and the project files.
std::string RecordText(const char* utf8) {
    // Null counts as an empty text, so a caller can pass the result of Value directly and get an
    // empty field for an absent element.
    const std::string_view text = utf8 ? utf8 : "";
    return IsUtf8(text) ? Utf8ToAnsi(text) : std::string(text);
}

// Keeps "absent" apart from the number 0: callers either skip the field when there is no value, or
// choose value_or(0) to reset it.
std::optional<int> Int(const Node& parent, std::string_view name) {
    const char* v = Value(parent, name);
    if (!v) return std::nullopt;
    return ParseXmlInt(v);
}

// Has three outcomes: no value when the element is absent, true for exactly `word`, false for
// every other text. The comparison is case-sensitive, so "On" does not count as "on".
std::optional<bool> Flag(const Node& parent, std::string_view name, const char* word) {
    const char* v = Value(parent, name);
    if (!v) return std::nullopt;
    return std::strcmp(v, word) == 0;
}

// A text for a field of `width` bytes (a terminating zero included), cut as the field keeps
// it. A document's texts come without white space at their ends, so none is kept where the
// cut ends the text either: the field then reads back from the next document as it is.
std::string FieldText(const char* utf8, size_t width) {
    // The conversion comes before the cut because the width counts bytes of the code page; cutting
    // the UTF-8 form could split a character of several bytes.
    std::string text = RecordText(utf8);
    // One byte is reserved for the terminating zero. With width 4, "ab cd" is cut to "ab " and
    // then trimmed to "ab". Width 0 skips the cut, as width - 1 would wrap around.
    if (width > 0 && text.size() > width - 1) text.resize(width - 1);
    while (!text.empty() && IsXmlSpace(text.back())) text.pop_back();
    return text;
}

// Writes the field only when the element has a text, so it cannot be used to clear one. The
// forwarding reference lets it take both the const decoder records and the modifiable CAM blocks.
template <class Record>
void StoreText(Record&& r, size_t off, size_t width, const Node& parent, std::string_view name) {
    if (const char* v = Value(parent, name)) r.SetText(off, width, FieldText(v, width));
}

// Four BCD digits are all a 16-bit field holds, so the number is limited to 0 to 9999 first: -5
// becomes 0 and 12000 becomes 9999.
uint16_t ClampBcd(int number) {
    return NumberToBcd(number < 0 ? 0 : number > 9999 ? 9999 : number);
}

// Returns the position of the first exact, case-sensitive match, or -1. Callers must handle the -1
// before they store the result in an unsigned field.
int IndexOf(const char* const* words, int count, const char* text) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(words[i], text) == 0) return i;
    return -1;
}

// `bit` is a mask and not a bit number: 4 means the third bit. The same holds for the two
// functions below, which go through the card's 16-bit flag words and keep the other bits.
void SetBit(uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? byte | bit : byte & ~bit);
}
void SetBit16(CardDataArea& area, int k, uint16_t bit, bool on) {
    const uint16_t f = area.InputFlags(k);
    area.SetInputFlags(k, static_cast<uint16_t>(on ? f | bit : f & ~bit));
}
void SetOutputBit(CardDataArea& area, int k, uint16_t bit, bool on) {
    const uint16_t f = area.OutputFlags(k);
    area.SetOutputFlags(k, static_cast<uint16_t>(on ? f | bit : f & ~bit));
}

// The index of a colour value ("%06x%02x") in the colour table and of its alpha in the
// table of that colour kind; 0 when not in a table.
void ReadColour(const QuadTcDecoderRecord& d, int kind, const char* text) {
    // The low byte is the alpha and the bits above it are the colour: "ff000080" splits into
    // colour ff0000 and alpha 80. Each half is looked up on its own, so an unknown alpha does not
    // spoil a known colour.
    const unsigned v = ParseXmlHex(text);
    int colour = 0, alpha = 0;
    for (int i = 0; i < 9; ++i)
        if (kOsdColours[i] == (v >> 8)) colour = i;
    for (int i = 0; i < 5; ++i)
        if (kOsdAlphas[kind][i] == (v & 0xFF)) alpha = i;
    d.ColourIndex(kind) = static_cast<uint8_t>(colour);
    d.TransparencyIndex(kind) = static_cast<uint8_t>(alpha);
}

void ReadDate(const QuadTcDecoderRecord& d, size_t at, const char* text) {
    int day, month, year;
    // sscanf returns how many numbers it converted, and only those variables hold a value, hence
    // the stepwise tests. "12.5" sets day and month and keeps the stored year; an empty text
    // changes nothing.
    const int n = std::sscanf(text, "%d.%d.%d", &day, &month, &year);
    if (n >= 1) d.U8(at + QuadTcDecoderRecord::kDay) = static_cast<uint8_t>(day);
    if (n >= 2) d.U8(at + QuadTcDecoderRecord::kMonth) = static_cast<uint8_t>(month);
    if (n >= 3) d.SetU16(at + QuadTcDecoderRecord::kYear, static_cast<uint16_t>(year));
}

void ReadTime(const QuadTcDecoderRecord& d, size_t at, const char* text) {
    int hour, minute;
    // As with the date, only converted parts are stored: "7" sets the hour and keeps the minute.
    const int n = std::sscanf(text, "%d:%d", &hour, &minute);
    if (n >= 1) d.U8(at + QuadTcDecoderRecord::kHour) = static_cast<uint8_t>(hour);
    if (n >= 2) d.U8(at + QuadTcDecoderRecord::kMinute) = static_cast<uint8_t>(minute);
}

// Fills audio track i (0 or 1) from the "audio" element whose num is i + 1. `section` is the
// decoder section itself, which holds both tracks as direct children.
void ReadAudio(const QuadTcDecoderRecord& d, const Node& section, int i) {
    using D = QuadTcDecoderRecord;
    const std::string num = std::to_string(i + 1);
    const Node a = FindChildElementWithAttribute(section, "audio", "num", num.c_str());
    if (IsEmptyElement(a)) {
        // A missing track is recorded by a special language code alone; its type and PID fields
        // keep their old contents.
        d.SetText(d.AudioLanguageOffset(i), D::kCodeWidth, D::kNoAudio);
        return;
    }
    StoreText(d, d.AudioLanguageOffset(i), D::kCodeWidth, a, "lang");
    StoreText(d, d.AudioTypeOffset(i), D::kCodeWidth, a, "type");
    if (auto v = Int(a, "pid")) d.SetU16(d.AudioPidOffset(i), static_cast<uint16_t>(*v));
    StoreText(d, d.AudioPidTypeOffset(i), D::kCodeWidth, a, "pid_type");
}

// k is 0 to 3, which XmlReplyParser checks before the call; it indexes DualSwitchedBy as well as
// the records. Absent elements keep their stored values, except for the audio mode and the
// language of a missing audio track.
void ReadDecoder(const Node& s, CardDataArea& area, int k) {
    using D = QuadTcDecoderRecord;
    const D d = DecoderRecordOf(area, k);
    const QuadTcOutputRecord p = OutputRecordOf(area, k);
    // An empty optional means the element was absent, and the flag then stays as stored.
    const auto setFlag = [&](uint32_t bit, std::optional<bool> on) {
        if (on) d.SetFlag(bit, *on);
    };
    // The old selection is masked out before the new one goes in, and the number is cut to three
    // bits so that it cannot spill into neighbouring flags: 9 would be stored as 1.
    if (auto v = Int(s, "input_sel"))
        d.SetFlags((d.Flags() & ~D::kInputMask) |
                   ((static_cast<uint32_t>(*v) & 7) << D::kInputShift));
    if (auto v = Int(s, "cam_sel"))
        d.SetFlags((d.Flags() & ~D::kCamMask) | ((static_cast<uint32_t>(*v) & 3) << D::kCamShift));
    setFlag(D::kPidMode, Flag(s, "mode", "pid"));
    // The mode is reset first, so a section without audio_mode, or with an unknown word, ends up
    // with mode 0 and not with the previous one.
    p.AudioMode() = 0;
    if (const char* v = Value(s, "audio_mode")) {
        const int mode = IndexOf(kXmlAudioModes, 7, v);
        p.AudioMode() = static_cast<uint8_t>(mode < 0 ? 0 : mode);
        // The decoder section alone does not tell switched dual audio from plain dual. The mark
        // set by ReadModulator decides, and it counts only if it points at this same card's data
        // area.
        if (mode == QuadTcOutputRecord::kDual && DualSwitchedBy[k] == &area)
            p.AudioMode() = QuadTcOutputRecord::kDualSwitched;
    }
    // Cleared whether or not it was used, so that one modulator section influences at most one
    // decoder section.
    DualSwitchedBy[k] = nullptr;
    StoreText(d, D::kServiceName, D::kServiceNameWidth, s, "serv_name");
    if (auto v = Int(s, "sid")) d.SetServiceId(static_cast<uint16_t>(*v));
    if (auto v = Int(s, "pcr")) d.SetU16(D::kPcrPid, static_cast<uint16_t>(*v));
    const Node video = FindChildElement(s, "video");
    if (auto v = Int(video, "pid")) d.SetU16(D::kVideoPid, static_cast<uint16_t>(*v));
    StoreText(d, D::kVideoType, D::kVideoTypeWidth, video, "pid_type");
    if (auto v = Flag(video, "norm", "secam")) p.Norm() = *v ? 1 : 0;
    ReadAudio(d, s, 0);
    ReadAudio(d, s, 1);
    const Node teletext = FindChildElement(s, "teletext");
    setFlag(D::kTeletextOn, Flag(teletext, "ena", "on"));
    if (auto v = Int(teletext, "pid")) d.SetU16(D::kTeletextPid, static_cast<uint16_t>(*v));
    const Node subtitle = FindChildElement(s, "subtitle");
    setFlag(D::kSubtitleOn, Flag(subtitle, "ena", "on"));
    StoreText(d, D::kSubtitleLanguage, D::kCodeWidth, subtitle, "lang");
    if (const char* v = Value(FindChildElement(s, "wss"), "mode")) {
        const char c = v[0];
        // Only the first character decides, which needs no length check: an empty text has its
        // terminating zero there and falls through to 0 like an unknown word.
        d.WssMode() = c == '1' ? 3 : c == '4' ? 2 : c == 'd' ? 1 : c == 'o' ? 4 : 0;
    }
    const Node vps = FindChildElement(s, "vps");
    setFlag(D::kVpsOn, Flag(vps, "ena", "on"));
    setFlag(D::kCniFixed, Flag(vps, "mode", "man"));
    if (auto v = Int(vps, "cni")) d.SetU16(D::kCni, static_cast<uint16_t>(*v));
    const Node lines = FindChildElement(s, "testlines");
    // One number supplies two things: the value of the test line and its on flag. A value of 0 is
    // stored and switches the line off; an absent element changes neither.
    for (int t = 0; t < 6; ++t) {
        if (auto v = Int(lines, kXmlTestLines[t])) {
            d.SetTestLine(t, static_cast<uint16_t>(*v));
            d.SetFlag(1u << (D::kTestLineBit + t), *v != 0);
        }
    }
    const Node osd = FindChildElement(s, "osd");
    // "timer" sets both the on flag and the timer flag, "on" sets the first and clears the second,
    // and any other word clears both.
    if (const char* v = Value(osd, "ena")) {
        const bool timer = std::strcmp(v, "timer") == 0, on = std::strcmp(v, "on") == 0;
        d.SetFlag(D::kOsdOn, timer || on);
        d.SetFlag(D::kOsdTimer, timer);
    }
    // This setting belongs to the card and not to decoder k, so the decoder section read last
    // determines it for all of them.
    if (auto v = Int(osd, "time_sync_source")) OsdClockSource(area) = static_cast<uint8_t>(*v);
    if (auto v = Int(osd, "period")) d.SetU16(D::kPeriod, static_cast<uint16_t>(*v));
    if (auto v = Int(osd, "duration")) d.SetU16(D::kDuration, static_cast<uint16_t>(*v));
    // Start and end share one layout of day, month, year, hour and minute; the second argument is
    // the offset where that block begins.
    if (const char* v = Value(osd, "date_on")) ReadDate(d, D::kStart, v);
    if (const char* v = Value(osd, "time_on")) ReadTime(d, D::kStart, v);
    if (const char* v = Value(osd, "date_off")) ReadDate(d, D::kEnd, v);
    if (const char* v = Value(osd, "time_off")) ReadTime(d, D::kEnd, v);
    StoreText(d, D::kOsdText, D::kOsdTextWidth, osd, "text");
    StoreText(d, D::kErrorText, D::kOsdTextWidth, osd, "error_text");
    setFlag(D::kErrorTextOn, Flag(osd, "error_text_ena", "on"));
    if (auto v = Int(osd, "error_time")) d.SetU16(D::kErrorTime, static_cast<uint16_t>(*v));
    if (auto v = Int(osd, "dir")) d.U8(D::kDirection) = static_cast<uint8_t>(*v);
    // Only the low 24 bits are compared with the table of positions. A number that is not in the
    // table selects entry 0.
    if (auto v = Int(osd, "y_pos_4_3")) {
        int index = 0;
        for (int i = 0; i < 5; ++i)
            if (kOsdPositions[i] == (*v & 0xFFFFFF)) index = i;
        d.U8(D::kPosition) = static_cast<uint8_t>(index);
    }
    if (const char* v = Value(osd, "bkg_color")) ReadColour(d, D::kBackground, v);
    if (const char* v = Value(osd, "txt_color")) ReadColour(d, D::kText, v);
    if (const char* v = Value(osd, "brd_color")) ReadColour(d, D::kBorder, v);
    if (auto v = Int(osd, "brd_thickn")) d.U8(D::kBorderThickness) = static_cast<uint8_t>(*v);
    if (auto v = Int(osd, "speed")) d.U8(D::kSpeed) = static_cast<uint8_t>(*v);
}

// Inputs 0 and 1 are kept in the card record, inputs 2 and 3 in the card's data area, hence the
// branches on `channel`. Name, frequency, search mode and the two ids are reset when their element
// is absent, and so is the symbol rate where the card has one; the other fields keep their values.
void ReadInput(const Node& s, CardRecord& r, CardDataArea& area, int k) {
    const int type = r.Type();
    const bool channel = k < 2;
    const size_t rec = CardDataArea::InputRecordOffset(k);
    if (auto on = Flag(s, "in_on", "on")) SetBit16(area, k, 1, *on);
    if (type == 200 || type == 201) {
        if (auto v = Int(s, "card_connect_info"))
            area.SetU16(rec + CardDataArea::kInputRecordCode, static_cast<uint16_t>(*v));
        // The document counts from 1 and the stored high byte from 0: 3 is stored as 2. The
        // subtraction is unsigned, so 0 wraps to 0xFF in that byte. The low byte holds the input's
        // flags and is kept.
        if (auto v = Int(s, "card_in_sel"))
            area.SetInputFlags(
                k, static_cast<uint16_t>((area.InputFlags(k) & 0x00FF) |
                                         (((static_cast<unsigned>(*v) - 1u) & 0xFF) << 8)));
    }
    // Null for inputs 2 and 3, so every use of c has to stay behind a test of `channel`.
    const ChannelFields* c = channel ? &CardRecord::Channel(k) : nullptr;
    if (auto v = Int(s, "in_num"); v && channel) {
        // The SAT input index of a base unit's 16 inputs; an input left open is written as
        // 256 (its stored 0xFF plus one), and a number past the sixteen names none either.
        const int input = *v < 1 ? 1 : *v;
        // Number 1 is stored as 0 and 16 as 15; 17 and above, including the 256 of an open input,
        // become 0xFF. Numbers below 1 were raised to 1 above.
        r.bytes[c->satInput] = input > 16 ? kOpenSatInput : static_cast<uint8_t>(input - 1);
    }
    // Unlike StoreText, this stores the name even when the element is absent, which empties the
    // field.
    const std::string name = FieldText(Value(s, "tp_name"), CardRecord::kNameWidth);
    if (channel)
        r.SetName(k, name);
    else
        area.SetInputName(k, name);
    const size_t tuning = CardDataArea::InputTuningOffset(k);
    const uint16_t frequency = ClampBcd(Int(s, "freq").value_or(0));
    if (channel)
        r.SetInputFrequency(k, frequency);
    else
        area.SetU16(tuning, frequency);
    if (!IsTerrestrialXmlCard(type)) {
        // The field holds tenths of the document's number, because 27500 would not fit four BCD
        // digits: it is stored as 2750. The last digit is lost, so 27505 gives 2750 too.
        const uint16_t rate = ClampBcd(Int(s, "symrate").value_or(0) / 10);
        if (channel)
            r.SetInputSymbolRate(k, rate);
        else
            area.SetU16(tuning + 2, rate);
    }
    if (auto v = Int(s, "bandwidth"); v && channel) {
        // Codes run against the bandwidth: 5 gives 5, 6 gives 4, 7 gives 3, and 8 or any other
        // number gives 2. The code occupies bits 3 to 5 of its byte, so 7 puts 0x18 there and the
        // other bits stay.
        const int code = *v == 5 ? 5 : *v == 6 ? 4 : *v == 7 ? 3 : 2;
        uint8_t& b = r.bytes[c->inputSymbolRate + 1];
        b = static_cast<uint8_t>((b & ~0x38) | (code << 3));
    }
    if (auto on = Flag(s, "remotepower", "on")) SetBit16(area, k, 4, *on);
    const char* search = Value(s, "search_mode");
    if (IsTerrestrialXmlCard(type)) {
        const int mode = search ? IndexOf(kXmlTerrestrialSearch, 3, search) : 0;
        // The search mode goes into the upper four bits, the lower four are kept. ReadInputQuality
        // takes the mode from here to decide how to read a terrestrial input's values. A missing
        // or unknown word gives mode 0.
        uint8_t& m = area.InputKind(k);
        m = static_cast<uint8_t>((m & 0x0F) | ((mode < 0 ? 0 : mode) << 4));
    } else {
        const int mode = search ? IndexOf(kXmlSatelliteSearch, 3, search) : 0;
        area.SetInputFlags(
            k, static_cast<uint16_t>((area.InputFlags(k) & ~0x0C) | ((mode < 0 ? 0 : mode) << 2)));
    }
    const auto tsId = static_cast<uint16_t>(Int(s, "ts_id").value_or(0));
    const auto onId = static_cast<uint16_t>(Int(s, "on_id").value_or(0));
    if (channel) {
        r.SetTransportStreamId(k, tsId);
        r.SetOriginalNetworkId(k, onId);
    } else {
        area.SetU16(rec + CardDataArea::kInputRecordTsId, tsId);
        area.SetU16(rec + CardDataArea::kInputRecordOnId, onId);
    }
}

// projectCopy is true for a "write" document and matters only for the RF filter. As with inputs,
// outputs 0 and 1 use the card record and outputs 2 and 3 the data area, and the two places store
// their switches with opposite meaning.
void ReadModulator(const Node& s, CardRecord& r, CardDataArea& area, int k, bool projectCopy) {
    const QuadTcOutputRecord p = OutputRecordOf(area, k);
    const bool channel = k < 2;
    if (auto on = Flag(s, "rf_on", "on")) {
        // The card record has an "off" bit, so the value is inverted; the data area has an "on"
        // bit and takes it as it is.
        if (channel)
            SetBit(r.Flags(k), kChannelRfOff, !*on);
        else
            SetOutputBit(area, k, 1, *on);
    }
    if (auto v = Int(s, "audio1_modulation")) p.SoundStandard() = static_cast<uint8_t>(*v);
    for (int i = 0; i < 2; ++i) {
        const XmlSoundCarrierWords& a = kXmlSoundCarriers[i];
        // Read with the field's own precision so that a stored frequency survives the trip.
        if (const char* v = Value(s, a.frequency)) p.SetCarrierFrequency(i, ParseXmlDouble(v));
        // Levels are written with one decimal; rounding keeps them from drifting.
        if (const char* v = Value(s, a.level))
            p.SetCarrierLevel(i, TruncateToInt(std::round(ParseXmlFloat(v) * 10.0f)));
        // The deviation is stored with 20 added, so that small negative numbers fit a byte: -10 is
        // stored as 10 and 30 as 50.
        if (auto v = Int(s, a.deviation))
            p.Deviation(i) = static_cast<uint8_t>(static_cast<unsigned>(*v) + 20u);
    }
    // The data area's address serves purely as an identity and is not dereferenced. Any word other
    // than "switched" removes the mark, while an absent element leaves it.
    if (auto v = Flag(s, "audio_dual_mode", "switched")) DualSwitchedBy[k] = *v ? &area : nullptr;
    // For example, stored tenths of 2112 are written as 211.25; times ten this is 2112.5, which is
    // truncated to 2112 again.
    if (const char* v = Value(s, "picture_carrier_frequency")) {
        // The writer adds 0.05 MHz, so truncation gives back the stored tenths.
        const uint16_t bcd = ClampBcd(TruncateToInt(ParseXmlFloat(v) * 10.0f));
        if (channel)
            r.SetOutputFrequency(k, bcd);
        else
            p.SetFrequency(bcd);
    }
    if (const char* v = Value(s, "rf_chan")) {
        if (channel)
            r.SetLabel(k, FieldText(v, CardRecord::kLabelWidth));
        else
            area.SetText(CardDataArea::OutputLabelOffset(k), CardDataArea::kOutputLabelWidth,
                         FieldText(v, CardDataArea::kOutputLabelWidth));
    }
    if (const char* v = Value(s, "picture_carrier_level")) {
        // The level is stored as a positive count of half steps below zero: -10.5 becomes 21.
        // Positive levels are stored as 0, and anything below -127.5 as 255. All four outputs have
        // this byte in the card record, so there is no branch on `channel`.
        const int level = TruncateToInt(ParseXmlFloat(v) * -2.0f);
        r.bytes[kQuadTcRfLevelOffsets[k]] = static_cast<uint8_t>(level < 0     ? 0
                                                                 : level > 255 ? 255
                                                                               : level);
    }
    // The project's own write document says "off" for a card without an RF filter whatever
    // the project holds; there its mark is left as it is, or the next table written from the
    // project would differ from the last one. A card's answer marks the filter off.
    const bool filterless = !HasRfFilter(r.Type());
    if (auto on = Flag(s, "rf_filter", "on"); on && !(filterless && projectCopy)) {
        // On a card without an RF filter the result is off whatever the answer says. The branch
        // below inverts the value for the card record, as it does for the RF switch.
        const bool filter = *on && !filterless;
        if (channel)
            SetBit(r.Flags(k), kChannelRfFilterOff, !filter);
        else
            SetOutputBit(area, k, 4, filter);
    }
}

// Writes into the memory that XmlStreamInfoTarget refers to: a head with the ids and the service
// count, followed by service records of fixed size. The buffer's size limits how many services are
// taken.
void ReadStreamInfo(const Node& s, int k) {
    using L = StreamInfoLayout;
    const std::span<uint8_t> t = XmlStreamInfoTarget;
    // Without room for the complete head nothing is written, not even the count.
    if (t.size() < L::kServices) return;
    uint8_t* base = t.data();
    if (auto v = Int(s, "ts_id")) PutU16(base + L::kTsId, static_cast<uint16_t>(*v));
    if (auto v = Int(s, "on_id")) PutU16(base + L::kOnId, static_cast<uint16_t>(*v));
    uint32_t count = 0;
    // The count is set to 0 first and raised only after a record is complete, so it covers no
    // half-filled record and leaves nothing valid from an earlier reading.
    PutU32(base + L::kServiceCount, count);
    // Services have to be numbered without gaps, as the first missing number ends the list: with
    // 1, 2 and 4 present, two services are stored. The audio and subtitle loops below work the
    // same way.
    for (size_t n = 0; n < L::kMaxServices; ++n) {
        const std::string num = std::to_string(n + 1);
        const Node serv = FindChildElementWithAttribute(s, "serv", "num", num.c_str());
        if (IsEmptyElement(serv)) break;
        const size_t at = L::kServices + n * L::kServiceSize;
        if (at + L::kServiceSize > t.size()) break;  // the area is full
        uint8_t* rec = base + at;
        // The buffer may hold an earlier reading. The audio and subtitle counters below are only
        // incremented, so they need this zero to start from.
        std::memset(rec, 0, L::kServiceSize);
        // The low two bits carry the part number counted from 1, modulo 4: parts 0, 1 and 2 give
        // 1, 2 and 3, and part 3 gives 0.
        uint16_t flags = static_cast<uint16_t>((k + 1) & 3);
        if (Flag(serv, "serv_type", "tv").value_or(false)) flags |= L::kTvService;
        if (Flag(serv, "serv_scrambled", "yes").value_or(false)) flags |= L::kScrambled;
        PutU16(rec + L::kFlags, flags);
        PutU16(rec + L::kServiceId, static_cast<uint16_t>(Int(serv, "serv_id").value_or(0)));
        PutText(rec + L::kName, L::kNameWidth, RecordText(Value(serv, "serv_name")));
        for (size_t i = 0; i < L::kMaxEntries; ++i) {
            const std::string anum = std::to_string(i + 1);
            const Node a = FindChildElementWithAttribute(serv, "audio", "num", anum.c_str());
            if (IsEmptyElement(a)) break;
            uint8_t* e = rec + L::kAudios + i * L::kAudioSize;
            const char* lang = Value(a, "aud_lang");
            PutText(e + L::kAudioLanguage, L::kCodeWidth, lang ? RecordText(lang) : "???");
            PutText(e + L::kAudioType, L::kCodeWidth, RecordText(Value(a, "aud_type")));
            // MPEG transport stream PIDs have 13 bits, so higher bits are dropped.
            PutU16(e + L::kAudioPid, static_cast<uint16_t>(Int(a, "aud_pid").value_or(0) & 0x1FFF));
            ++rec[L::kAudioCount];
        }
        for (size_t i = 0; i < L::kMaxEntries; ++i) {
            const std::string snum = std::to_string(i + 1);
            const Node sub = FindChildElementWithAttribute(serv, "subtitle", "num", snum.c_str());
            if (IsEmptyElement(sub)) break;
            PutText(rec + L::kSubtitles + i * L::kSubtitleSize, L::kCodeWidth,
                    RecordText(Value(sub, "sub_lang")));
            ++rec[L::kSubtitleCount];
        }
        PutU32(base + L::kServiceCount, ++count);
    }
}

// The values go into one program-wide quality record, so a new reading replaces that of another
// card or input, and an element that is absent leaves the earlier value there. Only the valid mark
// and one status bit are stored per card and input.
void ReadInputQuality(const Node& s, int unit, int slot, int type, CardDataArea& area, int k) {
    SignalQualityRecord& q = SignalQualityValues;
    CardStatusArea& status = Project().cardStatus[unit];
    if (auto v = Int(s, "status")) {
        q.inputStatus = static_cast<uint8_t>(*v);
        status.SetValidMark(slot, k, 1);
        // Just the bit with value 2 is copied into the card's status byte; its other bits are
        // kept. A status of 3 sets it, a status of 1 clears it.
        SetBit(status.StatusByte(slot, k), 0x02, (*v & 0x02) != 0);
    }
    // A locked input can report a C/N below 0 dB; kept as a word it would wrap to the
    // largest value and show as the best reception. Below 0 shows as 0, with no reserve.
    if (const char* v = Value(s, "s_n"))
        q.signalToNoise =
            static_cast<uint16_t>(std::clamp(TruncateToInt(ParseXmlFloat(v) * 10.0f), 0, 0xFFFF));
    if (const char* v = Value(s, "ber")) q.bitErrorRatio = ParseXmlDouble(v);
    if (const char* v = Value(s, "temperature")) q.temperature = ParseXmlFloat(v);
    if (const char* v = Value(s, "up_time"))
        PutText(reinterpret_cast<uint8_t*>(q.upTime), sizeof q.upTime, RecordText(v));
    // The values below are read only for terrestrial cards, and modeByte is packed differently for
    // each mode.
    if (!IsTerrestrialXmlCard(type)) return;
    if (auto v = Int(s, "level")) q.level = static_cast<uint8_t>(*v);
    if (auto v = Int(s, "per")) q.packetErrors = static_cast<uint32_t>(*v);
    const int mode = area.InputKind(k) >> 4;
    if (mode == 0) {
        if (auto v = Int(s, "sb_rate")) q.symbolRate = static_cast<uint16_t>(*v);
        if (const char* v = Value(s, "mod")) {
            static const char* const kQam[] = {"QPSK",  "16QAM",  "32QAM",
                                               "64QAM", "128QAM", "256QAM"};
            const int code = IndexOf(kQam, 6, v);
            // The table index goes into the upper four bits: "64QAM" has index 3 and gives 0x30.
            // An unknown word gives 0x70, which no table entry produces.
            q.modeByte = static_cast<uint8_t>((code < 0 ? 7 : code) * 16);
        }
    } else if (mode == 1) {
        // This has to come first because it assigns the whole byte, while modulation and guard
        // interval are added to it with OR. "8K", "64QAM" and "1/4" give 0x10, then 0xD0, then
        // 0xD4.
        if (const char* v = Value(s, "transmission"))
            q.modeByte = std::strcmp(v, "2K") == 0 ? 0 : std::strcmp(v, "8K") == 0 ? 0x10 : 0x30;
        if (const char* v = Value(s, "mod")) {
            static const char* const kOfdm[] = {"QPSK", "16QAM", "64QAM"};
            // Adding 1 turns the -1 of an unknown word into 0, so it adds no bits; the guard
            // interval below is handled alike.
            const int code = IndexOf(kOfdm, 3, v) + 1;
            q.modeByte = static_cast<uint8_t>(q.modeByte | code * 64);
        }
        if (const char* v = Value(s, "guard_iv")) {
            static const char* const kGuard[] = {"1/32", "1/16", "1/8", "1/4"};
            q.modeByte = static_cast<uint8_t>(q.modeByte | (IndexOf(kGuard, 4, v) + 1));
        }
    }
}

// The status number is kept per slot and decoder, but the date and time fields exist once per
// unit, so the section read last supplies them for all its cards.
void ReadDecoderInfo(const Node& s, int unit, int slot, int k) {
    CardStatusArea& status = Project().cardStatus[unit];
    if (auto v = Int(s, "status")) {
        status.SetI32(CardStatusArea::DecoderStatusOffset(slot, k), *v);
        status.SetValidMark(slot, k, 1);
    }
    // The date decides for both fields: without it question marks replace date and time, even if a
    // time is present. The widths 12 and 6 have room for "dd.mm.yyyy" and "hh:mm" with their
    // terminating zero.
    if (const char* date = Value(s, "date_act")) {
        status.SetText(CardStatusArea::kDecoderDate, 12, RecordText(date));
        if (const char* time = Value(s, "time_act"))
            status.SetText(CardStatusArea::kDecoderTime, 6, RecordText(time));
    } else {
        status.SetText(CardStatusArea::kDecoderDate, 12, "??.??.????");
        status.SetText(CardStatusArea::kDecoderTime, 6, "??:??");
    }
    if (const char* v = Value(s, "date_last_sync"))
        status.SetText(CardStatusArea::kSyncDate, 12, RecordText(v));
    if (const char* v = Value(s, "time_last_sync"))
        status.SetText(CardStatusArea::kSyncTime, 6, RecordText(v));
}

// Handles both CAMs in one call, which is why no part number is passed in. The blocks belong to
// the CAM number and not to a card, so the card read last is the one they describe; a CAM that is
// absent keeps its block.
void ReadCamInfo(const Node& s, CardDataArea& area) {
    const Node state = FindChildElement(s, "status");
    for (int n = 0; n < 2; ++n) {
        const std::string num = std::to_string(n + 1);
        const Node cam = FindChildElementWithAttribute(state, "cam", "num", num.c_str());
        if (IsEmptyElement(cam)) continue;
        CamStateBlock& block = CamStateBlocks[n];
        uint8_t& flags = block.U8(CamStateBlock::kFlags);
        // StoreText leaves the field alone when module_name is absent; emptying it first keeps the
        // name of a previous module from remaining.
        block.SetText(CamStateBlock::kModuleName, CamStateBlock::kModuleNameWidth, "");
        StoreText(block, CamStateBlock::kModuleName, CamStateBlock::kModuleNameWidth, cam,
                  "module_name");
        if (auto v = Int(cam, "installed")) SetBit(flags, CamStateBlock::kInstalled, *v == 1);
        if (auto v = Flag(cam, "status", "running")) SetBit(flags, CamStateBlock::kRunning, *v);
        // The error mark says whether any service of this CAM reports errors: it is cleared
        // once, before the first service is looked at, and only set afterwards.
        bool examined = false;
        for (int decoder = 0; decoder < 2; ++decoder) {
            // Services are looked up by the service ids stored in the decoder records of outputs 0
            // and 1, so those records must be up to date before this section is read.
            const std::string sid = std::to_string(DecoderRecordOf(area, decoder).ServiceId());
            const Node service = FindChildElementWithAttribute(cam, "service", "sid", sid.c_str());
            if (IsEmptyElement(service)) continue;
            if (ChildElementCount(service) == 0) break;
            if (!examined) SetBit(flags, CamStateBlock::kServiceErrors, false);
            examined = true;
            // The null value accepts any content of the flag attribute, so the element is found
            // whether or not it reports errors. The number is then taken from the first attribute
            // by position, so flag has to be the first one written.
            const Node errors = FindChildElementWithAttribute(service, "errors", "flag", nullptr);
            if (IsEmptyElement(errors)) break;
            if (ParseXmlInt(ElementAttributeAt(errors, 0)) != 0)
                SetBit(flags, CamStateBlock::kServiceErrors, true);
        }
    }
}

// The results are program-wide and describe the card that answered last. An unknown tuner word
// resets the tuner type to 0, whereas an absent element keeps the earlier type.
void ReadHardwareInfo(const Node& s) {
    if (const char* v = Value(s, "tuner_type"))
        XmlTunerType = std::strcmp(v, "dvb_ct2") == 0 ? kTunerDvbCT2 : 0;
    if (auto v = Flag(s, "ci_interface", "yes"))
        SetBit(XmlHardwareInfo, kHardwareCommonInterface, *v);
    if (auto v = Flag(s, "decoder", "h61_ac3")) SetBit(XmlHardwareInfo, kHardwareAc3, *v);
}

}  // namespace

int XmlReplyParser(int unit, int slot, int root, int section, int part, const char* document) {
    // The parse result is not asked for: what was read before an error is still used, and a text
    // without a usable root shows up as kXmlRootMissing. The temporary tree lives until the inner
    // call returns, so the readers must copy the texts they keep.
    return XmlReplyParser(unit, slot, root, section, part, ParseXmlText(document));
}

// Returns kXmlRootMissing when the root element is not found and 0 in all other cases, including
// an absent section or a number out of range. A 0 therefore does not prove that anything was
// stored.
int XmlReplyParser(int unit, int slot, int root, int section, int part, const Node& top) {
    const char* rootName = root == 0 ? "read" : "write";
    Node rootElement = FindChildElement(top, rootName);
    // The parser returns a document's single element directly when nothing else stands beside it,
    // so the root can be `top` itself and not its child. This comparison is case-sensitive, unlike
    // the child lookup.
    if (IsEmptyElement(rootElement) && ElementName(top) == rootName) rootElement = top;
    if (IsEmptyElement(rootElement)) return kXmlRootMissing;
    const char* name = XmlSectionName(section);
    // These ranges are checked before Card and CardData are called with the numbers further down.
    if (name == nullptr || unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount)
        return 0;
    // The numbered sections need a part; the others are asked for with any.
    if (section <= kXmlCam && part < 0) return 0;
    const std::string num = std::to_string(part + 1);
    // The numbered sections are recognised by their order in the enumeration, so a new numbered
    // kind has to be placed no later than kXmlCam. Parts count from 0 and the document from 1:
    // part 0 looks for num "1".
    const Node s = section <= kXmlCam
                       ? FindChildElementWithAttribute(rootElement, name, "num", num.c_str())
                       : FindChildElement(rootElement, name);
    if (IsEmptyElement(s)) return 0;
    CardRecord& r = Card(unit, slot);
    CardDataArea& area = CardData(unit, slot);
    // The card's records hold four parts.
    const bool partInRecords = part < 4;
    switch (section) {
        case kXmlDecoder:
            if (partInRecords) ReadDecoder(s, area, part);
            break;
        case kXmlInput:
            if (partInRecords) ReadInput(s, r, area, part);
            break;
        case kXmlModulator:
            if (partInRecords) ReadModulator(s, r, area, part, root != 0);
            break;
        // Needs no limit on the part, as this reader uses only the part's low two bits and does
        // not index the card's records with it.
        case kXmlStreamInfo: ReadStreamInfo(s, part); break;
        case kXmlInputQuality:
            if (partInRecords) ReadInputQuality(s, unit, slot, r.Type(), area, part);
            break;
        case kXmlDecoderInfo:
            if (partInRecords) ReadDecoderInfo(s, unit, slot, part);
            break;
        case kXmlCamInfo: ReadCamInfo(s, area); break;
        case kXmlHardwareInfo: ReadHardwareInfo(s); break;
        default: break;
    }
    return 0;
}

}  // namespace koprana

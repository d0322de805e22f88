/*
 * Turns a card's stored records into sections of an XML document and appends them to a caller's
 * buffer. XmlRequestWriter picks the writer for the requested section; that writer reads the
 * decoder, output or card records and sends small pieces through Document into a scratch buffer
 * kept per thread. A part reaches the caller's buffer only once it is complete, so an overflow
 * costs nothing already written. A longer document comes from several calls: each takes the length
 * the previous one returned, the first passes 0, and the last sets close.
 */
#include "project/XmlRequestWriter.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/XmlText.h"
#include "project/XmlWords.h"

namespace koprana {

namespace {

constexpr const char* kDeclaration =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// Writes one part of a document into a buffer of fixed size. The parts are made of many
// pieces of a few bytes, so a piece is only copied: no growing, no terminating zero. A piece
// that does not fit marks the document as too long, and nothing more is written.
class Document {
public:
    explicit Document(std::span<char> room) : at_(room.data()), end_(room.data() + room.size()) {}

    // The section writers never test for overflow themselves; whoever owns the Document must ask
    // here once, after the last piece and before using the result.
    bool TooLong() const { return tooLong_; }
    const char* End() const { return at_; }

    void Raw(std::string_view text) { Put(text); }
    // <tag> or </tag> on a line of its own.
    void Open(std::string_view tag) { Line("<", tag, ">\n"); }
    void Close(std::string_view tag) { Line("</", tag, ">\n"); }
    // <tag attribute="number"> on a line of its own.
    void OpenNumbered(std::string_view tag, std::string_view attribute, long number) {
        Put("<");
        Put(tag);
        Put(" ");
        Put(attribute);
        Put("=\"");
        Decimal(number);
        Put("\">\n");
    }
    // <tag>value</tag> with a value that is already document text.
    void Element(std::string_view tag, std::string_view value) {
        StartElement(tag);
        Put(value);
        EndElement(tag);
    }
    // <tag>text</tag> with a record text (Windows-1252), escaped.
    void TextElement(std::string_view tag, const std::string& text) {
        // XmlEscape also converts to UTF-8, and it returns nothing for a text of 1024 bytes or
        // more, which leaves the element empty.
        Element(tag, XmlEscape(text));
    }
    void Int(std::string_view tag, long value) {
        StartElement(tag);
        Decimal(value);
        EndElement(tag);
    }
    // Callers pass masked flags such as flags & 4 directly; the conversion to bool turns any set
    // bit into "on".
    void OnOff(std::string_view tag, bool on) { Element(tag, on ? "on" : "off"); }
    // <tag>first, separator, second (two digits each)</tag>; a third number in full.
    void Numbers(std::string_view tag, char separator, int first, int second, int third = -1) {
        // With '.', the numbers 5, 3 and 2024 give 05.03.2024. The default of -1 leaves the third
        // number out, while a third number of 0 is still written.
        StartElement(tag);
        Decimal(first, 2);
        Put(std::string_view(&separator, 1));
        Decimal(second, 2);
        if (third >= 0) {
            Put(std::string_view(&separator, 1));
            Decimal(third);
        }
        EndElement(tag);
    }

private:
    void Put(std::string_view piece) {
        // The flag is tested first because a shorter piece could still fit after a longer one
        // failed, leaving a gap in the middle. Comparing with the remaining space avoids forming a
        // pointer beyond the end.
        if (tooLong_ || piece.size() > static_cast<size_t>(end_ - at_)) {
            tooLong_ = true;
            return;
        }
        std::memcpy(at_, piece.data(), piece.size());
        at_ += piece.size();
    }
    void Decimal(long value, int width = 0) {
        std::string digits;
        AppendDecimal(digits, value, width);
        Put(digits);
    }
    void Line(std::string_view open, std::string_view tag, std::string_view close) {
        Put(open);
        Put(tag);
        Put(close);
    }
    void StartElement(std::string_view tag) { Line("<", tag, ">"); }
    void EndElement(std::string_view tag) { Line("</", tag, ">\n"); }

    // Next free byte; it never passes end_, which keeps the subtraction in Put from going
    // negative. The memory belongs to the caller and must outlive this object.
    char* at_;
    char* const end_;
    bool tooLong_ = false;
};

// Where a part is built before it joins the document; kept, so that building the documents
// of a whole project asks for memory once.
std::vector<char>& PartScratch() {
    // Every call on a thread shares this buffer, so a finished part has to be copied out before
    // the next one is started. Other threads have their own, so no lock is needed.
    thread_local std::vector<char> scratch;
    return scratch;
}

// A mode outside the table's range 0-6 gives an empty element instead of a read past the table.
const char* AudioModeText(int mode) {
    return mode >= 0 && mode < 7 ? kXmlAudioModes[mode] : "";
}

int BcdWordNumber(uint16_t word) {
    return BcdToNumber(word);
}

// Gives six hex digits of colour followed by two of alpha: colour 0x00ff00 with alpha 0x80 becomes
// 00ff0080. A colour index from 9 up or a transparency index from 5 up falls back to entry 0 of
// its table; the alpha table has a separate row for each kind.
std::string OsdColour(const QuadTcDecoderRecord& d, int kind) {
    const int colour = d.ColourIndex(kind) < 9 ? d.ColourIndex(kind) : 0;
    const int alpha = d.TransparencyIndex(kind) < 5 ? d.TransparencyIndex(kind) : 0;
    std::string text;
    AppendHex(text, kOsdColours[colour], 6);
    AppendHex(text, kOsdAlphas[kind][alpha], 2);
    return text;
}

void WriteAudio(Document& doc, const QuadTcDecoderRecord& d, int i, const QuadTcOutputRecord& p) {
    // An unused audio leaves out the whole element, not just its values.
    if (d.AudioLanguage(i) == QuadTcDecoderRecord::kNoAudio) return;
    const bool pidMode = (d.Flags() & QuadTcDecoderRecord::kPidMode) != 0;
    doc.OpenNumbered("audio", "num", i + 1);
    // Only the second audio has an enable element, and it follows the output record's audio mode:
    // on for the two modes with two PIDs, off for the rest.
    if (i == 1) {
        doc.OnOff("ena", p.AudioMode() == QuadTcOutputRecord::kTwoPidsFixed ||
                             p.AudioMode() == QuadTcOutputRecord::kTwoPidsAuto);
    }
    doc.TextElement("lang", d.AudioLanguage(i));
    // Read once because it serves twice: outside PID mode the same text is also written as
    // pid_type.
    const std::string type = d.Text(d.AudioTypeOffset(i), QuadTcDecoderRecord::kCodeWidth);
    doc.TextElement("type", type);
    doc.Element("lang_2", "");
    // A transport stream PID has 13 bits, so the mask drops the upper three bits of the stored
    // word: 0xE100 gives 256.
    doc.Int("pid", d.U16(d.AudioPidOffset(i)) & 0x1FFF);
    doc.TextElement(
        "pid_type",
        pidMode ? d.Text(d.AudioPidTypeOffset(i), QuadTcDecoderRecord::kCodeWidth) : type);
    doc.Close("audio");
}

void WriteDecoder(Document& doc, CardDataArea& area, int k) {
    using D = QuadTcDecoderRecord;
    const D d = DecoderRecordOf(area, k);
    // The decoder section also needs the output record of the same index, which holds the audio
    // mode and the video norm.
    const QuadTcOutputRecord p = OutputRecordOf(area, k);
    const uint32_t f = d.Flags();
    const bool pidMode = (f & D::kPidMode) != 0;
    doc.Int("input_sel", (f >> D::kInputShift) & 7);
    // WriteCam compares this same field with its part index plus one, so the value 0 assigns the
    // decoder to no CAM.
    doc.Int("cam_sel", (f >> D::kCamShift) & 3);
    doc.Element("mode", pidMode ? "pid" : "auto");
    doc.Int("tsid", 0);
    doc.Int("onid", 0);
    doc.Element("audio_mode", AudioModeText(p.AudioMode()));
    doc.TextElement("serv_name", d.Text(D::kServiceName, D::kServiceNameWidth));
    // In PID mode the card selects no service; the stored id is cleared when the document
    // goes to the card, not when the project keeps its copy.
    doc.Int("sid", pidMode ? 0 : d.ServiceId());
    doc.Int("pcr", d.U16(D::kPcrPid) & 0x1FFF);
    doc.Open("video");
    doc.Element("norm", p.Norm() != 0 ? "secam" : "pal");
    doc.Int("pid", d.U16(D::kVideoPid) & 0x1FFF);
    doc.TextElement("pid_type", d.Text(D::kVideoType, D::kVideoTypeWidth));
    doc.Close("video");
    WriteAudio(doc, d, 0, p);
    WriteAudio(doc, d, 1, p);
    doc.Open("teletext");
    doc.OnOff("ena", f & D::kTeletextOn);
    doc.Int("pid", d.U16(D::kTeletextPid) & 0x1FFF);
    doc.Close("teletext");
    doc.Open("subtitle");
    doc.OnOff("ena", f & D::kSubtitleOn);
    doc.Int("pid", 0);
    doc.TextElement("lang", d.Text(D::kSubtitleLanguage, D::kCodeWidth));
    doc.Element("lang_2", "");
    doc.Close("subtitle");
    doc.Open("wss");
    doc.Element("mode", kXmlWssModes[d.WssMode() < 5 ? d.WssMode() : 0]);
    doc.Close("wss");
    doc.Open("vps");
    doc.Element("mode", (f & D::kCniFixed) ? "man" : "auto");
    doc.OnOff("ena", f & D::kVpsOn);
    doc.Int("cni", d.Cni());
    doc.Close("vps");
    doc.Open("testlines");
    // The six enable flags are consecutive bits from kTestLineBit on, in the order of the names in
    // kXmlTestLines. A cleared bit writes 0 in place of the stored line number.
    for (int t = 0; t < 6; ++t)
        doc.Int(kXmlTestLines[t], (f & (1u << (D::kTestLineBit + t))) ? d.TestLine(t) : 0);
    doc.Close("testlines");
    doc.Open("osd");
    const bool osd = (f & D::kOsdOn) != 0;
    // The timer bit counts only together with the on bit; alone it still gives "off".
    doc.Element("ena", osd && (f & D::kOsdTimer) ? "timer" : osd ? "on" : "off");
    doc.Int("time_sync_source", OsdClockSource(area));
    doc.Int("period", d.U16(D::kPeriod));
    doc.Int("duration", d.U16(D::kDuration));
    // Start and end are blocks of the same layout: at is where a block begins, and the day, month,
    // year, hour and minute offsets are relative to it.
    const auto date = [&](const char* tag, size_t at) {
        doc.Numbers(tag, '.', d.U8(at + D::kDay), d.U8(at + D::kMonth), d.U16(at + D::kYear));
    };
    const auto time = [&](const char* tag, size_t at) {
        doc.Numbers(tag, ':', d.U8(at + D::kHour), d.U8(at + D::kMinute));
    };
    date("date_on", D::kStart);
    time("time_on", D::kStart);
    date("date_off", D::kEnd);
    time("time_off", D::kEnd);
    doc.TextElement("text", d.Text(D::kOsdText, D::kOsdTextWidth));
    doc.Int("dir", d.U8(D::kDirection));
    doc.OnOff("error_text_ena", f & D::kErrorTextOn);
    doc.Int("error_time", d.U16(D::kErrorTime));
    doc.TextElement("error_text", d.Text(D::kErrorText, D::kOsdTextWidth));
    // The stored byte is an index into the position table, with entry 0 for values from 5 up. The
    // 16:9 position is calculated from the 4:3 one, so the record needs only one of them.
    const int position = kOsdPositions[d.U8(D::kPosition) < 5 ? d.U8(D::kPosition) : 0];
    doc.Int("y_pos_4_3", position);
    doc.Int("y_pos_16_9", OsdPosition16To9(position));
    doc.Element("txt_color", OsdColour(d, D::kText));
    doc.Element("bkg_color", OsdColour(d, D::kBackground));
    doc.Element("brd_color", OsdColour(d, D::kBorder));
    doc.Int("brd_thickn", d.U8(D::kBorderThickness));
    doc.Int("speed", d.U8(D::kSpeed));
    doc.Close("osd");
}

// Inputs 0 and 1 keep their name, tuning and ids in the card record, inputs 2 and 3 in the data
// area. Flags and mode come from the data area for all of them.
void WriteInput(Document& doc, const CardRecord& r, CardDataArea& area, int k) {
    const int type = r.Type();
    const uint16_t flags = area.InputFlags(k);
    const uint8_t mode = area.InputKind(k);
    doc.OnOff("in_on", flags & 1);
    if (type == 200 || type == 201) {
        const size_t rec = CardDataArea::InputRecordOffset(k);
        doc.Int("card_connect_info", area.U16(rec + CardDataArea::kInputRecordCode) & 0x1F);
        // Bits 8 and 9 hold a number from 0, the document counts from 1: flags of 0x0200 give 3.
        doc.Int("card_in_sel", ((flags >> 8) & 3) + 1);
    }
    const bool channel = k < 2;
    if (channel) {
        const ChannelFields& c = CardRecord::Channel(k);
        doc.Int("in_num", r.bytes[c.satInput] + 1);
        doc.TextElement("tp_name", r.NameText(k));
        doc.Int("freq", BcdWordNumber(r.InputFrequency(k)));
        // The symbol rate is stored as four BCD digits without its last one: 0x2750 reads as 2750
        // and is written as 27500. Terrestrial cards have no such element.
        if (!IsTerrestrialXmlCard(type))
            doc.Int("symrate", BcdWordNumber(r.InputSymbolRate(k)) * 10);
        if (IsTerrestrialXmlCard(type) && (mode & 0x30) != 0) {
            // On terrestrial cards the second byte of the symbol rate word carries the bandwidth
            // in bits 3-5: 0x18 gives index 3 and so 7. Bandwidth and remote power are written
            // only when the search bits of mode are not 0.
            static const int kBandwidths[8] = {8, 8, 8, 7, 6, 5, 8, 8};
            doc.Int("bandwidth", kBandwidths[(r.bytes[c.inputSymbolRate + 1] >> 3) & 7]);
            doc.OnOff("remotepower", flags & 4);
        }
    } else {
        doc.TextElement("tp_name", area.InputName(k));
        // The symbol rate word follows two bytes after the frequency word.
        const size_t tuning = CardDataArea::InputTuningOffset(k);
        doc.Int("freq", BcdWordNumber(area.U16(tuning)));
        if (!IsTerrestrialXmlCard(type))
            doc.Int("symrate", BcdWordNumber(area.U16(tuning + 2)) * 10);
    }
    // Terrestrial cards keep the search mode in bits 4-5 of mode, others in bits 2-3 of flags. Bit
    // 2 of flags therefore has two meanings, being remote power on a terrestrial card. For the
    // value 3 the element is left out, so the name tables are read for 0-2 only.
    const int search = IsTerrestrialXmlCard(type) ? (mode >> 4) & 3 : (flags >> 2) & 3;
    if (search < 3)
        doc.Element("search_mode", IsTerrestrialXmlCard(type) ? kXmlTerrestrialSearch[search]
                                                              : kXmlSatelliteSearch[search]);
    if (channel) {
        doc.Int("ts_id", r.TransportStreamId(k));
        doc.Int("on_id", r.OriginalNetworkId(k));
    } else {
        const size_t rec = CardDataArea::InputRecordOffset(k);
        doc.Int("ts_id", area.U16(rec + CardDataArea::kInputRecordTsId));
        doc.Int("on_id", area.U16(rec + CardDataArea::kInputRecordOnId));
    }
}

void WriteModulator(Document& doc, const CardRecord& r, CardDataArea& area, int k) {
    const QuadTcOutputRecord p = OutputRecordOf(area, k);
    const int type = r.Type();
    // The two storage places use opposite senses: in the card record a set bit switches the output
    // off, in the data area a set bit switches it on. The RF filter below follows the same
    // pattern.
    bool rfOn = true;
    if (k < 2)
        rfOn = (r.Flags(k) & kChannelRfOff) == 0;
    else if (k < 4)
        rfOn = (area.OutputFlags(k) & 1) != 0;
    doc.OnOff("rf_on", rfOn);
    // Both carriers report the same sound standard, while frequency, level and deviation are
    // stored for each. Levels are in tenths, and deviations carry an offset of 20, so a stored 70
    // is written as 50.0.
    for (int i = 0; i < 2; ++i) {
        const XmlSoundCarrierWords& a = kXmlSoundCarriers[i];
        doc.Int(a.modulation, p.SoundStandard());
        doc.Element(a.frequency, FormatFixed(p.CarrierFrequency(i), 7));
        doc.Element(a.level, FormatFixed(p.CarrierLevel(i) * 0.1, 1));
        doc.Element(a.deviation, std::to_string(p.Deviation(i) - 20) + ".0");
    }
    doc.Element("audio_dual_mode",
                p.AudioMode() == QuadTcOutputRecord::kDualSwitched ? "switched" : "normal");
    const int frequency = BcdWordNumber(k < 2 ? r.OutputFrequency(k) : p.Frequency());
    // The stored number counts tenths and has no place for hundredths; adding 0.05 supplies them.
    // BCD 0x2102 gives 210.2 and is written as 210.250000.
    doc.Element("picture_carrier_frequency", FormatFixed(frequency / 10.0 + 0.05, 6));
    // The byte counts half steps downwards: 6 gives -3.0.
    doc.Element("picture_carrier_level", FormatFixed(-0.5 * r.bytes[kQuadTcRfLevelOffsets[k]], 1));
    bool filter = false;
    if (HasRfFilter(type)) {
        if (k < 2)
            filter = (r.Flags(k) & kChannelRfFilterOff) == 0;
        else if (k < 4)
            filter = (area.OutputFlags(k) & 4) != 0;
    }
    doc.OnOff("rf_filter", filter);
    if (k < 2)
        doc.TextElement("rf_chan", r.Label(k));
    else if (k < 4)
        doc.TextElement("rf_chan", area.OutputLabel(k));
    doc.Element("modulation", "on");
}

// Lists the services this CAM has to handle, gathered from decoders 0 and 1. If neither selects
// it, an empty services element is written.
void WriteCam(Document& doc, CardDataArea& area, int k) {
    using D = QuadTcDecoderRecord;
    doc.Open("services");
    for (int n = 0; n < 2; ++n) {
        const D d = DecoderRecordOf(area, n);
        if (static_cast<int>((d.Flags() >> D::kCamShift) & 3) != k + 1) continue;
        doc.OpenNumbered("service", "sid", d.ServiceId());
        doc.Int("selective", 1);
        doc.Open("element");
        doc.Int("method", 1);
        doc.Int("content", 0);
        doc.Close("element");
        for (int i = 0; i < 2; ++i) {
            doc.Open("element");
            doc.Int("method", 1);
            doc.Int("content", 1);
            const std::string lang = d.AudioLanguage(i);
            doc.TextElement("lang1", lang == "???" ? "all" : lang);
            doc.Element("lang2", "");
            doc.Close("element");
        }
        doc.Open("element");
        doc.Int("method", 1);
        doc.Int("content", 3);
        doc.TextElement("lang1", d.Text(D::kSubtitleLanguage, D::kCodeWidth));
        doc.Element("lang2", "");
        doc.Close("element");
        doc.Close("service");
    }
    doc.Close("services");
}

}  // namespace

const char* XmlSectionName(int section) {
    // In the order of XmlSection, whose values start at 1. A new section needs its name here and a
    // higher limit below; kXmlTestFile lies outside and gives null.
    static const char* const kNames[] = {"decoder",    "input",         "modulator",
                                         "streaminfo", "input_quality", "decoder_info",
                                         "cam",        "cam_info",      "hardware_info"};
    return section >= 1 && section <= 9 ? kNames[section - 1] : nullptr;
}

int XmlRequestWriter(int length, int unit, int slot, unsigned char write, unsigned char section,
                     unsigned char part, std::span<char> buffer, int close) {
    // This also rejects a -1 returned by an earlier call, so a chain of calls may be checked once
    // at its end.
    if (length < 0 || static_cast<size_t>(length) >= buffer.size()) return -1;
    // Only the new part is built, behind the document so far and short of the place its
    // terminating zero needs; the buffer keeps its former content when the part does not fit.
    const size_t room = buffer.size() - static_cast<size_t>(length) - 1;
    std::vector<char>& scratch = PartScratch();
    // The scratch only grows and can be larger than the room left in this buffer, which is why the
    // Document is limited to room and not to the scratch size.
    if (scratch.size() < room) scratch.resize(room);
    Document doc(std::span<char>(scratch.data(), room));
    const char* root = write != 0 ? "write" : "read";
    // The root is opened only at length 0, so all calls for one document must agree on write being
    // zero or not; otherwise the closing tag would not match.
    if (length == 0) {
        doc.Raw(kDeclaration);
        doc.Open(root);
    }
    // A section without a name adds no element, but the root's lines are still written.
    if (const char* name = XmlSectionName(section)) {
        if (section <= kXmlCam)
            doc.OpenNumbered(name, "num", part + 1);
        else
            doc.Open(name);
        // The range check comes before Card and CardData are called. Without content the section
        // element stays empty, as it also does for the sections that have no writer below.
        if (write == 1 && unit >= 0 && unit < kUnitCount && slot >= 0 && slot < kSlotCount) {
            CardRecord& r = Card(unit, slot);
            CardDataArea& area = CardData(unit, slot);
            if (section == kXmlDecoder && part < 4) WriteDecoder(doc, area, part);
            if (section == kXmlInput && part < 4) WriteInput(doc, r, area, part);
            if (section == kXmlModulator && part < 4) WriteModulator(doc, r, area, part);
            // No limit on part is needed here: it is only compared with a two-bit selection, so a
            // part from 3 up matches no decoder.
            if (section == kXmlCam) WriteCam(doc, area, part);
        }
        doc.Close(name);
    }
    if (close != 0) doc.Close(root);
    if (doc.TooLong()) return -1;
    const size_t size = static_cast<size_t>(doc.End() - scratch.data());
    const size_t end = static_cast<size_t>(length) + size;
    std::memcpy(buffer.data() + length, scratch.data(), size);
    // Stays inside the buffer because room was taken one byte short.
    buffer[end] = '\0';
    return static_cast<int>(end);
}

int BcdPairToNumber(uint8_t first, uint8_t second) {
    return BcdToNumber(static_cast<uint16_t>((first << 8) | second));
}

}  // namespace koprana

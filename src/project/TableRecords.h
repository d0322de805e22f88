#pragma once

// The project's lookup tables, lists and transfer buffers beside the unit and card records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "project/ByteFields.h"

namespace koprana {

// One card type: display name, type code, sub-code and whether it is offered in the lists.
struct CardTypeRow : RawBytes<21> {
    static constexpr size_t kName = 0, kNameWidth = 18, kType = 18, kSubCode = 19, kOffered = 20;
    std::string Name() const { return Text(kName, kNameWidth); }
    uint8_t& Type() { return bytes[kType]; }
    uint8_t Type() const { return bytes[kType]; }
    uint8_t& SubCode() { return bytes[kSubCode]; }
    uint8_t SubCode() const { return bytes[kSubCode]; }
    uint8_t& Offered() { return bytes[kOffered]; }
};
struct CardTypeTable {
    static constexpr int kRows = 118;
    CardTypeRow rows[kRows];
};
static_assert(sizeof(CardTypeTable) == 118 * 21);

// One TV channel: two names, two frequency texts with a decimal comma and the two
// frequencies in tenths of MHz as BCD words stored high byte first. The first pair is the
// vision carrier, the second the channel's centre frequency.
struct ChannelRow : RawBytes<28> {
    static constexpr size_t kName1 = 0, kName2 = 6, kFrequencyText1 = 12, kFrequencyText2 = 18,
                            kTextWidth = 6, kFrequency1 = 24, kFrequency2 = 26;
    std::string Name(int which) const { return Text(which == 0 ? kName1 : kName2, kTextWidth); }
    std::string_view NameView(int which) const {
        return TextView(which == 0 ? kName1 : kName2, kTextWidth);
    }
    std::string FrequencyText(int which) const {
        return Text(which == 0 ? kFrequencyText1 : kFrequencyText2, kTextWidth);
    }
    std::string_view FrequencyTextView(int which) const {
        return TextView(which == 0 ? kFrequencyText1 : kFrequencyText2, kTextWidth);
    }
    uint16_t Frequency(int which) const {
        return GetU16Be(bytes + (which == 0 ? kFrequency1 : kFrequency2));
    }
};
struct ChannelTable {
    static constexpr int kMaxRows = 121;
    ChannelRow rows[kMaxRows];
    int32_t rowCount;  // by convention the rows before the last ("frei") row
};
static_assert(sizeof(ChannelRow) == 28);
static_assert(sizeof(ChannelTable::rows) == 121 * 28);

// One program assigned in the project, rebuilt on demand for the codecs and the NIT and LCN
// dialogs. Several routines read the entry by its byte offsets.
struct AssignedProgramEntry : RawBytes<44> {
    static constexpr size_t kName = 0, kNameWidth = 21, kTransportStreamId = 24,
                            kOriginalNetworkId = 28, kFrequencyHigh = 32, kFrequencyLow = 33,
                            kHundredths = 34, kSymbolRateHigh = 35, kSymbolRateLow = 36,
                            kModulation = 37, kBusAddress = 38, kOutputCode = 39, kCardType = 40;
    std::string Name() const { return Text(kName, kNameWidth); }
    int32_t TransportStreamId() const { return I32(kTransportStreamId); }
    int32_t OriginalNetworkId() const { return I32(kOriginalNetworkId); }
    // The whole-MHz BCD digits of the output frequency, as the NIT row codes hold them.
    int32_t NitCode() const { return bytes[kFrequencyHigh] * 16 + bytes[kFrequencyLow] / 16; }
};
struct AssignedProgramList {
    static constexpr int kEntries = 120;
    AssignedProgramEntry entries[kEntries];
};
static_assert(sizeof(AssignedProgramEntry) == 44 && sizeof(AssignedProgramList) == 120 * 44);

// One transponder or analog program loaded from a satellite database; fields in order.
struct TransponderEntry : RawBytes<256> {
    static constexpr size_t kSatInput = 0, kKind = 1, kName = 2, kNameWidth = 21, kBandLetter = 23,
                            kIfFrequency = 24, kSoundCarrier1 = 29, kSoundCarrier2 = 35,
                            kAudioLetters = 41, kProgramNames = 44, kSymbolRate = 233,
                            kViterbiRate = 239, kTransportStreamId = 244, kOriginalNetworkId = 250;
};
static_assert(TransponderEntry::kOriginalNetworkId + 6 == sizeof(TransponderEntry));

// A unit's transponders; the list owns its entries.
struct TransponderList {
    static constexpr int kMaxEntries = 600;
    std::array<std::unique_ptr<TransponderEntry>, kMaxEntries> entries;
    int32_t count = 0;

    void Clear() {
        for (auto& e : entries) e.reset();
        count = 0;
    }
};

// One planned logical channel number.
struct LcnEntry : RawBytes<10> {
    static constexpr size_t kType = 0, kOriginalNetworkId = 2, kTransportStreamId = 4,
                            kServiceId = 6, kLcn = 8;
};
static_assert(sizeof(LcnEntry) == 10);
struct LcnTable {
    static constexpr int kMaxEntries = 1000;
    int32_t count;
    uint8_t mode;  // 0 NorDig, 1 IEC 62216-1
    uint8_t spare;
    LcnEntry entries[kMaxEntries];
};

// The bus controller's settings ("[Buscontroller]").
struct BusControllerSettings : RawBytes<510> {
    static constexpr size_t kModemType = 0;    // 0 analog, 1 GSM
    static constexpr size_t kGeneration = 1;   // 0-3: "TQ 4" to "TQ 7"
    static constexpr size_t kAnswerAfter = 2;  // rings - 1, 0-8
    static constexpr size_t kIdCode = 3, kIdCodeSize = 9;
    static constexpr size_t kPin = 12, kPinSize = 7;
    static constexpr size_t kInfoText1 = 19, kInfoText2 = 358, kInfoTextSize = 31;
    static constexpr size_t kPhoneNumbers = 50, kPhoneNumberStep = 21;
    static constexpr size_t kAlarmCauses = 113;  // bit 0 hardware, 1 input signal, 2 temperature
    static constexpr size_t kTemperatureLimit = 114;
    static constexpr size_t kTimeRefAddress = 115, kTimeRefCard = 116;
    // Ten switchings of six rows: bus address, card byte, minutes after midnight (16 bits).
    static constexpr size_t kChannelEntries = 118;
    static constexpr size_t kEmailService = 389;
    static constexpr size_t kEmailAddresses = 410, kEmailAddressSize = 33;
    static constexpr size_t SwitchingOffset(int i) {
        return kChannelEntries + 24 * static_cast<size_t>(i);
    }
    static constexpr size_t EmailAddressOffset(int i) {
        return kEmailAddresses + kEmailAddressSize * static_cast<size_t>(i);
    }
    uint8_t& Generation() { return bytes[kGeneration]; }
};
static_assert(sizeof(BusControllerSettings) == 510);

// One SAT IF splitter ("[N455]").
struct SplitterRecord : RawBytes<72> {
    static constexpr size_t kBusAddress = 0;  // 31-50; 0 until one is given
    static constexpr int kFirstBusAddress = 31, kLastBusAddress = 50;
    // A splitter without an address of its own is not asked: a request at 0 goes to the
    // whole bus, and every device answers it.
    bool Addressable() const {
        return bytes[kBusAddress] >= kFirstBusAddress && bytes[kBusAddress] <= kLastBusAddress;
    }
    // The module flags as the splitter reports them: bit 2 set = Y module fitted (two SAT
    // inputs). Refreshed by the status poll from the splitter's settings: bit 2 second
    // temperature sensor and fourth status field, bits 4-5 first status field, bit 5 second.
    static constexpr size_t kFlags = 1;
    static constexpr uint8_t kTwoInputs = 0x04;
    // The 14 settings bytes the splitter keeps (requests 0xB0 write, 0xB1 read): per input
    // (X at 2, Y at 9) attenuator index 0-32 (x 0.5 dB), equaliser 0/1, monitoring of the
    // remote supply current 0/1, lower alarm threshold 0-28 and higher one 2-30 (x 0.05 A),
    // then two bytes written back as they are.
    static constexpr size_t kSettings = 2, kSettingsSize = 14;
    static constexpr size_t kInputSettings[2] = {2, 9};
    static constexpr size_t kAttenuator = 0, kEqualiser = 1, kMonitoring = 2, kLowerThreshold = 3,
                            kHigherThreshold = 4;
    // The X and Y input entries, laid out as a base unit's SAT input entry (name 16 bytes,
    // band letter at +20, oscillator text at +21); they travel with requests 0x50/0x51.
    static constexpr size_t kInputEntries[2] = {16, 44}, kInputEntrySize = 28;

    uint8_t& Setting(int input, size_t field) { return bytes[kInputSettings[input] + field]; }
    uint8_t* InputEntry(int input) { return bytes + kInputEntries[input]; }
    bool TwoInputs() const { return (bytes[kFlags] & kTwoInputs) != 0; }
};
static_assert(sizeof(SplitterRecord) == 72);

// Names of the output segments: a count and 24 names.
struct SegmentNameTable : RawBytes<748> {
    static constexpr size_t kCount = 0, kNames = 4, kNameWidth = 31, kMaxNames = 24;
};
static_assert(SegmentNameTable::kNames + SegmentNameTable::kMaxNames * 31 == 748);

struct SegmentAssignment : RawBytes<6560> {};
static_assert(sizeof(SegmentAssignment) == 6560);

// Transfer buffer of the card table and XML sections of the project file.
struct XmlTableBuffer {
    static constexpr size_t kCapacity = 32000;
    uint8_t data[kCapacity];
    int32_t length;
};

// Stream information and PID data rates read from one card input.
struct StreamInfoBuffer : RawBytes<502372> {};
struct PidRateList : RawBytes<30732> {};
static_assert(sizeof(StreamInfoBuffer) == 502372 && sizeof(PidRateList) == 30732);

}  // namespace koprana

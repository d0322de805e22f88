#pragma once

// The records of the head-end's units and cards: the project header, the base units with
// their SAT inputs and card slots, the device information the units report, and the live
// card status. Offsets are the project file's and the bus's format.

#include <cstddef>
#include <cstdint>

#include "project/ByteFields.h"

namespace koprana {

inline constexpr int kUnitCount = 20;     // base units 0-19
inline constexpr int kSlotCount = 8;      // card slots 0-7 per unit
inline constexpr int kNitRowCodes = 112;  // NIT row codes held by ProjectSettings
inline constexpr uint8_t kUnaddressedBusAddress = 241;

// The project header, stored first in the project file ("[Projektdaten]").
struct ProjectSettings : RawBytes<824> {
    static constexpr size_t kFormatLetter = 0;
    static constexpr size_t kName1 = 1, kName2 = 32, kStreet = 63, kCity = 94;
    static constexpr size_t kSiteTextWidth = 31;
    static constexpr size_t kUnitCount = 128;         // int32, 0-20
    static constexpr size_t kBusController = 132;     // int32, non-zero: project has one
    static constexpr size_t kModemNumber = 136;       // 21
    static constexpr size_t kModemIdCode = 157;       // 9
    static constexpr size_t kUnitBusAddresses = 166;  // 20 x uint8
    static constexpr size_t kNitFlags = 188;
    static constexpr size_t kNetworkId = 192;    // int32, low 16 bits used
    static constexpr size_t kNetworkName = 196;  // 51
    static constexpr size_t kModemComPort = 247;
    static constexpr size_t kOverviewPlacement = 248;
    static constexpr size_t kOverviewRect = 250;  // 4 x int16: left, top, width, height
    static constexpr size_t kUnitWindowPlacement = 258;
    static constexpr size_t kUnitWindowRect = 260;  // 4 x int16
    static constexpr size_t kSplitterCount = 276;
    static constexpr size_t kPasswordSet = 277;
    static constexpr size_t kPassword = 278;  // 7, stored form
    static constexpr size_t kNitPid = 286;    // uint16
    static constexpr size_t kNitSourceBusAddress = 288;
    static constexpr size_t kNitSourceTuner = 289;
    static constexpr size_t kNitRowCount = 290;
    static constexpr size_t kNitRowCodes = 292;      // 112 x int32
    static constexpr size_t kBcIpAddress = 740;      // 16, "%d.%d.%d.%d"
    static constexpr size_t kTcpControl = 756;       // int32
    static constexpr size_t kTvNormName = 760;       // 21
    static constexpr size_t kBcUserName = 781;       // 16
    static constexpr size_t kBcPassword = 797;       // 16
    static constexpr size_t kSaveBcPassword = 816;   // int32
    static constexpr size_t kProjectIdentity = 820;  // int32

    int32_t UnitCount() const { return I32(kUnitCount); }
    void SetUnitCount(int32_t n) { SetI32(kUnitCount, n); }
    bool HasBusController() const { return I32(kBusController) != 0; }
    uint8_t& UnitBusAddress(int unit) { return bytes[kUnitBusAddresses + unit]; }
    uint8_t UnitBusAddress(int unit) const { return bytes[kUnitBusAddresses + unit]; }
    uint8_t& NitFlags() { return bytes[kNitFlags]; }
    uint8_t& SplitterCount() { return bytes[kSplitterCount]; }
    uint8_t& NitRowCount() { return bytes[kNitRowCount]; }
    int32_t NitRowCode(int row) const { return I32(kNitRowCodes + 4 * row); }
    void SetNitRowCode(int row, int32_t code) { SetI32(kNitRowCodes + 4 * row, code); }
    int32_t ProjectIdentity() const { return I32(kProjectIdentity); }
};
static_assert(sizeof(ProjectSettings) == 824);
static_assert(ProjectSettings::kNitRowCodes + 4 * kNitRowCodes == ProjectSettings::kBcIpAddress);
static_assert(ProjectSettings::kName1 + 4 * ProjectSettings::kSiteTextWidth == 125);
static_assert(ProjectSettings::kModemNumber + 21 == ProjectSettings::kModemIdCode &&
              ProjectSettings::kModemIdCode + 9 == ProjectSettings::kUnitBusAddresses);
static_assert(ProjectSettings::kNetworkName + 51 == ProjectSettings::kModemComPort);
static_assert(ProjectSettings::kPassword + 7 == 285);
static_assert(ProjectSettings::kBcIpAddress + 16 == ProjectSettings::kTcpControl &&
              ProjectSettings::kTvNormName + 21 == ProjectSettings::kBcUserName &&
              ProjectSettings::kBcUserName + 16 == ProjectSettings::kBcPassword &&
              ProjectSettings::kBcPassword + 16 + 3 == ProjectSettings::kSaveBcPassword &&
              ProjectSettings::kProjectIdentity + 4 == sizeof(ProjectSettings));

// One SAT input of a base unit.
struct SatInputEntry : RawBytes<28> {
    static constexpr size_t kName = 0, kNameWidth = 16;  // "open" when unassigned
    static constexpr size_t kBandLetter = 20;            // 'h', 'v', 'H', 'V'
    static constexpr size_t kLncFrequency = 21, kLncFrequencyWidth = 6;
};
static_assert(sizeof(SatInputEntry) == 28);

// One card slot. Channel A's fields lie in the first half, channel B's from +806, but not at
// one fixed distance from channel A's: ChannelFields gives both sets of offsets.
struct ChannelFields {
    size_t name;               // 21: program or program-packet name
    size_t label;              // 5: output channel label
    size_t inputFrequency;     // BCD word, low byte first
    size_t flags;              // bit 4: output off
    size_t soundCarriers;      // 6: two BCD words and the audio byte (analog cards)
    size_t inputSymbolRate;    // BCD word, low byte first
    size_t fec;                // FEC code
    size_t modulation;         // high nibble: output modulation code
    size_t outputSymbolRate;   // BCD word, low byte first
    size_t outputFrequency;    // BCD word in tenths of MHz, low byte first
    size_t satInput;           // SAT input index 0-15
    size_t programNames;       // 9 x 21
    size_t transportStreamId;  // uint16
    size_t originalNetworkId;  // uint16
};

struct CardRecord : RawBytes<1616> {
    static constexpr ChannelFields kChannelA{0,  21, 27, 29, 30, 40,  42,
                                             43, 44, 36, 38, 46, 244, 246};
    static constexpr ChannelFields kChannelB{806, 827, 833, 835, 836, 842,  844,
                                             845, 846, 848, 850, 852, 1050, 1052};
    static constexpr size_t kNameWidth = 21, kLabelWidth = 5;
    static constexpr size_t kProgramNames = 9, kProgramNameWidth = 21;
    static constexpr size_t kType = 26;
    static constexpr size_t kSubCode = 39;
    static constexpr size_t kFmPrograms = 286;  // 8 x 4, first byte bit 7: program off
    // Marks set once the card in the slot has told its levels and tilts, its sound standard
    // block and its two parameter blocks: until then its first programming reads them.
    static constexpr size_t kReadMark = 395;
    static constexpr size_t kSoundStandardReadMark = 1160, kParameterBlocksReadMark = 1161;
    static constexpr uint8_t kFlagOutputOff = 0x10;

    static constexpr const ChannelFields& Channel(int ch) {
        return ch == 0 ? kChannelA : kChannelB;
    }
    // A card of another type in the slot has told none of what the marks say was read.
    void ForgetCardReads() {
        for (size_t at : {kReadMark, kSoundStandardReadMark, kParameterBlocksReadMark})
            bytes[at] = 0;
    }
    // Cards that carry FM programs in the entries at kFmPrograms.
    static constexpr bool IsFmProgramCard(int type) {
        return type == 128 || (type >= 130 && type <= 132) || type == 162 || type == 220 ||
               type == 221;
    }
    // Cards whose outputs lie on FM frequencies (frequencies written as FM texts).
    static constexpr bool HasFmOutput(int type) {
        return type == 81 || type == 82 || type == 84 || type == 102 || IsFmProgramCard(type) ||
               type == 218 || type == 219;
    }
    // Cards that keep an input's DVB-S or DVB-S2 standard in bits 2-3 of its flag word in the
    // data area, where others keep a Viterbi byte in the record.
    static constexpr bool MarksS2InInputFlags(int type) {
        return type == 196 || type == 198 || type == 199 || type == 202 || type == 203 ||
               (type >= 248 && type <= 252);
    }
    // The twins that carry two audio streams (or take audio and video in) and keep a sound
    // standard block, read with 0xAA and written with 0xAB: by their editor, the unit's Read
    // and Program and the spare-card switch alike.
    static constexpr bool HasSoundStandard(int type) {
        return type == 91 || type == 92 || type == 211 || type == 216 ||
               (type >= 224 && type <= 231);
    }
    // Cards whose outputs are ASI transport streams, on no RF channel.
    static constexpr bool HasAsiOutput(int type) {
        return type == 129 || type == 196 || type == 217 || type == 222 || type == 223;
    }
    // The FM programs a card of this type has, of the eight entries at kFmPrograms.
    static constexpr int FmProgramCount(int type) {
        if (type == 130 || type == 220) return 2;
        if (type == 131 || type == 162) return 4;
        return 8;
    }

    uint8_t& Type() { return bytes[kType]; }
    uint8_t Type() const { return bytes[kType]; }
    uint8_t& SubCode() { return bytes[kSubCode]; }
    uint8_t& Flags(int ch) { return bytes[Channel(ch).flags]; }
    uint8_t Flags(int ch) const { return bytes[Channel(ch).flags]; }
    bool OutputOff(int ch) const { return (Flags(ch) & kFlagOutputOff) != 0; }
    uint8_t* Name(int ch) { return bytes + Channel(ch).name; }
    std::string NameText(int ch) const { return Text(Channel(ch).name, kNameWidth); }
    void SetName(int ch, std::string_view name) { SetText(Channel(ch).name, kNameWidth, name); }
    std::string Label(int ch) const { return Text(Channel(ch).label, kLabelWidth); }
    std::string_view LabelView(int ch) const { return TextView(Channel(ch).label, kLabelWidth); }
    void SetLabel(int ch, std::string_view l) { SetText(Channel(ch).label, kLabelWidth, l); }
    // BCD words: four packed digits, the thousands in the top nibble.
    uint16_t InputFrequency(int ch) const { return U16(Channel(ch).inputFrequency); }
    void SetInputFrequency(int ch, uint16_t w) { SetU16(Channel(ch).inputFrequency, w); }
    uint16_t OutputFrequency(int ch) const { return U16(Channel(ch).outputFrequency); }
    void SetOutputFrequency(int ch, uint16_t w) { SetU16(Channel(ch).outputFrequency, w); }
    uint16_t InputSymbolRate(int ch) const { return U16(Channel(ch).inputSymbolRate); }
    void SetInputSymbolRate(int ch, uint16_t w) { SetU16(Channel(ch).inputSymbolRate, w); }
    uint16_t OutputSymbolRate(int ch) const { return U16(Channel(ch).outputSymbolRate); }
    void SetOutputSymbolRate(int ch, uint16_t w) { SetU16(Channel(ch).outputSymbolRate, w); }
    uint8_t Modulation(int ch) const { return bytes[Channel(ch).modulation] >> 4; }
    void SetModulation(int ch, uint8_t code) {
        uint8_t& b = bytes[Channel(ch).modulation];
        b = static_cast<uint8_t>((b & 0x0F) | (code << 4));
    }
    uint8_t& SatInput(int ch) { return bytes[Channel(ch).satInput]; }
    uint16_t TransportStreamId(int ch) const { return U16(Channel(ch).transportStreamId); }
    void SetTransportStreamId(int ch, uint16_t id) { SetU16(Channel(ch).transportStreamId, id); }
    uint16_t OriginalNetworkId(int ch) const { return U16(Channel(ch).originalNetworkId); }
    void SetOriginalNetworkId(int ch, uint16_t id) { SetU16(Channel(ch).originalNetworkId, id); }
    std::string ProgramName(int ch, int i) const {
        return Text(Channel(ch).programNames + kProgramNameWidth * i, kProgramNameWidth);
    }
    void SetProgramName(int ch, int i, std::string_view name) {
        SetText(Channel(ch).programNames + kProgramNameWidth * i, kProgramNameWidth, name);
    }
    // The program name a digital-to-analog card reports for the stream it outputs on channel
    // A / B; these cards keep it inside channel B's program list.
    static constexpr size_t kStreamNameA = 852, kStreamNameB = 936;
    static constexpr size_t StreamNameAt(int ch) { return ch == 0 ? kStreamNameA : kStreamNameB; }
    std::string StreamName(int ch) const { return Text(StreamNameAt(ch), kNameWidth); }
    void SetStreamName(int ch, std::string_view name) {
        SetText(StreamNameAt(ch), kNameWidth, name);
    }
};
static_assert(sizeof(CardRecord) == 1616);
static_assert(CardRecord::kChannelB.name + CardRecord::kNameWidth == CardRecord::kChannelB.label &&
              CardRecord::kChannelB.programNames + 9 * 21 + 9 ==
                  CardRecord::kChannelB.transportStreamId &&
              CardRecord::kChannelA.programNames + 9 * 21 + 9 ==
                  CardRecord::kChannelA.transportStreamId);

// Multiswitch settings of a unit; the fields belong to the multiswitch control.
// How a unit drives external multiswitches: box 0 for inputs Extern 1-5, box 1 for
// Extern 6-10. Input byte: bit 0 18 V (clear 14 V), bit 1 22 kHz tone, bit 2 satellite B.
struct MultiswitchData : RawBytes<56> {
    static constexpr size_t kBoxStep = 12;
    static constexpr size_t kDiseqcOn = 0;    // + box step: DiSEqC 2.0 switched on (0 or 1)
    static constexpr size_t kInputs = 1;      // + box step: five input bytes
    static constexpr size_t kInstalled = 11;  // + box step: multiswitch control installed
    // The bytes the unit itself keeps (box 0's flag and inputs and one more).
    static constexpr size_t kDeviceBytes = 7;
    static constexpr size_t DiseqcOn(int box) { return kDiseqcOn + kBoxStep * box; }
    static constexpr size_t Input(int box, int i) { return kInputs + kBoxStep * box + i; }
    static constexpr size_t Installed(int box) { return kInstalled + kBoxStep * box; }
};

// How many card slots a base unit of a kind (byte 0 of its record) has: kind 3 holds one
// card, kind 4 two, kind 0 five, the others all eight.
inline constexpr int CardSlotsOfUnitKind(uint8_t kind) {
    return kind == 3 ? 1 : kind == 4 ? 2 : kind == 0 ? 5 : 8;
}

struct BaseUnitRecord {
    static constexpr size_t kSatInputs = 4;
    static constexpr size_t kSwitchByte = 452;
    static constexpr size_t kName = 453, kNameWidth = 16;
    static constexpr size_t kNameReadMark = 469;
    static constexpr size_t kCards = 634;
    static constexpr size_t kMultiswitch = 13562;
    static constexpr size_t kSatInputCount = 16;

    uint8_t head[4];                          // +0 unit type, +1 power byte, 2 kept
    SatInputEntry satInputs[kSatInputCount];  // +4
    uint8_t settings[182];                    // +452 switch byte, +453 name, +470 further
    CardRecord cards[kSlotCount];             // +634
    MultiswitchData multiswitch;              // +13562
    uint8_t tail[2];                          // kept

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t& U8(size_t off) { return Bytes()[off]; }

    uint8_t& UnitType() { return head[0]; }
    uint8_t UnitType() const { return head[0]; }
    // An external unit stands for equipment of another make: it is planned, not on the bus.
    static constexpr uint8_t kExternalType = 16;
    bool External() const { return UnitType() == kExternalType; }
    uint8_t& PowerByte() { return head[1]; }
    uint8_t& SwitchByte() { return settings[0]; }
    std::string Name() const { return GetText(Bytes() + kName, kNameWidth); }
    void SetName(std::string_view name) { PutText(Bytes() + kName, kNameWidth, name); }
};
static_assert(sizeof(BaseUnitRecord) == 13620);
static_assert(offsetof(BaseUnitRecord, satInputs) == BaseUnitRecord::kSatInputs);
static_assert(offsetof(BaseUnitRecord, settings) == BaseUnitRecord::kSwitchByte);
static_assert(offsetof(BaseUnitRecord, cards) == BaseUnitRecord::kCards);
static_assert(offsetof(BaseUnitRecord, multiswitch) == BaseUnitRecord::kMultiswitch);

// What card request 0xE6 reports for one slot.
struct CardIdentEntry : RawBytes<5> {
    static constexpr size_t kInstalledType = 0, kHardwareVersion = 1, kSoftwareVersion = 2,
                            kVersionLetter = 3;
    uint8_t& InstalledType() { return bytes[kInstalledType]; }
    uint8_t& HardwareVersion() { return bytes[kHardwareVersion]; }
    uint8_t& SoftwareVersion() { return bytes[kSoftwareVersion]; }
    uint8_t& VersionLetter() { return bytes[kVersionLetter]; }
};

// Device information of a unit and its slots, as the devices report them.
struct UnitInfoBlock {
    uint8_t info[6];  // +0/+1 firmware version as four BCD digits (0 in +0: none)
    CardIdentEntry cards[kSlotCount];

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
};
static_assert(sizeof(UnitInfoBlock) == 46);
static_assert(offsetof(UnitInfoBlock, cards) == 6);

// Live card status of one unit, filled by status requests; never saved.
// s = slot 0-7, k = part 0-3 of a card.
struct CardStatusArea : RawBytes<600> {
    static constexpr size_t ValidMarkOffset(int s, int k) { return 16 * s + 4 * k; }
    static constexpr size_t StatusByteOffset(int s, int k) { return 128 + 4 * s + k; }
    static constexpr size_t FurtherStatusOffset(int s) { return 160 + 4 * s; }
    // The unit's own status byte from the unit status request (power supplies, fan).
    static constexpr size_t kUnitStatus = 192;
    // The card's status block (table item 2): per input the raw status byte and the input
    // byte, per output the output byte; the tuner error pair (ASI bits, then tuner and
    // demodulator bits) and the processor error pair (memory and TSP bits, then sensor,
    // oscillator, expander and RF converter bits).
    static constexpr size_t RawInputStatusOffset(int s, int k) { return 193 + 4 * s + k; }
    static constexpr size_t InputByteOffset(int s, int k) { return 225 + 4 * s + k; }
    static constexpr size_t OutputByteOffset(int s, int k) { return 257 + 4 * s + k; }
    static constexpr size_t TunerErrorOffset(int s) { return 289 + 2 * s; }
    static constexpr size_t ProcessorErrorOffset(int s) { return 305 + 2 * s; }
    static constexpr size_t kReplacedBySpare = 321, kActiveSpare = 329, kPartnerUnit = 337,
                            kPartnerSlot = 345, kSavedFlagsA = 353, kSavedFlagsB = 361,
                            kSavedPrograms = 369;  // 8 bytes per slot
    static constexpr size_t DecoderStatusOffset(int s, int k) { return 436 + 16 * s + 4 * k; }
    static constexpr size_t kDecoderDate = 564, kDecoderTime = 576, kSyncDate = 582,
                            kSyncTime = 594;

    int32_t ValidMark(int s, int k) const { return I32(ValidMarkOffset(s, k)); }
    void SetValidMark(int s, int k, int32_t v) { SetI32(ValidMarkOffset(s, k), v); }
    uint8_t& StatusByte(int s, int k) { return bytes[StatusByteOffset(s, k)]; }
    uint8_t& UnitStatus() { return bytes[kUnitStatus]; }
    uint8_t& ReplacedBySpare(int s) { return bytes[kReplacedBySpare + s]; }
    uint8_t& ActiveSpare(int s) { return bytes[kActiveSpare + s]; }
    uint8_t& PartnerUnit(int s) { return bytes[kPartnerUnit + s]; }
    uint8_t& PartnerSlot(int s) { return bytes[kPartnerSlot + s]; }
};
static_assert(CardStatusArea::kSyncTime + 6 == sizeof(CardStatusArea));

}  // namespace koprana

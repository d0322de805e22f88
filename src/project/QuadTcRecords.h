#pragma once

// The settings of the XML-configured transcoder cards (card types 198-206) inside a card's
// data area: four output records (one per modulator, shared with the decoder of the same
// number for norm and audio mode) and four decoder records. The views below read and write
// the bytes in place; the card editors, the request writer and the reply parser all go
// through them. Types 202-205 use records 0 and 1 only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "project/ByteFields.h"
#include "project/CardDataArea.h"

namespace koprana {

// A view of `N` bytes inside a larger record.
template <size_t N>
class SizedRecordView {
public:
    static constexpr size_t kSize = N;
    explicit SizedRecordView(uint8_t* bytes) : p_(bytes) {}

    uint8_t* Bytes() const { return p_; }
    uint8_t& U8(size_t off) const { return p_[off]; }
    uint16_t U16(size_t off) const { return GetU16(p_ + off); }
    void SetU16(size_t off, uint16_t v) const { PutU16(p_ + off, v); }
    uint32_t U32(size_t off) const { return GetU32(p_ + off); }
    void SetU32(size_t off, uint32_t v) const { PutU32(p_ + off, v); }
    int32_t I32(size_t off) const { return GetI32(p_ + off); }
    void SetI32(size_t off, int32_t v) const { PutI32(p_ + off, v); }
    double F64(size_t off) const {
        const uint64_t bits =
            GetU32(p_ + off) | (static_cast<uint64_t>(GetU32(p_ + off + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void SetF64(size_t off, double v) const {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        PutU32(p_ + off, static_cast<uint32_t>(bits));
        PutU32(p_ + off + 4, static_cast<uint32_t>(bits >> 32));
    }
    std::string Text(size_t off, size_t width) const { return GetText(p_ + off, width); }
    void SetText(size_t off, size_t width, std::string_view t) const {
        PutText(p_ + off, width, t);
    }

private:
    uint8_t* p_;
};

// One modulator output. Sound carrier i = 0 or 1.
class QuadTcOutputRecord : public SizedRecordView<40> {
public:
    using SizedRecordView::SizedRecordView;
    static constexpr size_t kFrequency = 0;  // BCD word, tenths of MHz (outputs 2 and 3)
    static constexpr size_t kNorm = 2;       // 0 PAL, else SECAM
    static constexpr size_t kAudioMode = 3;
    static constexpr size_t kDeviation = 4;  // +4, +5: level in dB + 20
    static constexpr size_t kSoundStandard = 8;
    static constexpr size_t kCarrierFrequency = 16;  // +16, +24: double, MHz
    static constexpr size_t kCarrierLevel = 32;      // +32, +36: int32, tenths of dB

    enum AudioMode : uint8_t {
        kMono = 0,
        kStereo = 1,
        kDual = 2,
        kDualSwitched = 3,
        kAuto = 4,
        kTwoPidsFixed = 5,
        kTwoPidsAuto = 6,
    };

    uint16_t Frequency() const { return U16(kFrequency); }
    void SetFrequency(uint16_t bcd) const { SetU16(kFrequency, bcd); }
    uint8_t& Norm() const { return U8(kNorm); }
    uint8_t& AudioMode() const { return U8(kAudioMode); }
    uint8_t& Deviation(int i) const { return U8(kDeviation + static_cast<size_t>(i)); }
    uint8_t& SoundStandard() const { return U8(kSoundStandard); }
    double CarrierFrequency(int i) const {
        return F64(kCarrierFrequency + 8 * static_cast<size_t>(i));
    }
    void SetCarrierFrequency(int i, double mhz) const {
        SetF64(kCarrierFrequency + 8 * static_cast<size_t>(i), mhz);
    }
    int32_t CarrierLevel(int i) const { return I32(kCarrierLevel + 4 * static_cast<size_t>(i)); }
    void SetCarrierLevel(int i, int32_t tenths) const {
        SetI32(kCarrierLevel + 4 * static_cast<size_t>(i), tenths);
    }
};
static_assert(QuadTcOutputRecord::kCarrierLevel + 8 == QuadTcOutputRecord::kSize);

// One decoder. Audio i = 0 or 1; test line t = 0-5 (CCIR 17, 18, 330, 331, ramp, sin x/x).
class QuadTcDecoderRecord : public SizedRecordView<380> {
public:
    using SizedRecordView::SizedRecordView;
    static constexpr size_t kFlags = 0, kCni = 4, kWssMode = 8, kTestLines = 10, kServiceId = 24,
                            kVideoPid = 26, kAudioPid = 28, kPcrPid = 32, kTeletextPid = 34,
                            kVideoType = 36, kAudioPidType = 42, kServiceName = 50,
                            kAudioLanguage = 71, kAudioType = 75, kSubtitleLanguage = 87,
                            kOsdText = 91, kDirection = 219, kPosition = 220, kSpeed = 221,
                            kColour = 222, kTransparency = 225, kBorderThickness = 228,
                            kErrorTime = 230, kErrorText = 232, kTimeSource = 360, kPeriod = 362,
                            kDuration = 364, kStart = 366, kEnd = 372;
    static constexpr size_t kVideoTypeWidth = 6, kCodeWidth = 4, kServiceNameWidth = 21,
                            kOsdTextWidth = 128;
    // Date and time of the ticker's start and end: +0 day, +1 month, +2 year, +4 hour,
    // +5 minute.
    static constexpr size_t kDay = 0, kMonth = 1, kYear = 2, kHour = 4, kMinute = 5;

    // Flags.
    static constexpr uint32_t kVpsOn = 1u << 0, kCniFixed = 1u << 1, kTeletextOn = 1u << 2,
                              kSubtitleOn = 1u << 3, kPidMode = 1u << 13, kOsdOn = 1u << 14,
                              kErrorTextOn = 1u << 15, kOsdTimer = 1u << 31;
    static constexpr int kTestLineBit = 5, kInputShift = 16, kCamShift = 29;
    static constexpr uint32_t kInputMask = 7u << kInputShift, kCamMask = 3u << kCamShift;
    static constexpr const char* kNoAudio = "   ";

    enum Colour { kText = 0, kBorder = 1, kBackground = 2 };

    uint32_t Flags() const { return U32(kFlags); }
    void SetFlags(uint32_t f) const { SetU32(kFlags, f); }
    void SetFlag(uint32_t bit, bool on) const { SetFlags(on ? Flags() | bit : Flags() & ~bit); }
    uint16_t Cni() const { return U16(kCni); }
    uint8_t& WssMode() const { return U8(kWssMode); }
    uint16_t TestLine(int t) const { return U16(kTestLines + 2 * static_cast<size_t>(t)); }
    void SetTestLine(int t, uint16_t v) const {
        SetU16(kTestLines + 2 * static_cast<size_t>(t), v);
    }
    uint16_t ServiceId() const { return U16(kServiceId); }
    void SetServiceId(uint16_t v) const { SetU16(kServiceId, v); }
    size_t AudioPidOffset(int i) const { return kAudioPid + 2 * static_cast<size_t>(i); }
    size_t AudioPidTypeOffset(int i) const { return kAudioPidType + 4 * static_cast<size_t>(i); }
    size_t AudioLanguageOffset(int i) const { return kAudioLanguage + 8 * static_cast<size_t>(i); }
    size_t AudioTypeOffset(int i) const { return kAudioType + 8 * static_cast<size_t>(i); }
    std::string AudioLanguage(int i) const { return Text(AudioLanguageOffset(i), kCodeWidth); }
    uint8_t& ColourIndex(int kind) const { return U8(kColour + static_cast<size_t>(kind)); }
    uint8_t& TransparencyIndex(int kind) const {
        return U8(kTransparency + static_cast<size_t>(kind));
    }
};
static_assert(QuadTcDecoderRecord::kEnd + 6 <= QuadTcDecoderRecord::kSize);
static_assert(CardDataArea::PartRecordOffset(4) == CardDataArea::DecoderRecordOffset(0));

inline QuadTcOutputRecord OutputRecordOf(CardDataArea& area, int k) {
    return QuadTcOutputRecord(area.Bytes() + CardDataArea::PartRecordOffset(k));
}
inline QuadTcDecoderRecord DecoderRecordOf(CardDataArea& area, int k) {
    return QuadTcDecoderRecord(area.Bytes() + CardDataArea::DecoderRecordOffset(k));
}
// The card's OSD clock source: kept in decoder record 0 and sent for every decoder.
inline uint8_t& OsdClockSource(CardDataArea& area) {
    return DecoderRecordOf(area, 0).U8(QuadTcDecoderRecord::kTimeSource);
}
static_assert(CardDataArea::DecoderRecordOffset(0) + QuadTcDecoderRecord::kTimeSource == 476856);

// The OSD tables of the card.
inline constexpr int kOsdPositions[5] = {31, 149, 268, 385, 504};  // 4:3 lines
inline constexpr int OsdPosition16To9(int position43) {
    return position43 * 3 / 4 + 72;
}
inline constexpr uint32_t kOsdColours[9] = {0x000000, 0x666666, 0xCCCCCC, 0xCC0000, 0xCCCC00,
                                            0x00CC00, 0x00CCCC, 0x0000CC, 0xCC00CC};
// Alpha values by transparency index, per colour kind (text, border, background).
inline constexpr uint8_t kOsdAlphas[3][5] = {
    {0x01, 0x40, 0x80, 0xC0, 0xFF},
    {0x08, 0x3F, 0x7F, 0xBF, 0xFE},
    {0x00, 0x3E, 0x7E, 0xBE, 0xFD},
};

}  // namespace koprana

#pragma once

// The per-slot data area of the table- and XML-configured cards (routing, service
// filters, four-channel transmodulators, transcoders, A/V encoders). The blocks are filled
// by the configuration-table codec, the XML reply parser and the card editors; this file
// names the blocks and the fields that several of them share. k = input or output 0-3.

#include <cstddef>
#include <cstdint>

#include "project/ByteFields.h"

namespace koprana {

struct CardDataArea : RawBytes<479928> {
    // Blocks.
    static constexpr size_t kHeader = 0, kHeaderSize = 504;  // saved as the card's "-R" section
    static constexpr size_t kRepetitionRates = 232;
    static constexpr size_t kSiConfig = 328;
    static constexpr size_t kServiceFilters = 504;
    static constexpr size_t kPidFilters = 270968;
    static constexpr size_t kPidRemaps = 279160;
    static constexpr size_t kServiceRemaps = 295512;
    static constexpr size_t kCaSelection = 303736, kCaSelectionSize = 544, kCaStep = 170;
    static constexpr size_t kOperatorList = 304280;
    static constexpr size_t kCamInfo = 478100, kCamInfoSize = 1408;

    // Shared fields.
    static constexpr size_t kInputKind = 72;  // +72, +73: first and second input
    static constexpr size_t kHardwareFlags = 74;
    static constexpr size_t InputFlagsOffset(int k) { return 78 + 2 * k; }
    static constexpr size_t InputRecordOffset(int k) { return 86 + 28 * k; }
    static constexpr size_t kInputRecordName = 0, kInputRecordCode = 22, kInputRecordTsId = 24,
                            kInputRecordOnId = 26, kInputNameWidth = 21;
    static constexpr size_t OutputFlagsOffset(int k) { return 200 + 8 * k; }
    static constexpr size_t InputTuningOffset(int k) { return 305336 + 6 * k; }
    // Output k: frequency (BCD word, low byte first), symbol rate (likewise), modulation in
    // the high nibble of the fifth byte.
    static constexpr size_t OutputOffset(int k) { return 305360 + 6 * k; }
    static constexpr size_t OutputLabelOffset(int k) { return 305384 + 194 * k; }
    static constexpr size_t kOutputLabelWidth = 5;
    static constexpr size_t PartRecordOffset(int k) { return 476336 + 40 * k; }
    static constexpr size_t DecoderRecordOffset(int k) { return 476496 + 380 * k; }

    uint8_t& InputKind(int k) { return bytes[kInputKind + k]; }
    uint8_t& HardwareFlags() { return bytes[kHardwareFlags]; }
    uint16_t InputFlags(int k) const { return U16(InputFlagsOffset(k)); }
    void SetInputFlags(int k, uint16_t v) { SetU16(InputFlagsOffset(k), v); }
    std::string InputName(int k) const { return Text(InputRecordOffset(k), kInputNameWidth); }
    void SetInputName(int k, std::string_view n) {
        SetText(InputRecordOffset(k), kInputNameWidth, n);
    }
    // The SAT input (0 "open", 1-16) that card input k takes, and the identities it locks on.
    uint16_t InputSatCode(int k) const { return U16(InputRecordOffset(k) + kInputRecordCode); }
    void SetInputSatCode(int k, uint16_t v) { SetU16(InputRecordOffset(k) + kInputRecordCode, v); }
    uint16_t InputTsId(int k) const { return U16(InputRecordOffset(k) + kInputRecordTsId); }
    void SetInputTsId(int k, uint16_t v) { SetU16(InputRecordOffset(k) + kInputRecordTsId, v); }
    uint16_t InputOnId(int k) const { return U16(InputRecordOffset(k) + kInputRecordOnId); }
    void SetInputOnId(int k, uint16_t v) { SetU16(InputRecordOffset(k) + kInputRecordOnId, v); }
    uint16_t OutputFlags(int k) const { return U16(OutputFlagsOffset(k)); }
    void SetOutputFlags(int k, uint16_t v) { SetU16(OutputFlagsOffset(k), v); }
    uint16_t OutputFrequency(int k) const { return U16(OutputOffset(k)); }
    void SetOutputFrequency(int k, uint16_t w) { SetU16(OutputOffset(k), w); }
    uint16_t OutputSymbolRate(int k) const { return U16(OutputOffset(k) + 2); }
    void SetOutputSymbolRate(int k, uint16_t w) { SetU16(OutputOffset(k) + 2, w); }
    uint8_t OutputModulation(int k) const { return bytes[OutputOffset(k) + 4] >> 4; }
    void SetOutputModulation(int k, uint8_t code) {
        uint8_t& b = bytes[OutputOffset(k) + 4];
        b = static_cast<uint8_t>((b & 0x0F) | (code << 4));
    }
    std::string OutputLabel(int k) const { return Text(OutputLabelOffset(k), kOutputLabelWidth); }
    // The nine program names that follow the label of channel k (2 or 3; channels 0 and 1
    // keep theirs in the card record).
    static constexpr size_t ProgramNameOffset(int k, int i) {
        return OutputLabelOffset(k) + kOutputLabelWidth + 21 * static_cast<size_t>(i);
    }
    std::string ProgramName(int k, int i) const { return Text(ProgramNameOffset(k, i), 21); }
    void SetProgramName(int k, int i, std::string_view n) {
        SetText(ProgramNameOffset(k, i), 21, n);
    }
};
static_assert(sizeof(CardDataArea) == 479928);
static_assert(CardDataArea::ProgramNameOffset(3, 9) == CardDataArea::OutputLabelOffset(4));
static_assert(CardDataArea::InputRecordOffset(2) == 142 &&
              CardDataArea::InputRecordOffset(3) == 170);
static_assert(CardDataArea::OutputFlagsOffset(2) == 216 &&
              CardDataArea::OutputFlagsOffset(3) == 224);
static_assert(CardDataArea::OutputOffset(2) == 305372 && CardDataArea::OutputOffset(3) == 305378);
static_assert(CardDataArea::kCamInfo + CardDataArea::kCamInfoSize <= sizeof(CardDataArea));

}  // namespace koprana

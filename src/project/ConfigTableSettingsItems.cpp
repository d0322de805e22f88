// The items of a card's inputs, outputs and settings.

#include <algorithm>
#include <cstring>

#include "project/BcdText.h"
#include "project/ConfigTableCodec.h"
#include "project/ConfigTableItems.h"
#include "project/SignalQuality.h"
#include "project/ValueSets.h"

namespace koprana {

namespace {

// Translates the numbered settings items between their transmitted form, big-endian words and
// plain numbers, and the card's stored form, fixed byte offsets with BCD words and packed flags.
// EncodeSettingsItem picks an encoder by item id and wraps its bytes with PutItem;
// DecodeSettingsItem picks a decoder by tag. A decoder takes a commit flag: without it the item is
// only parsed and checked, with it the values are stored as well. Encoders and decoders find the
// same fields through shared locators such as TuningOf, InputOf and InsertionOf, so an offset
// changed there moves both directions. Encoding can change the card too: items 4 and 76 adjust
// stored settings first, and items 69 and 77 set the read mark.
constexpr int kMaxBcdNumber = 9999;

uint16_t Le(const uint8_t* p) {
    return GetU16(p);
}

// A received number that must fit four BCD digits once scaled back.
bool StoreBcd(uint8_t* field, uint32_t value, bool commit) {
    // 9999 is the largest number that four BCD digits, one 16-bit word, can hold. The decoders
    // ignore this result, so they must check the range themselves before the first store;
    // otherwise a field would keep its old value while its neighbours change.
    if (value > kMaxBcdNumber) return false;
    if (commit) PutU16(field, NumberToBcd(static_cast<int>(value)));
    return true;
}

uint32_t BcdNumber(const uint8_t* field) {
    return static_cast<uint32_t>(BcdToNumber(GetU16(field)));
}

// A length-prefixed text of at most `width` - 1 bytes into a NUL-terminated field.
void PutLengthText(ByteWriter& w, const uint8_t* field, size_t width) {
    // One byte of `width` is kept for the terminator, so ReadLengthText with the same width
    // accepts whatever is sent here: a field of 21 bytes sends at most 20.
    const std::string text = GetText(field, width - 1);
    w.U8(static_cast<uint8_t>(text.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
bool ReadLengthText(ByteReader& r, uint8_t* field, size_t width, bool commit) {
    const uint8_t n = r.U8();
    // The length is checked before the text is read: for a width of 21, a length of 20 passes and
    // 21 fails, which leaves room for the terminating NUL.
    if (n > width - 1) return false;
    // The length is a single byte, so 256 bytes hold any text it can announce.
    uint8_t text[256];
    r.Bytes(text, n);
    if (!r.Ok()) return false;
    if (commit) {
        // Clearing the whole field first supplies the terminator and removes the tail of a longer
        // old text.
        std::memset(field, 0, width);
        std::memcpy(field, text, n);
    }
    return true;
}

// The tuning fields of input or output n of items 69, 77 and 79: channels A and B in the
// card record, the third and fourth in the data area.
struct OutputTuning {
    uint8_t* frequency;  // BCD word, tenths of MHz
    // BCD word; item 77 instead uses only its second byte, as packed bits.
    uint8_t* symbolRate;
    uint8_t* modulation;  // high nibble
    uint8_t* level;       // the item's last byte
    uint8_t* flags;       // channel flags (n 1, 2) or output flag byte (n 3, 4)
};
// Returns pointers into the live card, so a write through them takes effect at once. `n` is not
// checked here: callers must have validated 1 to 4, as any value other than 1 and 2 is treated as
// an output in the data area.
OutputTuning TuningOf(CodecCard& c, int n) {
    uint8_t* cr = c.cr.bytes;
    uint8_t* d = c.cda.bytes;
    if (n == 1) return {cr + 36, cr + 44, cr + 43, cr + 396, cr + 29};
    if (n == 2) {
        // The level of output 2 lies at 397 for these types and at 401 for the others. On types
        // 149 to 155, byte 401 holds the per-input byte of item 69 for output 2 (399 + n).
        const bool quad = InRange(c.type, 149, 156) || c.type == 192 || c.type == 195;
        return {cr + 848, cr + 846, cr + 845, cr + (quad ? 397 : 401), cr + 835};
    }
    // Six bytes per output: for n = 3 the offset is 18, which puts the frequency at 305372, the
    // symbol rate at 305374, the modulation at 305376 and the level at 305377; output 4 follows at
    // 305378. The flag byte lies apart, at 216 for n = 3.
    const size_t o = 6 * static_cast<size_t>(n);
    return {d + 305354 + o, d + 305356 + o, d + 305358 + o, d + 305359 + o, d + 192 + 8 * n};
}

// The manual-insertion int of output n, whose bit 0 travels as flag bit 3.
uint8_t* InsertionOf(CodecCard& c, int n) {
    // The int opens an eight-byte group per output and is followed by the words at 32 + 8n and 34
    // + 8n that several items carry: for output 1 bytes 36 to 39, then 40 and 42.
    return c.cda.bytes + 28 + 8 * n;
}

// Builds the transmitted flag byte, the inverse of StoreTuningFlags: bits 0 to 2 come from the
// output's flag byte and bit 3 from its insertion int.
uint8_t TuningFlags(CodecCard& c, int n) {
    const OutputTuning t = TuningOf(c, n);
    uint8_t f;
    if (n <= 2) {
        const int b = *t.flags >> 4;
        // Outputs 1 and 2 keep these flags in bits 4 to 6, with the outer two inverted. A stored
        // 0x30 gives b = 3: bit 1 stays, (3 & 5) ^ 5 is 4, and 6 is sent.
        f = static_cast<uint8_t>((b & 2) | ((b & 5) ^ 5));
    } else {
        f = *t.flags & 7;
    }
    return static_cast<uint8_t>(f | ((GetI32(InsertionOf(c, n)) & 1) << 3));
}
void StoreTuningFlags(CodecCard& c, int n, uint8_t f) {
    const OutputTuning t = TuningOf(c, n);
    if (n <= 2) {
        // Undoes the inversion: for f = 6, bit 0 is clear and gives 0x10, bit 1 gives 0x20, bit 2
        // is set and gives nothing, so 0x30 is stored. The other bits of the flag byte are kept.
        const int bits = ((f & 1) ? 0 : 0x10) | ((f & 2) ? 0x20 : 0) | ((f & 4) ? 0 : 0x40);
        *t.flags = static_cast<uint8_t>((*t.flags & ~0x70) | bits);
    } else {
        *t.flags = static_cast<uint8_t>((*t.flags & ~7) | (f & 7));
    }
    uint8_t* insertion = InsertionOf(c, n);
    // Only bit 0 is replaced; the rest of the int is kept, since the item carries nothing for it.
    PutI32(insertion, (GetI32(insertion) & ~1) | ((f >> 3) & 1));
}

// Types whose card record has a byte per output at 399 + n. For the others item 69 sends 0 there,
// and a received value is dropped.
bool PerInputByte(int type) {
    return type == 122 || InRange(type, 149, 155);
}

// The input fields of items 72-75 for input m.
struct InputTuning {
    uint8_t* tsId;
    uint8_t* onId;
    uint8_t* flags;  // G: the input's flag word
    uint8_t* frequency;
    // BCD word; item 74 uses only its second byte.
    uint8_t* symbolRate;
    // Item 72 carries the whole byte, item 73 only its low nibble.
    uint8_t* mode;
};
InputTuning InputOf(CodecCard& c, int m) {
    uint8_t* cr = c.cr.bytes;
    uint8_t* d = c.cda.bytes;
    // The flag word stays in the data area for all four inputs, at 78, 80, 82 and 84, even though
    // the other fields of inputs 1 and 2 are in the card record.
    uint8_t* g = d + 76 + 2 * m;
    if (m == 1) return {cr + 244, cr + 246, g, cr + 27, cr + 40, cr + 42};
    if (m == 2) return {cr + 1050, cr + 1052, g, cr + 833, cr + 842, cr + 844};
    // For input 3 the offset is 18, so frequency, symbol rate and mode lie at 305348, 305350 and
    // 305352. Its two identity words are at 166 and 168.
    const size_t o = 6 * static_cast<size_t>(m);
    return {d + 82 + 28 * m, d + 84 + 28 * m, g, d + 305330 + o, d + 305332 + o, d + 305334 + o};
}

// ---- Encoding --------------------------------------------------------------------------

void EncodeOutputTuning(CodecCard& c, ByteWriter& w, int n) {
    const OutputTuning t = TuningOf(c, n);
    w.U8(static_cast<uint8_t>(n));
    w.U16Be(c.cda.U16(32 + 8 * n));
    w.U16Be(c.cda.U16(34 + 8 * n));
    w.U8(PerInputByte(c.type) ? c.cr.U8(399 + n) : 0);
    w.U8(TuningFlags(c, n));
    // Tenths of MHz become kHz: BCD 3460 is 346.0 MHz and goes out as 346000.
    w.U32Be(BcdNumber(t.frequency) * 100);
    w.U16Be(static_cast<uint16_t>(BcdNumber(t.symbolRate)));
    w.U8(*t.modulation & 0xF0);
    w.U8(*t.level);
    // Sending the item sets the same mark as storing a received one, so encoding an output changes
    // the card record.
    c.cr.U8(CardRecord::kReadMark) = 1;
}

void EncodeOutputExtras(CodecCard& c, ByteWriter& w, int n) {
    w.U8(static_cast<uint8_t>(n));
    w.U16Be(c.cda.U16(32 + 8 * n));
    w.U16Be(c.cda.U16(34 + 8 * n));
    const uint16_t word = c.cda.U16(192 + 8 * n);
    w.U8(static_cast<uint8_t>(word >> 8));
    // Bit 3 of the stored word is not sent; the insertion bit takes its place. A word of 0x120F
    // with insertion off goes out as 0x12, 0x07.
    w.U8(static_cast<uint8_t>((word & 0xF7) | (TuningFlags(c, n) & 8)));
    w.U32Be(static_cast<uint32_t>(c.cda.I32(196 + 8 * n)));
}

void EncodeInputTuning(CodecCard& c, ByteWriter& w, int id, int m) {
    const InputTuning t = InputOf(c, m);
    w.U8(static_cast<uint8_t>(m));
    if (id == 75) {
        // Item 75 takes the identities from the data area for inputs 1 and 2 as well, whereas
        // items 72 to 74 take those from the card record. DecodeInputTuning therefore writes both
        // places.
        w.U16Be(c.cda.U16(82 + 28 * m));
        w.U16Be(c.cda.U16(84 + 28 * m));
        w.U16Be(Le(t.flags));
        return;
    }
    w.U16Be(Le(t.tsId));
    w.U16Be(Le(t.onId));
    w.U16Be(Le(t.flags));
    w.U16Be(static_cast<uint16_t>(BcdNumber(t.frequency)));
    if (id == 74) {
        // Item 74 has one byte where the others have a rate word and a mode; the zero after it
        // keeps its place and is skipped on reading.
        w.U8(t.symbolRate[1]);
        w.U8(0);
        return;
    }
    const uint32_t rate = BcdNumber(t.symbolRate);
    // Item 72 sends ten times the stored number, so BCD 2750 goes out as 27500; item 73 sends the
    // number unchanged.
    w.U16Be(static_cast<uint16_t>(id == 72 ? rate * 10 : rate));
    // Item 73 carries the low nibble of the mode in the high nibble, 0x03 as 0x30; the stored high
    // nibble is lost in the shift and is not sent.
    w.U8(id == 72 ? *t.mode : static_cast<uint8_t>(*t.mode << 4));
}

// Before an output's SI settings go out they carry the project's NIT mode.
void PrepareSiSettings(CodecCard& c, int k) {
    CardDataArea& d = c.cda;
    // Each output has 44 bytes, the 22 words of item 76, starting at 328 for output 1 and 372 for
    // output 2. The words changed here are 0, 5 (at + 10) and 6 (at + 12).
    const size_t at = 328 + 44 * static_cast<size_t>(k - 1);
    const uint8_t nit = c.ps.NitFlags();
    uint16_t first = d.U16(at);
    if (nit & 1) {
        first |= 0x44;
        // PID 16 is the standard DVB PID of the NIT; bit 0x10 of the project's flags selects the
        // project's own PID instead.
        d.SetU16(at + 12, (nit & 0x10) ? c.ps.U16(ProjectSettings::kNitPid) : 16);
        // Word 5 becomes 16, or with flag 0x08 it becomes 8, 9 or 10. DecodeSiSettings recovers
        // the mode from bits 0x10 and 0x08 of this word, so each value must have at least one of
        // them set.
        uint16_t source = 16;
        if (nit & 0x08) {
            source = 8;
            if (nit & 0x10) source = (c.ps.U8(ProjectSettings::kNitSourceTuner) & 0x80) ? 10 : 9;
        }
        d.SetU16(at + 10, source);
    } else {
        // With both bits cleared, DecodeSiSettings reads the mode back as off; the other bits of
        // the word stay.
        d.SetU16(at + 10, d.U16(at + 10) & ~0x18);
        if (c.type == 110 || InRange(c.type, 149, 156) || IsOneOf(c.type, {192, 195, 249, 250}))
            first &= ~0x44;
    }
    // This comes after both branches because for these types it must also undo the 0x44 set when
    // the NIT is on.
    if (IsOneOf(c.type, {111, 251, 252})) first &= ~0x44;
    d.SetU16(at, first);
}

void EncodeNitItem(CodecCard& c, ByteWriter& w) {
    const uint8_t nit = c.ps.NitFlags();
    // Bits 1 and 2 of the project's flags travel as bits 0 and 1, so flags of 0x07 send 3;
    // DecodeNitItem shifts them back.
    w.U8(static_cast<uint8_t>((nit >> 1) & 3));
    w.U16Be(static_cast<uint16_t>(c.ps.I32(ProjectSettings::kNetworkId)));
    PutLengthText(w, c.ps.bytes + ProjectSettings::kNetworkName, 51);
    const bool noEntries = c.type == 110 || c.type == 111 || InRange(c.type, 149, 156);
    // The entry count is still sent, as 0, when the NIT is off, when flag 0x08 is set or when the
    // type takes no entries, so the item keeps its form.
    if (!(nit & 1) || (nit & 0x08) || noEntries) {
        w.U8(0);
        return;
    }
    // Rebuilt right before use, so the entries read below belong to the count returned here.
    const int n = BuildAssignedProgramList();
    w.U8(static_cast<uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        const AssignedProgramEntry& e = Project().assignedPrograms.entries[i];
        const uint8_t high = e.bytes[AssignedProgramEntry::kFrequencyHigh];
        const uint8_t low = e.bytes[AssignedProgramEntry::kFrequencyLow];
        const uint8_t hundredths = e.bytes[AssignedProgramEntry::kHundredths];
        w.U16Be(static_cast<uint16_t>(e.TransportStreamId()));
        w.U16Be(static_cast<uint16_t>(e.OriginalNetworkId()));
        // Two identity words, these four bytes and eleven more give each entry a fixed length of
        // 19 bytes; none of it varies with the program.
        const uint8_t fixed[] = {0xF0, 0x0D, 0x44, 0x0B};
        w.Bytes(fixed, sizeof fixed);
        // 0XXX.XX00 MHz: the BCD frequency shifted by a nibble, with the hundredths digit.
        w.U8(high >> 4);
        // With high 0x34, low 0x60 and hundredths 5, the bytes are 0x03, 0x46, 0x05 and 0x00,
        // which reads 0346.0500, that is 346.05 MHz. The casts drop the nibble that each shift
        // pushes above the byte.
        w.U8(static_cast<uint8_t>((high << 4) | (low >> 4)));
        w.U8(static_cast<uint8_t>((low << 4) | (hundredths & 0x0F)));
        w.U8(0);
        w.U8(0xFF);
        w.U8(0xF2);
        w.U8(e.bytes[AssignedProgramEntry::kModulation]);
        w.U8(0);
        w.U8(e.bytes[AssignedProgramEntry::kSymbolRateHigh]);
        w.U8(e.bytes[AssignedProgramEntry::kSymbolRateLow]);
        w.U8(0x0F);
    }
}

void EncodeTwinTuning(CodecCard& c, ByteWriter& w, int n) {
    const OutputTuning t = TuningOf(c, n);
    const uint8_t flags = *t.flags;
    const uint8_t mod = *t.modulation;
    const uint8_t rate = t.symbolRate[1];
    w.U8(static_cast<uint8_t>(n));
    w.U16Be(c.cda.U16(32 + 8 * n));
    w.U16Be(c.cda.U16(34 + 8 * n));
    w.U8(0);
    // Flag bits 0x10 and 0x40 go out inverted as in TuningFlags, but 0x20 is left out;
    // DecodeTwinTuning keeps the stored 0x20 for that reason.
    w.U8(static_cast<uint8_t>(((GetI32(InsertionOf(c, n)) & 1) << 3) | ((flags & 0x10) ? 0 : 1) |
                              ((flags & 0x40) ? 0 : 4)));
    w.U32Be(BcdNumber(t.frequency) * 100);
    w.U8((mod >> 4) & 7);
    w.U8(mod & 3);
    // The low three bits are sent twice, in both nibbles, and bits 4 and 5 in the next byte. A
    // rate byte of 0x25 gives 0x55 and 0x20, from which the decoder rebuilds 0x25.
    w.U8(static_cast<uint8_t>(((rate & 7) << 4) | (rate & 7)));
    w.U8(rate & 0x30);
    w.U8(*t.level);
    c.cr.U8(CardRecord::kReadMark) = 1;
}

uint8_t* PartRecordOf(CodecCard& c, int n) {
    // Records are 40 bytes apart, with output 1 at 476336. Item 79 uses the first seven bytes: a
    // BCD frequency, three plain bytes and a word.
    return c.cda.bytes + 476296 + 40 * n;
}

void EncodeDecoderOutput(CodecCard& c, ByteWriter& w, int n) {
    const uint8_t* part = PartRecordOf(c, n);
    w.U8(static_cast<uint8_t>(n));
    w.U8(0);
    w.U8(TuningFlags(c, n));
    // Outputs 1 and 2 share the frequency field of item 69; outputs 3 and 4 take theirs from the
    // part record, not from the field that TuningOf gives.
    w.U32Be(BcdNumber(n <= 2 ? TuningOf(c, n).frequency : part) * 100);
    w.Bytes(part + 2, 3);
    w.U16Be(GetU16(part + 5));
}

void EncodeOutputNames(CodecCard& c, ByteWriter& w, int n) {
    // 194 bytes per output: five plain bytes, then nine text fields of 21 bytes each (5 + 9 * 21).
    const uint8_t* block = c.cda.bytes + 305384 + 194 * (n - 1);
    w.U8(static_cast<uint8_t>(n));
    w.Bytes(block, 5);
    w.U8(9);
    for (int k = 0; k < 9; ++k) PutLengthText(w, block + 5 + 21 * k, 21);
}

// Start of an 84-byte area: two 33-byte texts at 0 and 33, four single bytes at 66 to 69 and seven
// words from 70. DecodeModulatorSettings builds the same layout locally.
constexpr size_t kModulatorSettings = 478016;

void EncodeModulatorSettings(CodecCard& c, ByteWriter& w, int sub) {
    const uint8_t* d = c.cda.bytes;
    w.U8(static_cast<uint8_t>(sub));
    // The transmitted order differs from the stored one, here and for the texts below, where the
    // second field goes first. The decoder repeats this order, so the two must change together.
    for (size_t off : {478085, 478084, 478082, 478083}) w.U8(d[off]);
    for (int k = 0; k < 7; ++k) w.U16Be(GetU16(d + 478086 + 2 * k));
    PutLengthText(w, d + 478049, 33);
    PutLengthText(w, d + kModulatorSettings, 33);
}

}  // namespace

// Outputs are named by `index`, inputs by `sub`. An output or input out of range marks the writer
// as failed, and an id not listed here writes nothing.
void EncodeSettingsItem(CodecCard& c, ByteWriter& w, int id, int index, int sub) {
    CardDataArea& d = c.cda;
    switch (id) {
        case 3:
        case 5: PutItem(w, id, [](ByteWriter&) {}); break;
        case 4: {
            // The Dive SF 154/155 has only the tuner for DVB-C, -T and -T2, whatever the low
            // nibble says (a card planned and never read has none): its delivery system stays,
            // as its input tables are chosen by it.
            const bool dvbChoice = c.type == 154 || c.type == 155;
            for (int k = 0; k < 2; ++k) {
                uint8_t& kind = d.InputKind(k);
                // Changes the stored byte, not just the sent copy: 0x23 becomes 0x03, while 0x25
                // keeps its high nibble because its low nibble is 5.
                if (!dvbChoice && (kind & 0x0F) != 5) kind &= 0x0F;
            }
            PutItem(w, id, [&](ByteWriter& b) { b.Bytes(d.bytes + 72, 6); });
            break;
        }
        case 6: PutItem(w, id, [&](ByteWriter& b) { b.U8(static_cast<uint8_t>(index)); }); break;
        case 8:
            PutItem(w, id, [&](ByteWriter& b) {
                // The clamp keeps the loop inside the entry array whatever the count holds; a
                // negative count sends an empty item.
                const int n = std::clamp<int>(CollectedServiceFilters.count, 0,
                                              ServiceFilterList::kMaxEntries);
                for (int k = 0; k < n; ++k) {
                    const ServiceFilterEntry& e = CollectedServiceFilters.entries[k];
                    b.U16Be(e.transportStreamId);
                    b.U16Be(e.originalNetworkId);
                    b.U16Be(e.serviceId);
                }
            });
            break;
        case 9:
            PutItem(w, id, [&](ByteWriter& b) {
                b.U8(c.ps.UnitBusAddress(c.unit));
                // Slots count from 0 in the program and from 1 in the item.
                b.U8(static_cast<uint8_t>(c.slot + 1));
            });
            break;
        case 16:
            PutItem(w, id, [&](ByteWriter& b) {
                // One word per input, 28 bytes apart. Only its low five bits fit the item, and
                // decoding stores the received byte back over the whole word.
                for (size_t off : {108, 136, 164, 192})
                    b.U8(static_cast<uint8_t>(d.U16(off) & 0x1F));
            });
            break;
        case 32: PutItem(w, id, [&](ByteWriter& b) { EncodeNitItem(c, b); }); break;
        case 69:
        case 70:
        case 71:
        case 77:
        case 78:
        case 79:
            // Item 77 covers outputs 1 and 2 only, and DecodeTwinTuning refuses the others too.
            if (!ValidIndex(index) || (id == 77 && index > 2)) {
                w.Fail();
                break;
            }
            PutItem(w, id, [&](ByteWriter& b) {
                if (id == 69) EncodeOutputTuning(c, b, index);
                if (id == 70) EncodeOutputExtras(c, b, index);
                if (id == 71) {
                    b.U8(static_cast<uint8_t>(index));
                    // Twelve words fill 24 bytes per output, so the four outputs occupy 232 to
                    // 327, right up to the SI settings at 328.
                    for (int k = 0; k < 12; ++k) b.U16Be(d.U16(232 + 24 * (index - 1) + 2 * k));
                }
                if (id == 77) EncodeTwinTuning(c, b, index);
                if (id == 78) EncodeOutputNames(c, b, index);
                if (id == 79) EncodeDecoderOutput(c, b, index);
            });
            break;
        case 72:
        case 73:
        case 74:
        case 75:
            if (!ValidIndex(sub)) {
                w.Fail();
                break;
            }
            PutItem(w, id, [&](ByteWriter& b) { EncodeInputTuning(c, b, id, sub); });
            break;
        case 76:
            for (int k = 1; k <= 4; ++k) {
                // An index of 0 sends all four outputs, each as an item of its own; another index
                // sends just that output.
                if (index != 0 && index != k) continue;
                // Must run before PutItem, which reads the words that this call updates.
                PrepareSiSettings(c, k);
                PutItem(w, id, [&](ByteWriter& b) {
                    b.U8(static_cast<uint8_t>(k));
                    for (int f = 0; f < 22; ++f) b.U16Be(d.U16(328 + 44 * (k - 1) + 2 * f));
                });
            }
            break;
        case 80: PutItem(w, id, [&](ByteWriter& b) { EncodeModulatorSettings(c, b, sub); }); break;
        default: break;
    }
}

// ---- Decoding --------------------------------------------------------------------------

namespace {

bool DecodeStatusBlock(CodecCard& c, ByteReader& r, bool commit) {
    uint8_t v[16] = {};
    r.Bytes(v, 12);
    // The item comes with 12 or 16 bytes. In the short form the four error bytes are not touched
    // and keep their last values.
    const bool extended = r.Remaining() >= 4;
    if (extended) r.Bytes(v + 12, 4);
    if (!r.Ok()) return false;
    if (!commit) return true;
    CardStatusArea& st = c.status;
    const int s = c.slot;
    for (int k = 0; k < 4; ++k) {
        st.U8(CardStatusArea::RawInputStatusOffset(s, k)) = v[k];
        st.SetValidMark(s, k, 1);
        uint8_t& status = st.StatusByte(s, k);
        // Bit 7 of the received byte becomes bit 1 of the status, so 0x80 sets the value 2; the
        // other status bits survive.
        status = static_cast<uint8_t>((status & ~2) | ((v[k] & 0x80) ? 2 : 0));
        // An input whose flag word has bit 0 clear shows neither bit 1 nor bit 2. This has to
        // follow the line above, which may just have set bit 1.
        if ((c.cda.U8(78 + 2 * k) & 1) == 0) status &= ~6;
        st.U8(CardStatusArea::InputByteOffset(s, k)) = v[4 + k];
        st.U8(CardStatusArea::OutputByteOffset(s, k)) = v[8 + k];
    }
    if (extended) {
        st.U8(CardStatusArea::TunerErrorOffset(s)) = v[12];
        st.U8(CardStatusArea::TunerErrorOffset(s) + 1) = v[13];
        st.U8(CardStatusArea::ProcessorErrorOffset(s)) = v[14];
        st.U8(CardStatusArea::ProcessorErrorOffset(s) + 1) = v[15];
    }
    return true;
}

bool DecodeOutRecord(CodecCard& c, ByteReader& r, bool commit) {
    // Whole groups of eight bytes are counted and a shorter remainder is ignored. An empty item is
    // valid and stores a count of 0.
    const size_t groups = r.Remaining() / 8;
    // The record needs two bytes for the count besides the groups; a list that does not fit is
    // refused whole, not cut.
    if (2 + 8 * groups > c.out.size()) return false;
    if (!commit) return true;
    uint8_t* out = c.out.data();
    PutU16(out, static_cast<uint16_t>(groups));
    for (size_t g = 0; g < groups; ++g) {
        uint8_t* e = out + 2 + 8 * g;
        PutU16(e, r.U16Be());
        PutU16(e + 2, r.U16Be());
        r.Bytes(e + 4, 4);
    }
    return true;
}

bool DecodeNitItem(CodecCard& c, ByteReader& r, bool commit) {
    const uint8_t mode = r.U8();
    const uint16_t networkId = r.U16Be();
    // The name is read into a local copy even in the checking pass, so a bad length cannot damage
    // the project's name.
    uint8_t name[51];
    std::memcpy(name, c.ps.bytes + ProjectSettings::kNetworkName, sizeof name);
    if (!ReadLengthText(r, name, sizeof name, true)) return false;
    if (!commit) return true;
    uint8_t& nit = c.ps.NitFlags();
    nit = static_cast<uint8_t>((nit & ~6) | ((mode & 3) << 1));
    // Without mode bit 0 the network id becomes 0, whatever was received; without mode bit 1 the
    // project's name stays as it is.
    c.ps.SetI32(ProjectSettings::kNetworkId, (mode & 1) ? networkId : 0);
    if (mode & 2) std::memcpy(c.ps.bytes + ProjectSettings::kNetworkName, name, sizeof name);
    return true;
}

// Items 67 and 81: input n, the level, the input's status byte, then for 67 the C/N and the
// error word, for 81 the packet errors, the symbol rate and the tuning byte. The values go
// to the signal-quality windows; the status byte's bit 1 (no signal) to the card's status.
bool DecodeInputStatus(CodecCard& c, int tag, ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint8_t level = r.U8();
    const uint8_t status = r.U8();
    if (!r.Ok() || !ValidIndex(n)) return false;
    if (!commit) return true;
    // One record serves all inputs, so it shows the last item decoded, whichever input that was.
    // Items 67 and 81 each fill their own fields and leave the other's values standing.
    SignalQualityRecord& q = SignalQualityValues;
    q.level = level;
    q.tableValue = status;
    if (tag == 67) {
        q.signalToNoise = r.U16Be();
        q.tableWord = r.U16Be();
    } else {
        q.packetErrors = r.U32Be();
        q.symbolRate = r.U16Be();
        q.modeByte = r.U8();
    }
    uint8_t& b = c.status.StatusByte(c.slot, n - 1);
    b = static_cast<uint8_t>((b & ~2) | (status & 2));
    c.status.SetValidMark(c.slot, n - 1, 1);
    return true;
}

bool DecodeOutputTuning(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint16_t a = r.U16Be(), b = r.U16Be();
    const uint8_t perInput = r.U8(), flags = r.U8();
    const uint32_t frequency = r.U32Be();
    const uint16_t rate = r.U16Be();
    const uint8_t mod = r.U8(), level = r.U8();
    // The frequency is checked after scaling down: 999999 kHz gives 9999 and passes, 1000000 gives
    // 10000 and fails. The division drops what is below a tenth of a MHz, so 346050 is stored as
    // 3460.
    if (!r.Ok() || !ValidIndex(n) || frequency / 100 > kMaxBcdNumber || rate > kMaxBcdNumber)
        return false;
    if (!commit) return true;
    const OutputTuning t = TuningOf(c, n);
    *t.level = level;
    // The per-input byte carries the output's tilt.
    if (c.decodeFlag != 1 && PerInputByte(c.type)) c.cr.U8(399 + n) = perInput;
    // Any other decode flag stops here: the level has been stored by then, and the per-input byte
    // too unless the flag is 1, while identities, flags, frequency, rate and modulation keep the
    // card's present values.
    if (c.decodeFlag != 0) return true;
    c.cda.SetU16(32 + 8 * n, a);
    c.cda.SetU16(34 + 8 * n, b);
    StoreTuningFlags(c, n, flags);
    StoreBcd(t.frequency, frequency / 100, true);
    StoreBcd(t.symbolRate, rate, true);
    *t.modulation = static_cast<uint8_t>((*t.modulation & 0x0F) | (mod & 0xF0));
    c.cr.U8(CardRecord::kReadMark) = 1;
    return true;
}

bool DecodeOutputExtras(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint16_t a = r.U16Be(), b = r.U16Be();
    const uint8_t high = r.U8(), flags = r.U8();
    const uint32_t value = r.U32Be();
    if (!r.Ok() || !ValidIndex(n)) return false;
    if (!commit) return true;
    CardDataArea& d = c.cda;
    d.SetU16(32 + 8 * n, a);
    d.SetU16(34 + 8 * n, b);
    const uint16_t old = d.U16(192 + 8 * n);
    // The received bit 3 belongs to the insertion int, so the word keeps its own old bit 3. High
    // 0x12 and flags 0x0F over an old word with bit 3 clear store 0x1207 and set the insertion
    // bit.
    d.SetU16(192 + 8 * n, static_cast<uint16_t>((high << 8) | (flags & 0xF7) | (old & 0x08)));
    uint8_t* insertion = InsertionOf(c, n);
    PutI32(insertion, (GetI32(insertion) & ~1) | ((flags >> 3) & 1));
    d.SetI32(196 + 8 * n, static_cast<int32_t>(value));
    return true;
}

bool DecodeRates(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    uint16_t v[12];
    // All twelve are read before the check, so a short item stores none of them.
    for (uint16_t& x : v) x = r.U16Be();
    if (!r.Ok() || !ValidIndex(n)) return false;
    if (commit)
        for (int k = 0; k < 12; ++k) c.cda.SetU16(232 + 24 * (n - 1) + 2 * k, v[k]);
    return true;
}

bool DecodeInputTuning(CodecCard& c, int id, ByteReader& r, bool commit) {
    const int m = r.U8();
    if (id == 75) {
        const uint16_t e = r.U16Be(), f = r.U16Be(), g = r.U16Be();
        if (!r.Ok() || !ValidIndex(m)) return false;
        if (commit) {
            c.cda.SetU16(82 + 28 * m, e);
            c.cda.SetU16(84 + 28 * m, f);
            // The editors show and store the lock identities of inputs A and B from the card
            // record, as the other input items keep them; they get what the card holds.
            const InputTuning t = InputOf(c, m);
            // For inputs 3 and 4 these pointers name the same words as the two stores above, which
            // are then just written again.
            PutU16(t.tsId, e);
            PutU16(t.onId, f);
            PutU16(t.flags, g);
        }
        return true;
    }
    const uint16_t e = r.U16Be(), f = r.U16Be(), g = r.U16Be(), frequency = r.U16Be();
    // Item 74 has no rate; the 0 lets it pass the range check below.
    uint32_t rate = 0;
    uint8_t last = 0;
    if (id == 74) {
        last = r.U8();
        r.U8();
    } else {
        rate = r.U16Be();
        last = r.U8();
    }
    // Has to come before the range check: 27500 becomes 2750 and fits four digits, but would be
    // refused unscaled. The last digit is dropped.
    if (id == 72) rate /= 10;
    if (!r.Ok() || !ValidIndex(m) || frequency > kMaxBcdNumber || rate > kMaxBcdNumber)
        return false;
    if (!commit) return true;
    const InputTuning t = InputOf(c, m);
    PutU16(t.tsId, e);
    PutU16(t.onId, f);
    PutU16(t.flags, g);
    StoreBcd(t.frequency, frequency, true);
    if (id == 74) {
        // The first byte of the rate word and the mode are not part of item 74 and keep their
        // values.
        t.symbolRate[1] = last;
    } else {
        // The mode follows suit: item 72 replaces the whole byte, item 73 moves the received high
        // nibble into the low one and keeps the stored high nibble.
        StoreBcd(t.symbolRate, rate, true);
        *t.mode = id == 72 ? last : static_cast<uint8_t>((*t.mode & 0xF0) | (last >> 4));
    }
    return true;
}

bool DecodeSiSettings(CodecCard& c, ByteReader& r, bool commit) {
    const int k = r.U8();
    uint16_t v[22];
    for (uint16_t& x : v) x = r.U16Be();
    if (!r.Ok() || !ValidIndex(k)) return false;
    if (!commit) return true;
    for (int f = 0; f < 22; ++f) c.cda.SetU16(328 + 44 * (k - 1) + 2 * f, v[f]);
    uint8_t& nit = c.ps.NitFlags();
    // Recovers the project's NIT mode from word 5: 16 gives flag 1, while 8, 9 or 10 give 1 and
    // 0x08, and neither bit means off. The flags belong to the project, so the last output decoded
    // decides.
    nit = static_cast<uint8_t>((nit & ~0x09) | ((v[5] & 0x18) ? 1 : 0) | (v[5] & 0x08));
    return true;
}

bool DecodeTwinTuning(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint16_t a = r.U16Be(), b = r.U16Be();
    r.U8();
    const uint8_t flags = r.U8();
    const uint32_t frequency = r.U32Be();
    const uint8_t modHigh = r.U8(), modLow = r.U8(), rateLow = r.U8(), rateHigh = r.U8();
    const uint8_t level = r.U8();
    if (!r.Ok() || (n != 1 && n != 2) || frequency / 100 > kMaxBcdNumber) return false;
    if (!commit) return true;
    const OutputTuning t = TuningOf(c, n);
    *t.level = level;
    if (c.decodeFlag != 0) return true;
    c.cda.SetU16(32 + 8 * n, a);
    c.cda.SetU16(34 + 8 * n, b);
    // The reverse of the encoder's inversion. The mask below is ~0x50 rather than the ~0x70 of
    // StoreTuningFlags, since this item carries nothing for 0x20.
    const int bits = ((flags & 1) ? 0 : 0x10) | ((flags & 4) ? 0 : 0x40);
    *t.flags = static_cast<uint8_t>((*t.flags & ~0x50) | bits);
    uint8_t* insertion = InsertionOf(c, n);
    PutI32(insertion, (GetI32(insertion) & ~1) | ((flags >> 3) & 1));
    StoreBcd(t.frequency, frequency / 100, true);
    *t.modulation =
        static_cast<uint8_t>((*t.modulation & 0x8C) | ((modHigh & 7) << 4) | (modLow & 3));
    // Takes the lower of the two copies of the low bits: 0x55 and 0x20 give 0x25. Bits 0xC8 are
    // not in the item and stay as stored.
    t.symbolRate[1] =
        static_cast<uint8_t>((t.symbolRate[1] & 0xC8) | (rateLow & 7) | (rateHigh & 0x30));
    c.cr.U8(CardRecord::kReadMark) = 1;
    return true;
}

bool DecodeOutputNames(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    if (!ValidIndex(n)) return false;
    uint8_t block[194];
    // Starts from the stored block, so an item with fewer than nine names leaves the remaining
    // ones as they were.
    std::memcpy(block, c.cda.bytes + 305384 + 194 * (n - 1), sizeof block);
    r.Bytes(block, 5);
    const int names = r.U8();
    // More than nine names would run past the 194 bytes of the block.
    if (names > 9) return false;
    for (int k = 0; k < names; ++k)
        if (!ReadLengthText(r, block + 5 + 21 * k, 21, true)) return false;
    if (!r.Ok()) return false;
    // The block is copied back in one step after all names have been read, so a bad name halfway
    // changes nothing.
    if (commit) std::memcpy(c.cda.bytes + 305384 + 194 * (n - 1), block, sizeof block);
    return true;
}

bool DecodeDecoderOutput(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    r.U8();
    const uint8_t flags = r.U8();
    const uint32_t frequency = r.U32Be();
    // Laid out as bytes 2 to 6 of the part record, with the word already in stored order, so that
    // one copy puts it in place.
    uint8_t rest[5];
    r.Bytes(rest, 3);
    PutU16(rest + 3, r.U16Be());
    if (!r.Ok() || !ValidIndex(n) || frequency / 100 > kMaxBcdNumber) return false;
    if (!commit) return true;
    uint8_t* part = PartRecordOf(c, n);
    StoreTuningFlags(c, n, flags);
    // Same choice of field as in EncodeDecoderOutput. The range was checked above, so the store
    // cannot be refused.
    StoreBcd(n <= 2 ? TuningOf(c, n).frequency : part, frequency / 100, true);
    std::memcpy(part + 2, rest, sizeof rest);
    return true;
}

bool DecodeModulatorSettings(CodecCard& c, ByteReader& r, bool commit) {
    uint8_t area[84] = {};  // from kModulatorSettings
    // The first byte is read past: the settings exist once per card, so it selects nothing.
    r.U8();
    // Subtracting the start turns a data-area offset into a local one: 478085 goes to area[69].
    for (size_t off : {478085, 478084, 478082, 478083}) area[off - kModulatorSettings] = r.U8();
    for (int k = 0; k < 7; ++k) PutU16(area + 70 + 2 * k, r.U16Be());
    if (!ReadLengthText(r, area + 33, 33, true) || !ReadLengthText(r, area, 33, true) || !r.Ok())
        return false;
    if (commit) std::memcpy(c.cda.bytes + kModulatorSettings, area, sizeof area);
    return true;
}

}  // namespace

// Returns false only for an item that is malformed or does not fit. An unfamiliar tag returns true
// with `known` cleared, so callers must look at `known` as well as the result.
bool DecodeSettingsItem(CodecCard& c, int tag, ByteReader& r, bool commit, bool& known) {
    known = true;
    // Only the index: the card has no data for it.
    if (r.Remaining() == 1 && (InRange(tag, 69, 77) || tag == 79 || tag == 80)) return true;
    switch (tag) {
        case 2: return DecodeStatusBlock(c, r, commit);
        case 3: return DecodeOutRecord(c, r, commit);
        case 4:
            // An empty item 4 is valid and clears the six bytes; one to five bytes are refused,
            // and bytes after the sixth are ignored.
            if (r.Remaining() == 0) {
                if (commit) std::memset(c.cda.bytes + 72, 0, 6);
                return true;
            }
            if (r.Remaining() < 6) return false;
            if (commit) r.Bytes(c.cda.bytes + 72, 6);
            return true;
        case 16: {
            uint8_t v[4];
            r.Bytes(v, 4);
            if (!r.Ok()) return false;
            if (commit)
                for (int k = 0; k < 4; ++k) c.cda.SetU16(108 + 28 * k, v[k]);
            return true;
        }
        case 32: return DecodeNitItem(c, r, commit);
        case 67:
        case 81: return DecodeInputStatus(c, tag, r, commit);
        case 69: return DecodeOutputTuning(c, r, commit);
        case 70: return DecodeOutputExtras(c, r, commit);
        case 71: return DecodeRates(c, r, commit);
        case 72:
        case 73:
        case 74:
        case 75: return DecodeInputTuning(c, tag, r, commit);
        case 76: return DecodeSiSettings(c, r, commit);
        case 77: return DecodeTwinTuning(c, r, commit);
        case 78: return DecodeOutputNames(c, r, commit);
        case 79: return DecodeDecoderOutput(c, r, commit);
        case 80: return DecodeModulatorSettings(c, r, commit);
        default: known = false; return true;
    }
}

}  // namespace koprana

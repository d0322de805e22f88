#pragma once

// Builds the documents of the XML card protocol: a <read> document that names the sections
// wanted back, or a <write> document that carries a card's settings, section by section.

#include <cstddef>
#include <cstdint>
#include <span>

namespace koprana {

// Every exchange and the project file's copy of a card's document use buffers of this size.
inline constexpr size_t kXmlTransferBufferSize = 32000;

// Sections of a document (the part index k gives the element's num = k + 1 for 1-7).
enum XmlSection : unsigned char {
    kXmlDecoder = 1,
    kXmlInput = 2,
    kXmlModulator = 3,
    kXmlStreamInfo = 4,
    kXmlInputQuality = 5,
    kXmlDecoderInfo = 6,
    kXmlCam = 7,
    kXmlCamInfo = 8,
    kXmlHardwareInfo = 9,
    kXmlTestFile = 32,  // the exchange sends a document chosen from a file instead
};

// The element name of a section, or null.
const char* XmlSectionName(int section);

// Appends to the document of `length` bytes in `buffer`: with length 0 the declaration and
// the root first (<write> for write 1 and for values other than 0, <read> for 0), then the
// section element of (section, part) for the card of (unit, slot) (content only for write
// 1), and with close set the root's closing line. Returns the new length, or -1 when the
// document would not fit into the buffer with its terminating zero; the buffer then keeps
// its former content.
int XmlRequestWriter(int length, int unit, int slot, unsigned char write, unsigned char section,
                     unsigned char part, std::span<char> buffer, int close);

// The number of a BCD pair: first holds the thousands and hundreds, second the tens and
// units (0x12, 0x34 gives 1234).
int BcdPairToNumber(uint8_t first, uint8_t second);

}  // namespace koprana

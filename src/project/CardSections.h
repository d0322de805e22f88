#pragma once

// The project file keeps the configuration of the table- and XML-configured cards in the
// form the cards themselves take it: the card's configuration tables ("-R_Tab") and its XML
// write document ("-XML_Tab"). These four routines are the project file's only door to the
// card codecs; they build a card's section from the project and store a section read back
// into the project.

#include <cstdint>
#include <span>
#include <vector>

namespace koprana {

// All of the card's configuration tables in one table: kind byte, 24-bit big-endian length
// L, L bytes of items. Returns 0, non-zero when the tables could not be built.
int BuildCardTableSection(int unit, int slot, std::vector<uint8_t>& table);

// Decodes such a table into the card's data. Returns 0, non-zero on failure.
int DecodeCardTableSection(int unit, int slot, std::span<const uint8_t> table);

// The card's complete XML write document. Returns 0, non-zero when it could not be built.
int BuildCardXmlSection(int unit, int slot, std::vector<uint8_t>& document);

// One (section, part) of an XML document, the part counted from 0.
struct XmlSectionPart {
    int section, part;
};

// Takes the listed sections of a write document (text ended by a zero byte) into the
// card's data, in order. Returns 0, non-zero when the document was refused.
int ParseCardXmlSections(int unit, int slot, std::span<const XmlSectionPart> sections,
                         const char* document);

// The codecs behind the four routines. Tests install their own to exercise the file format
// apart from the codecs; nullptr restores the program's codecs.
struct CardSectionCodec {
    int (*buildTable)(int unit, int slot, std::vector<uint8_t>& table);
    int (*decodeTable)(int unit, int slot, std::span<const uint8_t> table);
    int (*buildXml)(int unit, int slot, std::vector<uint8_t>& document);
    int (*parseXml)(int unit, int slot, std::span<const XmlSectionPart> sections,
                    const char* document);
};
void SetCardSectionCodec(const CardSectionCodec* codec);

// The program's codec builds a card's tables with the same per-type sequence that programs
// the card, which lives with the card transfers above this layer; they install it at start.
// Without one, a card's tables can't be built (and a save of such a card fails, never
// writing a partial file).
using CardTableBuilder = int (*)(int unit, int slot, std::vector<uint8_t>& table);
void SetCardTableBuilder(CardTableBuilder builder);
const CardSectionCodec& ProgramCardSectionCodec();

}  // namespace koprana

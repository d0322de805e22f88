/*
 * Routes the saving and loading of a card's sections through a replaceable set of four function
 * pointers. The public routines call whatever `codec` points to, which is the program's own set
 * until another is installed. In that set, decoding tables and building XML both work in the
 * project's one transfer buffer, so each overwrites what the buffer held before.
 */
#include "project/CardSections.h"

#include <cstring>

#include "project/ConfigTableCodec.h"
#include "project/ProjectTables.h"
#include "project/XmlCardDocument.h"
#include "project/XmlDocument.h"
#include "project/XmlReplyParser.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

CardTableBuilder tableBuilder = nullptr;

int BuildTables(int unit, int slot, std::vector<uint8_t>& table) {
    return tableBuilder != nullptr ? tableBuilder(unit, slot, table) : -1;
}

int DecodeTables(int unit, int slot, std::span<const uint8_t> table) {
    XmlTableBuffer& buffer = Project().xmlTable;
    // Checked before the copy, which would otherwise run past the end of the shared buffer.
    if (table.size() > sizeof buffer.data) return -1;
    // The codec reads only from the shared buffer. A table that already starts there needs no
    // copy, and memcpy must not be given overlapping ranges.
    if (table.data() != buffer.data) std::memcpy(buffer.data, table.data(), table.size());
    buffer.length = static_cast<int32_t>(table.size());
    // The card's record, read from the file before its tables, says whether the card was
    // ever read; the tables' level items would mark it so.
    uint8_t& readMark = Card(unit, slot).U8(CardRecord::kReadMark);
    const uint8_t mark = readMark;
    const int result = ConfigTableCodec(0, buffer, unit, slot, 0, 0, 0, 0, {}, 0);
    readMark = mark;
    // On success the codec returns the table's length in bytes, which becomes the 0 that callers
    // expect.
    return result == kConfigTableRefused ? -1 : 0;
}

int BuildXml(int unit, int slot, std::vector<uint8_t>& document) {
    XmlTableBuffer& buffer = Project().xmlTable;
    if (BuildXmlCardDocument(unit, slot, buffer) < 0) {
        MessageBox(nullptr, "The XML document does not fit into the transfer buffer!",
                   "Communication error!", MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    // Copied out, since the next use of the shared buffer overwrites the document.
    document.assign(buffer.data, buffer.data + buffer.length);
    return 0;
}

// The document is parsed once for all its sections.
int ParseXml(int unit, int slot, std::span<const XmlSectionPart> sections, const char* document) {
    const XmlElementHandle top = ParseXmlText(document);
    // A section that fails doesn't stop the ones after it, so a result of -1 can come with other
    // sections already taken over.
    int result = 0;
    for (const XmlSectionPart& s : sections)
        if (XmlReplyParser(unit, slot, 1, s.section, s.part, top) != 0) result = -1;
    return result;
}

const CardSectionCodec kProgramCodec{BuildTables, DecodeTables, BuildXml, ParseXml};
const CardSectionCodec* codec = &kProgramCodec;

}  // namespace

void SetCardTableBuilder(CardTableBuilder builder) {
    tableBuilder = builder;
}

const CardSectionCodec& ProgramCardSectionCodec() {
    return kProgramCodec;
}

void SetCardSectionCodec(const CardSectionCodec* c) {
    // Only the pointer is kept, so an installed set must live until it is replaced.
    codec = c != nullptr ? c : &kProgramCodec;
}

int BuildCardTableSection(int unit, int slot, std::vector<uint8_t>& table) {
    return codec->buildTable(unit, slot, table);
}

int DecodeCardTableSection(int unit, int slot, std::span<const uint8_t> table) {
    return codec->decodeTable(unit, slot, table);
}

int BuildCardXmlSection(int unit, int slot, std::vector<uint8_t>& document) {
    return codec->buildXml(unit, slot, document);
}

int ParseCardXmlSections(int unit, int slot, std::span<const XmlSectionPart> sections,
                         const char* document) {
    return codec->parseXml(unit, slot, sections, document);
}

}  // namespace koprana

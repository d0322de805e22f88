#include "project/CardSections.h"

#include <cstring>

#include "comm/ConfigTableCodec.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/XmlDocument.h"
#include "comm/XmlExchange.h"
#include "comm/XmlReplyParser.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

int BuildTables(int unit, int slot, std::vector<uint8_t>& table) {
    XmlTableBuffer* built = nullptr;
    if (TransferCardConfig(nullptr, nullptr, 0, unit, slot, 0, &built) != 0 || built == nullptr)
        return -1;
    if (built->length < 0 || static_cast<size_t>(built->length) > sizeof built->data) return -1;
    table.assign(built->data, built->data + built->length);
    return 0;
}

int DecodeTables(int unit, int slot, std::span<const uint8_t> table) {
    XmlTableBuffer& buffer = Project().xmlTable;
    if (table.size() > sizeof buffer.data) return -1;
    if (table.data() != buffer.data) std::memcpy(buffer.data, table.data(), table.size());
    buffer.length = static_cast<int32_t>(table.size());
    const int result = ConfigTableCodec(0, buffer, unit, slot, 0, 0, 0, 0, {}, 0);
    return result == kConfigTableRefused ? -1 : 0;
}

int BuildXml(int unit, int slot, std::vector<uint8_t>& document) {
    if (WriteXmlCardConfig(nullptr, nullptr, 0, unit, slot, 0) != 0) return -1;
    const XmlTableBuffer& buffer = Project().xmlTable;
    if (buffer.length < 0 || static_cast<size_t>(buffer.length) > sizeof buffer.data) return -1;
    document.assign(buffer.data, buffer.data + buffer.length);
    return 0;
}

// The document is parsed once for all its sections.
int ParseXml(int unit, int slot, std::span<const XmlSectionPart> sections, const char* document) {
    const XmlElementHandle top = ParseXmlText(document);
    int result = 0;
    for (const XmlSectionPart& s : sections)
        if (XmlReplyParser(unit, slot, 1, s.section, s.part, top) != 0) result = -1;
    return result;
}

const CardSectionCodec kProgramCodec{BuildTables, DecodeTables, BuildXml, ParseXml};
const CardSectionCodec* codec = &kProgramCodec;

}  // namespace

const CardSectionCodec& ProgramCardSectionCodec() {
    return kProgramCodec;
}

void SetCardSectionCodec(const CardSectionCodec* c) {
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

#include "project/CardSections.h"

#include "comm/XmlExchange.h"
#include "comm/XmlReplyParser.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

// The configuration-table codec is not part of the program yet: until it is, the tables of
// a card can be neither built nor read, and saving or loading a project with such a card
// fails instead of losing the card's configuration.
int TablesUnavailable(int, int, std::vector<uint8_t>&) {
    return -1;
}
int DecodeUnavailable(int, int, std::span<const uint8_t>) {
    return -1;
}

int BuildXml(int unit, int slot, std::vector<uint8_t>& document) {
    if (WriteXmlCardConfig(nullptr, nullptr, 0, unit, slot, 0) != 0) return -1;
    const XmlTableBuffer& buffer = Project().xmlTable;
    if (buffer.length < 0 || static_cast<size_t>(buffer.length) > sizeof buffer.data) return -1;
    document.assign(buffer.data, buffer.data + buffer.length);
    return 0;
}

int ParseXml(int unit, int slot, int section, int part, const char* document) {
    return XmlReplyParser(unit, slot, 1, section, part, document);
}

const CardSectionCodec kProgramCodec{TablesUnavailable, DecodeUnavailable, BuildXml, ParseXml};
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

int ParseCardXmlSection(int unit, int slot, int section, int part, const char* document) {
    return codec->parseXml(unit, slot, section, part, document);
}

}  // namespace koprana

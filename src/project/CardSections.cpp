#include "project/CardSections.h"

namespace koprana {

namespace {

// The configuration-table and XML codecs are not part of the program yet: until they are,
// a card section can be neither built nor read, and saving or loading a project with such
// a card fails instead of losing the card's configuration.
int Unavailable(int, int, std::vector<uint8_t>&) {
    return -1;
}
int UnavailableDecode(int, int, std::span<const uint8_t>) {
    return -1;
}
int UnavailableParse(int, int, int, int, std::span<const uint8_t>) {
    return -1;
}

const CardSectionCodec kProgramCodec{Unavailable, UnavailableDecode, Unavailable, UnavailableParse};
const CardSectionCodec* codec = &kProgramCodec;

}  // namespace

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

int ParseCardXmlSection(int unit, int slot, int section, int part,
                        std::span<const uint8_t> document) {
    return codec->parseXml(unit, slot, section, part, document);
}

}  // namespace koprana

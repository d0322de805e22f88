/*
 * Lists the sections that a card type carries and writes them one after another into a single
 * document in the caller's table.
 */
#include "project/XmlCardDocument.h"

#include <span>

#include "project/ProjectTables.h"
#include "project/XmlRequestWriter.h"
#include "project/XmlWords.h"

namespace koprana {

bool IsXmlCard(int type) {
    return type >= 198 && type <= 206;
}

// Type 198 gives 10 pairs (2 inputs, 4 modulators, 4 decoders), type 200 gives 12, type 202 gives
// 8 (two of each, CAMs included).
std::vector<std::pair<int, int>> XmlCardSections(int type) {
    const bool twoOutputs = type >= 202 && type <= 205;
    std::vector<std::pair<int, int>> s = {{kXmlInput, 1}, {kXmlInput, 2}};
    if (type == 200 || type == 201) s.insert(s.end(), {{kXmlInput, 3}, {kXmlInput, 4}});
    s.insert(s.end(), {{kXmlModulator, 1}, {kXmlModulator, 2}});
    if (!twoOutputs) s.insert(s.end(), {{kXmlModulator, 3}, {kXmlModulator, 4}});
    s.insert(s.end(), {{kXmlDecoder, 1}, {kXmlDecoder, 2}});
    if (twoOutputs)
        s.insert(s.end(), {{kXmlCam, 1}, {kXmlCam, 2}});
    else
        s.insert(s.end(), {{kXmlDecoder, 3}, {kXmlDecoder, 4}});
    return s;
}

int BuildXmlCardDocument(int unit, int slot, XmlTableBuffer& table) {
    std::span<char> buffer(reinterpret_cast<char*>(table.data), sizeof table.data);
    const auto sections = XmlCardSections(Card(unit, slot).Type());
    // Carries the length from one section to the next; a negative one ends the loop. Parts are
    // passed zero-based, and the last argument is true only for the final section.
    int length = 0;
    for (size_t i = 0; i < sections.size() && length >= 0; ++i)
        length = XmlRequestWriter(
            length, unit, slot, 1, static_cast<unsigned char>(sections[i].first),
            static_cast<unsigned char>(sections[i].second - 1), buffer, i + 1 == sections.size());
    table.length = length < 0 ? 0 : length;
    return length < 0 ? -1 : length;
}

}  // namespace koprana

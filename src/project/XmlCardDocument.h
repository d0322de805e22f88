#pragma once

// The whole-card write document of the XML-configured cards: which (section, part) pairs a
// card of each type carries, and the one document holding them all. The project file stores
// this document and the card protocol sends it section by section, so both build it here.

#include <utility>
#include <vector>

#include "project/TableRecords.h"

namespace koprana {

// Card types configured by XML documents.
bool IsXmlCard(int type);

// The (section, part) pairs of a whole card of `type`, parts 1-based, in sending order.
std::vector<std::pair<int, int>> XmlCardSections(int type);

// Builds the card's complete write document into `table` (length set). Returns its length,
// or -1 when it does not fit (the table's length is then 0).
int BuildXmlCardDocument(int unit, int slot, XmlTableBuffer& table);

}  // namespace koprana

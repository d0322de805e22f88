#pragma once

// Stores what one section of an XML card document carries into the project: settings into
// the card's records, live values into the status records. Values are looked up by element
// name, so order, further elements and white space do not matter.

namespace koprana {

inline constexpr int kXmlRootMissing = 101;

// root 0 expects a <read> document (a card's answer), any other value a <write> document
// (the project file's copy). section 1-9, part the 0-based part index. Returns 0, or 101
// when the document has no root of the expected name (nothing is changed then). A missing
// section element changes nothing.
int XmlReplyParser(int unit, int slot, int root, int section, int part, const char* document);

// The same for a document parsed once with ParseXmlText, for callers that take several
// sections of one document.
class XmlElementHandle;
int XmlReplyParser(int unit, int slot, int root, int section, int part,
                   const XmlElementHandle& top);

}  // namespace koprana

// The XML documents of the XML cards: the element reader and the reply parser that stores a
// section into the card's records. Two bytes choose the card type, the root and the section;
// the rest is the document.
#include <string>

#include "FuzzSupport.h"
#include "project/ProjectTables.h"
#include "project/XmlDocument.h"
#include "project/XmlReplyParser.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 2) return 0;
    static const uint8_t kTypes[] = {198, 199, 200, 201, 202, 203, 204, 205, 206};
    Card(0, 0).Type() = kTypes[data[0] % sizeof kTypes];
    const int root = (data[0] >> 4) & 1;
    const int section = 1 + data[1] % 9;
    const int part = (data[1] >> 4) % 4;
    const std::string document(reinterpret_cast<const char*>(data + 2), size - 2);
    XmlReplyParser(0, 0, root, section, part, document.c_str());
    // The element reader on its own, walking what it found.
    XmlElementHandle top = ParseXmlText(document.c_str());
    for (int i = 0; i < ChildElementCount(top) && i < 64; ++i) {
        XmlElementHandle child = ChildElementAt(top, i);
        (void)ElementName(child);
        (void)ElementText(child);
        (void)ElementAttributeAt(child, 0);
    }
    return 0;
}

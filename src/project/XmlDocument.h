#pragma once

// A small, tolerant XML reader for the card documents: it turns a zero-terminated UTF-8 text
// into a tree of elements and answers lookups by name, by name and attribute, and by index.
// Processing instructions, comments, CDATA, DOCTYPE and <PRE> sections are kept as raw
// items; entities and character references are decoded; elements whose end tag is missing
// are closed. It never writes XML and never throws: errors end the parse and leave the tree
// built so far.

#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koprana {

// Error codes of a parse (the first error that stopped it, or 1).
enum XmlParseError {
    kXmlOk = 0,
    kXmlEndTagMissing = 1,       // an element was closed by an outer end tag or the text's end
    kXmlNoElement = 2,           // the text holds no element
    kXmlTagWithoutName = 4,      // "<" or "<?" not followed by a name
    kXmlBadEndTag = 5,           // "</" not followed by a name and ">"
    kXmlUnmatchedEndTag = 6,     // an end tag that matches no open element
    kXmlOpenClearSection = 7,    // a CDATA, comment, DOCTYPE or PRE section without its end
    kXmlMisplacedToken = 8,      // a token where it cannot stand
    kXmlNoText = 9,              // no text was given
    kXmlExpectedNotFound = 11,   // the expected top element was not found
    kXmlBadEntity = 12,          // an unknown entity or a malformed character reference
    kXmlReferenceTooLarge = 13,  // a character reference above 255
    kXmlTooDeep = 14,            // elements nested deeper than kXmlMaxDepth
};

// White space as the reader takes it: what it drops at the ends of a text.
inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Deeper nesting than this stops the parse; the card documents use five levels.
inline constexpr int kXmlMaxDepth = 64;

struct XmlParseResult {
    int error = kXmlOk;
    int line = 0;    // where parsing stopped, counted from 1
    int column = 0;  // counted from 1 in characters
};

struct XmlNode;

// A shared reference to an element node. Copies share the node; the last one frees it with
// its subtree. Failed lookups return the empty element.
class XmlElementHandle {
public:
    XmlElementHandle();
    explicit XmlElementHandle(std::shared_ptr<XmlNode> node) : node_(std::move(node)) {}

    XmlNode* operator->() const { return node_.get(); }
    XmlNode* get() const { return node_.get(); }
    const std::shared_ptr<XmlNode>& shared() const { return node_; }

private:
    std::shared_ptr<XmlNode> node_;
};

// The nodes of one parsed document live in one memory arena that the handles share; the
// arena goes away with the last handle into the document.
struct XmlClearSection {
    std::pmr::string content;
    std::pmr::string openTag;
    std::pmr::string closeTag;
};

struct XmlAttribute {
    std::pmr::string name;
    std::optional<std::pmr::string> value;  // none for an attribute written with its name only
};

enum class XmlItemKind { kElement, kText, kClearSection };

struct XmlNode {
    XmlNode() : XmlNode(std::pmr::get_default_resource()) {}
    explicit XmlNode(std::pmr::memory_resource* arena)
        : name(arena),
          children(arena),
          firstText(arena),
          moreTexts(arena),
          clearSections(arena),
          attributes(arena) {}

    std::pmr::string name;     // empty for the top node of a document
    bool declaration = false;  // opened by "<?"
    XmlNode* parent = nullptr;
    std::pmr::vector<XmlNode*> children;  // owned by the document
    // The texts in order. Most elements hold one text, which then needs no list of its own.
    size_t textCount = 0;
    std::pmr::string firstText;
    std::pmr::vector<std::pmr::string> moreTexts;
    std::pmr::vector<XmlClearSection> clearSections;
    std::pmr::vector<XmlAttribute> attributes;
    // How many child elements, texts and clear sections the element holds, and the kinds of
    // the last two of them, newest first: what joining the texts around a comment and
    // telling a document of a single element need to know of their order.
    size_t itemCount = 0;
    XmlItemKind lastItems[2] = {XmlItemKind::kElement, XmlItemKind::kElement};
};

// Parses the text. The result is the document's top node, or the document's single element
// when it holds nothing else. With expectedName the child of that name is returned instead
// (error 11 and the empty element when there is none).
XmlElementHandle ParseXmlText(const char* text, const char* expectedName = nullptr,
                              XmlParseResult* result = nullptr);

// The next child element named `name` (case-insensitive) from *position on; *position is left
// after the found one.
XmlElementHandle FindChildElement(const XmlElementHandle& element, std::string_view name,
                                  int* position = nullptr);
// Likewise, with an attribute `attributeName` whose value equals attributeValue
// (case-insensitive); any value when attributeValue is null.
XmlElementHandle FindChildElementWithAttribute(const XmlElementHandle& element,
                                               std::string_view name,
                                               std::string_view attributeName,
                                               const char* attributeValue, int* position = nullptr);
XmlElementHandle ChildElementAt(const XmlElementHandle& element, int i);
int ChildElementCount(const XmlElementHandle& element);

// The first text of the first child element named `name` (case-insensitive), or null.
const char* ChildElementText(const XmlElementHandle& element, std::string_view name);
// The i-th text of the element, or null.
const char* ElementText(const XmlElementHandle& element, int i = 0);
// The value of the first (with an iterator: the next) attribute of that name, or null.
const char* ElementAttribute(const XmlElementHandle& element, std::string_view name,
                             int* iterator = nullptr);
const char* ElementAttributeAt(const XmlElementHandle& element, int i);
bool ElementHasAttribute(const XmlElementHandle& element, std::string_view name);
std::string_view ElementName(const XmlElementHandle& element);

// True for a handle that refers to no node or to the empty element.
bool IsEmptyElement(const XmlElementHandle& handle);

}  // namespace koprana

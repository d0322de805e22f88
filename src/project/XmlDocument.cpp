/*
 * Parses XML text leniently into a tree of nodes and answers lookups on it by name, ignoring ASCII
 * case. ParseXmlText makes one arena per document and lets Parser walk the text, with Content and
 * Element calling each other once per nesting level. The first error stops the walk, while an
 * omitted end tag is tolerated and reported afterwards. Every handle into the tree shares the
 * arena and so keeps the whole document alive. A lookup without a result gives an empty handle or
 * a null pointer, and an empty handle can be passed to the next lookup.
 */
#include "project/XmlDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace koprana {

namespace {

// The first block of every document's memory. A document takes one that an earlier document
// gave back, so that parsing one document after another (a project load parses one per card)
// doesn't ask the system for fresh memory, and wait for it to be cleared, every time.
class ArenaBlocks {
public:
    static constexpr size_t kSize = 256 * 1024;
    using Block = std::unique_ptr<std::byte[]>;

    static Block Take() {
        std::vector<Block>& free = Free();
        // Plain new leaves the block uninitialised; make_unique would clear all 256 KB.
        if (free.empty()) return Block(new std::byte[kSize]);
        Block b = std::move(free.back());
        free.pop_back();
        return b;
    }
    static void GiveBack(Block b) {
        std::vector<Block>& free = Free();
        // A block beyond the limit is freed when the parameter goes out of scope, so a thread
        // holds at most 4 x 256 KB = 1 MB in reserve.
        if (free.size() < kKept) free.push_back(std::move(b));
    }

private:
    static constexpr size_t kKept = 4;
    static std::vector<Block>& Free() {
        // One list per thread, so no lock is needed. A document destroyed on another thread leaves
        // its block in that thread's list.
        thread_local std::vector<Block> free;
        return free;
    }
};

// Where the nodes of one document and everything they hold are allocated; their memory goes
// back in one piece with the arena. Every container of a node takes its memory from the
// arena, so the nodes need no destructor run.
class DocumentArena {
public:
    DocumentArena() = default;
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;
    ~DocumentArena() {
        // Comes before the block is given back: it returns the extra chunks that a large document
        // took beyond the first block. After GiveBack the next document may overwrite the block.
        memory_.release();
        ArenaBlocks::GiveBack(std::move(block_));
    }

    XmlNode* NewNode() {
        XmlNode* node = std::pmr::polymorphic_allocator<XmlNode>(&memory_).allocate(1);
        // The constructor argument hands the arena to the node's containers. A member that took
        // memory elsewhere would leak, as no node destructor runs.
        return new (node) XmlNode(&memory_);
    }
    std::pmr::memory_resource* Memory() { return &memory_; }

private:
    // Must be declared before memory_, which is built on this block; members are initialised in
    // the order of declaration.
    ArenaBlocks::Block block_ = ArenaBlocks::Take();
    std::pmr::monotonic_buffer_resource memory_{block_.get(), ArenaBlocks::kSize};
};

// A handle to a node of the document that `owner` shares.
XmlElementHandle HandleTo(const std::shared_ptr<XmlNode>& owner, XmlNode* node) {
    // Shares the owner's reference count but points at the given node, so a handle to a deep child
    // keeps the entire document.
    return XmlElementHandle(std::shared_ptr<XmlNode>(owner, node));
}

const std::shared_ptr<XmlNode>& EmptyNode() {
    // A single node for the whole program: IsEmptyElement recognises it by its address, so it must
    // not be copied or filled.
    static const std::shared_ptr<XmlNode> node = std::make_shared<XmlNode>();
    return node;
}

XmlElementHandle EmptyHandle() {
    return XmlElementHandle(EmptyNode());
}

// Only ASCII letters are folded; bytes of multi-byte characters compare as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCaseSameSize(std::string_view a, std::string_view b) {
    // Reads b up to the length of a, so the caller must have compared the sizes first.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Lookups by name compare every child's name with the one asked for, and nearly all of them
// differ in length or in the first letter: those tests stay in the caller's loop, without a
// call.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || Lower(a[0]) == Lower(b[0])) &&
           EqualsNoCaseSameSize(a, b);
}

// The ASCII characters that may end a plain word: white space, "<", ">", "=", and "/" or
// "?" when a ">" follows.
constexpr auto kWordEnds = [] {
    // Indexed only with characters below 0x80; ReadWord steps over the others before it looks
    // here.
    std::array<bool, 128> t{};
    for (char c : {' ', '\t', '\n', '\r', '<', '>', '=', '/', '?'})
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsXmlSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsXmlSpace(t.back())) t.remove_suffix(1);
    return t;
}

// Appends the UTF-8 form of a code point 1-255.
void AppendLatin1(std::pmr::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        // Code 233 becomes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

struct Entity {
    const char* name;  // including '&' and ';'
    char value;
};
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

struct ClearSectionKind {
    const char* open;
    const char* close;
};
// The openings are compared with case, so "<pre>" is an ordinary element while "<PRE>" takes its
// content verbatim, without decoding entities or looking for tags.
constexpr ClearSectionKind kClearSections[] = {
    {"<![CDATA[", "]]>"},
    {"<!DOCTYPE", ">"},
    {"<!--", "-->"},
    {"<PRE>", "</PRE>"},
};
// Must match the table's spelling: AddText recognises a comment by comparing the stored opening
// with it.
constexpr const char* kCommentOpen = "<!--";

// Decodes entities and character references. Returns 0 or the error code.
int DecodeText(std::string_view in, std::pmr::string& out) {
    // After an error the text decoded so far remains in `out`, so a caller has to clear or drop
    // it.
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '&') {
            // Copies the whole run up to the next "&" at once; without one, find gives npos and
            // min turns that into the end of the text.
            const size_t amp = std::min(in.find('&', i), in.size());
            out.append(in.data() + i, amp - i);
            i = amp;
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '#') {
            size_t j = i + 2;
            const bool hex = j < in.size() && (in[j] == 'x' || in[j] == 'X');
            if (hex) ++j;
            unsigned code = 0;
            size_t digits = 0;
            bool tooLarge = false;
            for (; j < in.size() && in[j] != ';'; ++j) {
                const char d = in[j];
                unsigned v;
                if (d >= '0' && d <= '9') {
                    v = static_cast<unsigned>(d - '0');
                } else if (hex && Lower(d) >= 'a' && Lower(d) <= 'f') {
                    v = static_cast<unsigned>(Lower(d) - 'a' + 10);
                } else {
                    return kXmlBadEntity;
                }
                code = code * (hex ? 16 : 10) + v;
                // Holding the value at 256 keeps a long row of digits from overflowing. "&#300;"
                // goes 3, 30, 300, is set to 256 and ends as kXmlReferenceTooLarge.
                if (code > 255) tooLarge = true, code = 256;
                ++digits;
            }
            // Catches a reference that has no ";" before the text ends, and one without digits
            // such as "&#;" or "&#x;".
            if (j >= in.size() || digits == 0) return kXmlBadEntity;
            if (tooLarge) return kXmlReferenceTooLarge;
            // A NUL would cut every text that is later read as a C string.
            if (code == 0) return kXmlBadEntity;
            AppendLatin1(out, code);
            i = j + 1;
            continue;
        }
        bool found = false;
        for (const Entity& e : kEntities) {
            const size_t len = std::strlen(e.name);
            // At the end of the text substr gives fewer characters, so a cut-off "&am" differs in
            // length and matches nothing.
            if (EqualsNoCase(in.substr(i, len), e.name)) {
                out += e.value;
                i += len;
                found = true;
                break;
            }
        }
        if (!found) return kXmlBadEntity;
    }
    return 0;
}

class Parser {
public:
    Parser(const char* text, size_t size, DocumentArena& arena)
        : s_(text), n_(size), arena_(arena) {}

    // kClosed: the element is complete. kPendingEndTag: an end tag for an element further out was
    // read, and its name waits in pendingEndTag_. kEndOfText and kStop (an error) pass through all
    // levels up to ParseXmlText.
    enum class Outcome { kClosed, kPendingEndTag, kEndOfText, kStop };

    // Reads the texts, clear sections and child elements of `node` up to its end tag. Depth 0 is
    // the document's top node, which has no tags of its own, so any end tag found there is an
    // error.
    Outcome Content(XmlNode* node, int depth) {
        while (true) {
            const size_t start = pos_;
            // Markup never starts inside a multi-byte character; plain ASCII steps by one.
            while (pos_ < n_ && s_[pos_] != '<') {
                if (static_cast<unsigned char>(s_[pos_]) < 0x80)
                    ++pos_;
                else
                    Step();
            }
            if (!AddText(node, std::string_view(s_ + start, pos_ - start))) return Outcome::kStop;
            if (pos_ >= n_) {
                // The text ended inside an open element. The tree is kept, and ParseXmlText
                // reports kXmlEndTagMissing if no other error occurred.
                if (depth > 0) implicitClose_ = true;
                return Outcome::kEndOfText;
            }
            // Asked before tags are read, as "<PRE>" or "<!--" would otherwise be taken for the
            // start of an element.
            const int clear = ClearSectionAt();
            if (clear >= 0) {
                if (!ReadClearSection(node, kClearSections[clear])) return Outcome::kStop;
                continue;
            }
            if (StartsWith("</")) {
                pos_ += 2;
                // Mostly the end tag names the open element as it was written: the name read
                // again would be the same bytes.
                const std::string_view open = node->name;
                // The size test leaves room for the ">" behind the name. Another spelling, as in
                // "</Name >" or "</NAME>", goes through ReadWord below.
                if (depth > 0 && n_ - pos_ > open.size() &&
                    std::memcmp(s_ + pos_, open.data(), open.size()) == 0 &&
                    s_[pos_ + open.size()] == '>') {
                    pos_ += open.size() + 1;
                    return Outcome::kClosed;
                }
                const std::string_view name = ReadWord(false);
                SkipSpace();
                if (name.empty() || pos_ >= n_ || s_[pos_] != '>') return Stop(kXmlBadEndTag);
                ++pos_;
                if (depth > 0 && EqualsNoCase(name, node->name)) return Outcome::kClosed;
                if (depth == 0 || !OpenAncestorNamed(node, name)) return Stop(kXmlUnmatchedEndTag);
                // In "<a><b>x</a>" the end tag is read inside b. It names the open ancestor a, so
                // b ends here without a tag of its own, and the Content call of a takes the
                // pending name as its end.
                implicitClose_ = true;
                pendingEndTag_.assign(name);
                return Outcome::kPendingEndTag;
            }
            const Outcome o = Element(node, depth);
            if (o == Outcome::kStop || o == Outcome::kEndOfText) return o;
            if (o == Outcome::kPendingEndTag) {
                if (depth > 0 && EqualsNoCase(pendingEndTag_, node->name)) return Outcome::kClosed;
                return Outcome::kPendingEndTag;
            }
        }
    }

    int error() const { return error_; }
    bool implicitClose() const { return implicitClose_; }

    // Both counts start at 1, and a multi-byte character is one column. The place is where reading
    // stopped: for a bad entity in a text it lies behind that text, which is decoded only once
    // read to its end.
    void Position(int& line, int& column) const {
        line = 1;
        column = 1;
        for (size_t i = 0; i < pos_ && i < n_; i += CharLength(i)) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    }

private:
    // A child element at "<" or "<?"; returns kClosed when it is complete.
    Outcome Element(XmlNode* node, int depth) {
        const bool pi = StartsWith("<?");
        pos_ += pi ? 2 : 1;
        const std::string_view name = ReadWord(pi);
        if (name.empty()) return Stop(kXmlTagWithoutName);
        // Limits the recursion of Content and Element, and so the stack a deeply nested text can
        // use. Elements at the top have depth 1, and depth kXmlMaxDepth itself is still accepted.
        if (depth + 1 > kXmlMaxDepth) return Stop(kXmlTooDeep);
        XmlNode* child = arena_.NewNode();
        child->name.assign(name);
        child->declaration = pi;
        child->parent = node;
        // An element with children mostly has several: grow once, not at every child.
        if (node->children.empty()) node->children.reserve(16);
        // The child joins the tree before its attributes and content are read, so after an error
        // the tree still holds it, as far as it got.
        node->children.push_back(child);
        NoteItem(node, XmlItemKind::kElement);
        while (true) {
            SkipSpace();
            if (pos_ >= n_) return Stop(kXmlMisplacedToken);
            if (pi && StartsWith("?>")) {
                pos_ += 2;
                return Outcome::kClosed;
            }
            if (StartsWith("/>")) {
                pos_ += 2;
                return Outcome::kClosed;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                if (pi) return Outcome::kClosed;
                return Content(child, depth + 1);
            }
            // What remains starts a word, so ReadWord takes at least one character and the loop
            // moves on.
            if (s_[pos_] == '<' || s_[pos_] == '=') return Stop(kXmlMisplacedToken);
            // An attribute without "=" keeps no value at all, which differs from the empty string
            // of a="". ElementHasAttribute finds both.
            XmlAttribute attribute{std::pmr::string(ReadWord(pi), arena_.Memory()), std::nullopt};
            SkipSpace();
            if (pos_ < n_ && s_[pos_] == '=') {
                ++pos_;
                SkipSpace();
                if (pos_ >= n_ || s_[pos_] == '<' || s_[pos_] == '>' || s_[pos_] == '=' ||
                    StartsWith("/>"))
                    return Stop(kXmlMisplacedToken);
                const std::string_view raw = ReadValue(pi);
                std::pmr::string decoded(arena_.Memory());
                if (const int e = DecodeText(raw, decoded)) return Stop(e);
                attribute.value = std::move(decoded);
            }
            child->attributes.push_back(std::move(attribute));
        }
    }

    // Remembers the kinds of the last two items only: enough for the joining rule in AddText and
    // for the test for a single element in ParseXmlText.
    static void NoteItem(XmlNode* node, XmlItemKind kind) {
        node->lastItems[1] = node->lastItems[0];
        node->lastItems[0] = kind;
        ++node->itemCount;
    }

    bool AddText(XmlNode* node, std::string_view raw) {
        // White space around a text is dropped, and a text of nothing else makes no item.
        const std::string_view trimmed = Trim(raw);
        if (trimmed.empty()) return true;
        // A text between two texts and a comment is joined to the text before the comment,
        // and the comment goes.
        const bool joined = node->itemCount >= 2 &&
                            node->lastItems[0] == XmlItemKind::kClearSection &&
                            node->clearSections.back().openTag == kCommentOpen &&
                            node->lastItems[1] == XmlItemKind::kText;
        // The first text is decoded in place; it stays empty when it decodes to nothing.
        const bool first = node->textCount == 0 && !joined;
        std::pmr::string decoded(arena_.Memory());
        std::pmr::string& text = first ? node->firstText : decoded;
        if (const int e = DecodeText(trimmed, text)) {
            text.clear();
            Stop(e);
            return false;
        }
        if (text.empty()) return true;
        if (joined) {
            // For "a<!-- x -->b" the items are a text and a comment when "b" arrives. The comment
            // is removed, itemCount falls from 2 to 1 and firstText becomes "ab".
            node->clearSections.pop_back();
            --node->itemCount;
            node->lastItems[0] = XmlItemKind::kText;
            (node->textCount == 1 ? node->firstText : node->moreTexts.back()) += text;
            return true;
        }
        // The first text is already in firstText; only later ones go to the list, so textCount is
        // one more than its size.
        if (!first) node->moreTexts.push_back(std::move(text));
        ++node->textCount;
        NoteItem(node, XmlItemKind::kText);
        return true;
    }

    int ClearSectionAt() const {
        // Every clear section opens with "<!" or "<P".
        if (n_ - pos_ < 2 || (s_[pos_ + 1] != '!' && s_[pos_ + 1] != 'P')) return -1;
        for (size_t i = 0; i < std::size(kClearSections); ++i)
            if (StartsWith(kClearSections[i].open)) return static_cast<int>(i);
        return -1;
    }

    bool ReadClearSection(XmlNode* node, const ClearSectionKind& kind) {
        const size_t begin = pos_ + std::strlen(kind.open);
        std::string_view rest(s_ + begin, n_ - begin);
        std::string_view close = kind.close;
        if (std::strcmp(kind.close, ">") == 0) {
            // A DOCTYPE with an internal subset ends at "]>".
            const size_t lt = rest.find('<'), gt = rest.find('>');
            if (lt != std::string_view::npos && (gt == std::string_view::npos || lt < gt))
                close = "]>";
        }
        const size_t end = rest.find(close);
        if (end == std::string_view::npos) {
            // Moves to the end so that Position reports the end of the text, where the closing
            // mark was still missing.
            pos_ = n_;
            Stop(kXmlOpenClearSection);
            return false;
        }
        NoteItem(node, XmlItemKind::kClearSection);
        std::pmr::memory_resource* memory = arena_.Memory();
        node->clearSections.push_back({std::pmr::string(rest.substr(0, end), memory),
                                       std::pmr::string(kind.open, memory),
                                       std::pmr::string(close, memory)});
        // `end` counts from behind the opening mark, hence the addition of `begin`.
        pos_ = begin + end + close.size();
        return true;
    }

    static bool OpenAncestorNamed(const XmlNode* node, std::string_view name) {
        // Starts at the parent, as the caller has compared the node's own name. The top node is
        // known by its null parent, so the parents of the top elements may be cleared only after
        // the parse.
        for (const XmlNode* p = node->parent; p != nullptr && p->parent != nullptr; p = p->parent)
            if (EqualsNoCase(p->name, name)) return true;
        return false;
    }

    // A plain word: ends at white space, "/>", "<", ">", "=" and, in a processing
    // instruction, "?>".
    std::string_view ReadWord(bool pi) {
        const size_t start = pos_;
        while (pos_ < n_) {
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c >= 0x80) {
                Step();
                continue;
            }
            if (kWordEnds[c]) {
                // A "/" or "?" inside a word belongs to it: "a/b" is one word, while "a/>" ends
                // after "a".
                if (c != '/' && c != '?') break;
                if ((c == '/' || pi) && pos_ + 1 < n_ && s_[pos_ + 1] == '>') break;
            }
            ++pos_;
        }
        return std::string_view(s_ + start, pos_ - start);
    }

    // A quoted string, or a plain word when a "<" comes before the closing quote.
    std::string_view ReadValue(bool pi) {
        if (pos_ < n_ && (s_[pos_] == '"' || s_[pos_] == '\'')) {
            const char quote = s_[pos_];
            size_t i = pos_ + 1;
            while (i < n_ && s_[i] != quote && s_[i] != '<') i += CharLength(i);
            // A quoted value may contain ">" or "=". If the quote isn't closed before a "<", pos_
            // is still at the opening quote, and the plain word returned below includes that
            // quote.
            if (i < n_ && s_[i] == quote) {
                const std::string_view value(s_ + pos_ + 1, i - pos_ - 1);
                pos_ = i + 1;
                return value;
            }
        }
        return ReadWord(pi);
    }

    // The bytes of the character at i: a lead byte takes only the continuation bytes that
    // follow it, so that a byte of a single-byte code page (as older programs wrote names)
    // never swallows the markup behind it.
    size_t CharLength(size_t i) const {
        const auto b = static_cast<unsigned char>(s_[i]);
        if (b < 0x80) return 1;
        size_t len = 1;
        if (b >= 0xC0 && b <= 0xDF)
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            len = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            len = 4;
        // At least 1, so every loop that steps by it advances. With byte E9 directly before "<",
        // the lead asks for 3 bytes but "<" is no continuation byte, so only 1 is taken and the
        // tag is still seen.
        size_t taken = 1;
        while (taken < len && i + taken < n_ &&
               (static_cast<unsigned char>(s_[i + taken]) & 0xC0) == 0x80)
            ++taken;
        return taken;
    }
    void Step() { pos_ += CharLength(pos_); }
    void SkipSpace() {
        while (pos_ < n_ && IsXmlSpace(s_[pos_])) ++pos_;
    }
    bool StartsWith(const char* t) const {
        const size_t len = std::strlen(t);
        // The unsigned subtraction relies on pos_ not passing n_; each step that moves pos_ stays
        // within the text.
        return n_ - pos_ >= len && std::memcmp(s_ + pos_, t, len) == 0;
    }
    Outcome Stop(int code) {
        // The first error is the one reported.
        if (error_ == 0) error_ = code;
        return Outcome::kStop;
    }

    // Not owned: the text must last for the parse only, as the nodes hold copies of their names,
    // texts and values.
    const char* s_;
    size_t n_;
    DocumentArena& arena_;
    size_t pos_ = 0;
    int error_ = 0;
    bool implicitClose_ = false;
    std::string pendingEndTag_;
};

}  // namespace

XmlElementHandle::XmlElementHandle() = default;

// With an expected name, gives the first top element of that name. Without one, "<a/>" gives a
// itself, but "<?xml?><a/>" has two items and gives the top node with both as children. A tree can
// come back together with an error, so a non-empty handle alone doesn't mean success.
XmlElementHandle ParseXmlText(const char* text, const char* expectedName, XmlParseResult* result) {
    XmlParseResult local;
    XmlParseResult& r = result ? *result : local;
    r = XmlParseResult{};
    if (text == nullptr) {
        r.error = kXmlNoText;
        return EmptyHandle();
    }
    auto arena = std::make_shared<DocumentArena>();
    XmlNode* topNode = arena->NewNode();
    // Owns the arena while pointing at the top node; every handle made from it does the same.
    const std::shared_ptr<XmlNode> top(arena, topNode);
    Parser parser(text, std::strlen(text), *arena);
    parser.Content(topNode, 0);
    r.error = parser.error();
    // An error that stopped the parser takes precedence over a missing end tag, and that over a
    // document without elements.
    if (r.error == 0 && parser.implicitClose()) r.error = kXmlEndTagMissing;
    if (r.error == 0 && top->children.empty()) r.error = kXmlNoElement;
    // Counting lines and columns walks the text again; only a caller who asked pays for it.
    if (result != nullptr) parser.Position(r.line, r.column);

    XmlElementHandle result_handle(top);
    if (expectedName != nullptr) {
        result_handle = FindChildElement(result_handle, expectedName);
        if (IsEmptyElement(result_handle)) {
            if (r.error == 0) r.error = kXmlExpectedNotFound;
            return EmptyHandle();
        }
    } else if (top->itemCount == 1 && top->lastItems[0] == XmlItemKind::kElement) {
        result_handle = HandleTo(top, top->children[0]);
    }
    // The elements at the top have no parent element.
    for (auto& child : top->children) child->parent = nullptr;
    return result_handle;
}

XmlElementHandle FindChildElement(const XmlElementHandle& element, std::string_view name,
                                  int* position) {
    // An empty attribute name switches the attribute test off.
    return FindChildElementWithAttribute(element, name, {}, nullptr, position);
}

XmlElementHandle FindChildElementWithAttribute(const XmlElementHandle& element,
                                               std::string_view name,
                                               std::string_view attributeName,
                                               const char* attributeValue, int* position) {
    if (IsEmptyElement(element)) return EmptyHandle();
    const auto& children = element->children;
    // `position` is where the search starts and, after a hit, the index behind it, so repeated
    // calls visit each match. For children a, b, a and the name "a" it goes 0, 1, 3; the next call
    // gives an empty handle and leaves it at 3.
    int start = position ? *position : 0;
    if (start < 0) start = 0;
    for (size_t i = static_cast<size_t>(start); i < children.size(); ++i) {
        const XmlNode& child = *children[i];
        if (!EqualsNoCase(child.name, name)) continue;
        if (!attributeName.empty()) {
            bool match = false;
            for (const XmlAttribute& a : child.attributes) {
                if (!EqualsNoCase(a.name, attributeName)) continue;
                // Without a value to compare, the attribute's presence is enough. With one, an
                // attribute that has no value doesn't match, and a later attribute of the same
                // name still may.
                if (attributeValue == nullptr ||
                    (a.value && EqualsNoCase(*a.value, attributeValue))) {
                    match = true;
                    break;
                }
            }
            if (!match) continue;
        }
        if (position) *position = static_cast<int>(i + 1);
        return HandleTo(element.shared(), children[i]);
    }
    return EmptyHandle();
}

const char* ChildElementText(const XmlElementHandle& element, std::string_view name) {
    // Answered from the nodes directly: no handle to the child is made.
    if (IsEmptyElement(element)) return nullptr;
    for (const XmlNode* child : element->children) {
        if (!EqualsNoCase(child->name, name)) continue;
        // The first child of that name decides, even if it has no text and a later one has. The
        // pointer is valid while a handle to the document exists.
        return child->textCount == 0 ? nullptr : child->firstText.c_str();
    }
    return nullptr;
}

XmlElementHandle ChildElementAt(const XmlElementHandle& element, int i) {
    if (IsEmptyElement(element) || i < 0 || static_cast<size_t>(i) >= element->children.size())
        return EmptyHandle();
    return HandleTo(element.shared(), element->children[static_cast<size_t>(i)]);
}

int ChildElementCount(const XmlElementHandle& element) {
    return IsEmptyElement(element) ? 0 : static_cast<int>(element->children.size());
}

const char* ElementText(const XmlElementHandle& element, int i) {
    if (IsEmptyElement(element) || i < 0 || static_cast<size_t>(i) >= element->textCount)
        return nullptr;
    // Text 0 is stored in the node itself, so text i from 1 on is entry i - 1 of the list.
    const size_t at = static_cast<size_t>(i);
    return (at == 0 ? element->firstText : element->moreTexts[at - 1]).c_str();
}

const char* ElementAttribute(const XmlElementHandle& element, std::string_view name,
                             int* iterator) {
    if (IsEmptyElement(element)) return nullptr;
    const auto& attributes = element->attributes;
    int start = iterator ? *iterator : 0;
    if (start < 0) start = 0;
    for (size_t i = static_cast<size_t>(start); i < attributes.size(); ++i) {
        if (!EqualsNoCase(attributes[i].name, name)) continue;
        // Moved on before the value is looked at: a null result with a changed iterator means an
        // attribute without a value, an unchanged one that none was found.
        if (iterator) *iterator = static_cast<int>(i + 1);
        return attributes[i].value ? attributes[i].value->c_str() : nullptr;
    }
    return nullptr;
}

const char* ElementAttributeAt(const XmlElementHandle& element, int i) {
    if (IsEmptyElement(element) || i < 0 || static_cast<size_t>(i) >= element->attributes.size())
        return nullptr;
    const auto& value = element->attributes[static_cast<size_t>(i)].value;
    // Null stands both for an index out of range and for an attribute without a value.
    return value ? value->c_str() : nullptr;
}

bool ElementHasAttribute(const XmlElementHandle& element, std::string_view name) {
    if (IsEmptyElement(element)) return false;
    for (const XmlAttribute& a : element->attributes)
        if (EqualsNoCase(a.name, name)) return true;
    return false;
}

std::string_view ElementName(const XmlElementHandle& element) {
    // The view points into the node, so it must not outlive the last handle to the document.
    return IsEmptyElement(element) ? std::string_view() : std::string_view(element->name);
}

bool IsEmptyElement(const XmlElementHandle& handle) {
    // A handle without a node and one to the shared empty node are treated alike. The lookups
    // above ask this before they follow the handle.
    return handle.get() == nullptr || handle.get() == EmptyNode().get();
}

}  // namespace koprana

/*
 * Parses short XML texts and checks the element tree together with the error, line and column
 * reported in XmlParseResult. An error does not mean an empty result: several tests read elements
 * from a tree whose parse failed, so the error code and the handle are checked separately. When
 * something stands beside the root element, such as a declaration or a DOCTYPE, the returned
 * handle is one level above the root; a lone root is returned itself. Lookups start from that
 * handle and can be chained, since an empty handle gives a null text.
 */
#include "project/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace koprana {
namespace {

// Passes no expected element name, so the whole document comes back. Callers hand in temporary
// strings and read the elements after those are gone, so the tree must not point into text.
XmlElementHandle Parse(const std::string& text, XmlParseResult& r) {
    return ParseXmlText(text.c_str(), nullptr, &r);
}

TEST(XmlDocumentTest, MissingEndTagIsClosedByTheOuterOneAndKeepsItsText) {
    XmlParseResult r;
    // The end tag of a arrives while b is still open. It closes both, and the missing end tag is
    // reported although the tree is complete.
    XmlElementHandle a = Parse("<a><b>inner</a>", r);
    EXPECT_EQ(r.error, kXmlEndTagMissing);
    EXPECT_EQ(ElementName(a), "a");
    XmlElementHandle b = FindChildElement(a, "b");
    ASSERT_FALSE(IsEmptyElement(b));
    EXPECT_STREQ(ElementText(b), "inner");
    EXPECT_EQ(ChildElementCount(b), 0);
}

TEST(XmlDocumentTest, EndOfTextClosesAllOpenElements) {
    XmlParseResult r;
    // Three elements are open when the text ends, and x is still pending: it has to be stored in c
    // before the elements are closed.
    XmlElementHandle a = Parse("<a><b><c>x", r);
    EXPECT_EQ(r.error, kXmlEndTagMissing);
    EXPECT_STREQ(ElementText(FindChildElement(FindChildElement(a, "b"), "c")), "x");
}

// End tags that name their element with other letter cases, with space before the ">", with
// a longer or shorter name, or with characters beyond ASCII each end the right element.
TEST(XmlDocumentTest, EndTagsCloseTheirElementWhateverTheirSpelling) {
    struct Case {
        const char* text;
        int error;
        const char* inner;  // text of the element "n\xC3\xA4me" or "name", then of "b"
    } cases[] = {
        {"<a><name>x</NAME><b>y</b></a>", kXmlOk, "x"},
        {"<a><name>x</name ><b>y</b></a>", kXmlOk, "x"},
        {"<a><name>x</names><b>y</b></a>", kXmlUnmatchedEndTag, "x"},
        {"<a><name>x</nam><b>y</b></a>", kXmlUnmatchedEndTag, "x"},
        {"<a><n\xC3\xA4me>x</n\xC3\xA4me><b>y</b></a>", kXmlOk, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XmlParseResult r;
        const XmlElementHandle a = Parse(c.text, r);
        EXPECT_EQ(r.error, c.error);
        ASSERT_FALSE(IsEmptyElement(a));
        // Taken by index, because the first child is called name in some cases and has a non-ASCII
        // letter in another.
        EXPECT_STREQ(ElementText(ChildElementAt(a, 0)), c.inner);
        // After an unmatched end tag only the first child is checked; what becomes of the markup
        // behind the bad tag is left open here.
        if (c.error == kXmlOk) {
            EXPECT_EQ(ChildElementCount(a), 2);
            EXPECT_STREQ(ChildElementText(a, "b"), "y");
        }
    }
}

TEST(XmlDocumentTest, TextAroundACommentIsJoined) {
    struct Case {
        const char* xml;
        std::vector<std::string> texts;
        // Counts the sections left on the element. Joining over a comment removes it, so x, n, y,
        // m, z goes from x to xy to xyz and leaves 0. A CDATA section does not join its neighbours
        // and counts 1.
        size_t clearSections;
    };
    // White space at the ends of each piece is dropped before the join, which is why " x " and " y
    // " give "xy" with no space between.
    const Case cases[] = {
        {"<a> x <!-- note --> y </a>", {"xy"}, 0},
        // Joined onto a later text of the element, and again behind a second comment.
        {"<a>p<b/>x<!--n-->y<!--m-->z</a>", {"p", "xyz"}, 0},
        {"<a><b/>x<!--n-->y<!--m-->z</a>", {"xyz"}, 0},
        // No text right before the comment: nothing is joined and the comment stays.
        {"<a>x<!--n--><b/>y</a>", {"x", "y"}, 1},
        {"<a><!--n-->y</a>", {"y"}, 1},
        {"<a>x<![CDATA[c]]>y</a>", {"x", "y"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlParseResult r;
        XmlElementHandle a = Parse(c.xml, r);
        EXPECT_EQ(r.error, kXmlOk);
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_STREQ(ElementText(a, static_cast<int>(i)), c.texts[i].c_str());
        // One index behind the last expected text must give null, which proves that no further
        // piece was left over.
        EXPECT_EQ(ElementText(a, static_cast<int>(c.texts.size())), nullptr);
        EXPECT_EQ(a->clearSections.size(), c.clearSections);
    }
}

TEST(XmlDocumentTest, ClearSectionsAreKeptRaw) {
    XmlParseResult r;
    // The DOCTYPE stands beside r, so top is the level above both: it holds the DOCTYPE as a clear
    // section and r as a child.
    XmlElementHandle top =
        Parse("<!DOCTYPE r [<!ENTITY e \"v\">]><r><![CDATA[a<b>&c]]><PRE> <x> </PRE></r>", r);
    EXPECT_EQ(r.error, kXmlOk);
    ASSERT_EQ(top->clearSections.size(), 1u);
    // A DOCTYPE with a bracketed part ends at "]>"; the first ">" belongs to the entity
    // declaration inside it.
    EXPECT_EQ(top->clearSections[0].closeTag, "]>");
    XmlElementHandle root = FindChildElement(top, "r");
    // Sections are kept in document order, CDATA first. The x inside PRE is raw content with its
    // spaces, so r ends up with no child elements.
    ASSERT_EQ(root->clearSections.size(), 2u);
    EXPECT_EQ(root->clearSections[0].content, "a<b>&c");
    EXPECT_EQ(root->clearSections[1].content, " <x> ");
    EXPECT_EQ(ChildElementCount(root), 0);
}

TEST(XmlDocumentTest, AttributeWithoutValueIsFoundAndHasNoValue) {
    XmlParseResult r;
    XmlElementHandle a = Parse("<a flag num='2' x=\"&lt;\"/>", r);
    EXPECT_EQ(r.error, kXmlOk);
    EXPECT_TRUE(ElementHasAttribute(a, "flag"));
    // The value is null and not an empty string, so a caller has to test it before use and ask
    // ElementHasAttribute whether the attribute is there.
    EXPECT_EQ(ElementAttribute(a, "flag"), nullptr);
    EXPECT_STREQ(ElementAttribute(a, "NUM"), "2");
    // Attributes are indexed from 0 in document order: flag, num, x. The reference in the value is
    // already decoded.
    EXPECT_STREQ(ElementAttributeAt(a, 2), "<");

    // Looked up with a value, an attribute without one does not match.
    XmlElementHandle list = Parse("<r><a num/><a num='2'/></r>", r);
    // The search starts at position and leaves it one behind the match: the element with num 2 has
    // index 1, so position becomes 2. Without the reset below, the second search would start
    // behind both elements.
    int position = 0;
    EXPECT_FALSE(IsEmptyElement(FindChildElementWithAttribute(list, "a", "num", "2", &position)));
    EXPECT_EQ(position, 2);
    position = 0;
    EXPECT_FALSE(
        IsEmptyElement(FindChildElementWithAttribute(list, "a", "num", nullptr, &position)));
    EXPECT_EQ(position, 1);
}

TEST(XmlDocumentTest, ReferencesAndEntities) {
    struct Case {
        const char* text;
        int error;
        // Null where only the error is checked. Numbers up to 255 are accepted and become UTF-8,
        // so 255 gives C3 BF, while hex 100 (256) is already too large.
        const char* decoded;
    };
    const Case cases[] = {
        {"<a>&#65;&#x42;&amp;</a>", kXmlOk, "AB&"},
        {"<a>&LT;&Gt;&quot;&apos;</a>", kXmlOk, "<>\"'"},
        {"<a>&#233;</a>", kXmlOk, "\xC3\xA9"},  // UTF-8, not the raw byte
        {"<a>&#xff;</a>", kXmlOk, "\xC3\xBF"},
        {"<a>&#128;</a>", kXmlOk, "\xC2\x80"},
        {"<a>&#300;</a>", kXmlReferenceTooLarge, nullptr},
        {"<a>&#x100;</a>", kXmlReferenceTooLarge, nullptr},
        {"<a>&nbsp;</a>", kXmlBadEntity, nullptr},
        {"<a>&#6z;</a>", kXmlBadEntity, nullptr},
        {"<a>&#65</a>", kXmlBadEntity, nullptr},
        {"<a>&#;</a>", kXmlBadEntity, nullptr},
        {"<a>&#0;</a>", kXmlBadEntity, nullptr},
        {"<a v='&bad;'/>", kXmlBadEntity, nullptr},
    };
    for (const Case& c : cases) {
        XmlParseResult r;
        XmlElementHandle top = ParseXmlText(c.text, nullptr, &r);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (c.decoded) {
            EXPECT_STREQ(ElementText(top), c.decoded) << c.text;
        }
    }
}

TEST(XmlDocumentTest, StructuralErrors) {
    struct Case {
        const char* text;
        int error;
    };
    // The first problem met decides the code: an unclosed comment is reported as such, not as the
    // missing end tag of a. A text that stops inside a tag is a misplaced token.
    const Case cases[] = {
        {"just text", kXmlNoElement},         {"", kXmlNoElement},
        {"<a>< b/></a>", kXmlTagWithoutName}, {"<a></ >", kXmlBadEndTag},
        {"<a></a x>", kXmlBadEndTag},         {"<a></b>", kXmlUnmatchedEndTag},
        {"</a>", kXmlUnmatchedEndTag},        {"<a><!-- open", kXmlOpenClearSection},
        {"<a x=>", kXmlMisplacedToken},       {"<a", kXmlMisplacedToken},
        {"<a x='<'/>", kXmlMisplacedToken},
    };
    for (const Case& c : cases) {
        XmlParseResult r;
        ParseXmlText(c.text, nullptr, &r);
        EXPECT_EQ(r.error, c.error) << c.text;
    }
    // A null text is told apart from an empty one, which gives kXmlNoElement.
    XmlParseResult r;
    EXPECT_TRUE(IsEmptyElement(ParseXmlText(nullptr, nullptr, &r)));
    EXPECT_EQ(r.error, kXmlNoText);
}

TEST(XmlDocumentTest, ErrorPositionCountsLinesAndCharacters) {
    XmlParseResult r;
    ParseXmlText("<a>\n\xC3\xA9\xC3\xA9 &x;</a>", nullptr, &r);
    EXPECT_EQ(r.error, kXmlBadEntity);
    EXPECT_EQ(r.line, 2);
    EXPECT_GE(r.column, 4);
}

TEST(XmlDocumentTest, DeepNestingStopsInsteadOfExhaustingTheStack) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "<a>";
    XmlParseResult r;
    XmlElementHandle top = ParseXmlText(text.c_str(), nullptr, &r);
    // The depth limit ends the parse with an error of its own, and the levels built so far are
    // still returned. The limit itself is not fixed by this test.
    EXPECT_EQ(r.error, kXmlTooDeep);
    EXPECT_FALSE(IsEmptyElement(top));
}

TEST(XmlDocumentTest, LookupsIgnoreCaseAndFollowAttributes) {
    XmlParseResult r;
    XmlElementHandle top = Parse(
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
        "<read>\n<DECODER NUM=\"1\"/>\n<decoder num=\"2\">t</decoder>\n</read>\n",
        r);
    EXPECT_EQ(r.error, kXmlOk);
    // The declaration counts as a child, in front of read.
    ASSERT_EQ(ChildElementCount(top), 2);
    XmlElementHandle decl = ChildElementAt(top, 0);
    EXPECT_TRUE(decl->declaration);
    EXPECT_STREQ(ElementAttribute(decl, "standalone"), "yes");
    XmlElementHandle read = FindChildElement(top, "read");
    EXPECT_FALSE(IsEmptyElement(FindChildElementWithAttribute(read, "decoder", "num", "1")));
    EXPECT_STREQ(ElementText(FindChildElementWithAttribute(read, "decoder", "num", "2")), "t");
    EXPECT_TRUE(IsEmptyElement(FindChildElementWithAttribute(read, "decoder", "num", "3")));
    // pos carries the search from call to call: each match moves it on, so the third call finds
    // nothing behind the two decoders.
    int pos = 0;
    EXPECT_FALSE(IsEmptyElement(FindChildElement(read, "decoder", &pos)));
    EXPECT_FALSE(IsEmptyElement(FindChildElement(read, "decoder", &pos)));
    EXPECT_TRUE(IsEmptyElement(FindChildElement(read, "decoder", &pos)));
    EXPECT_TRUE(IsEmptyElement(ChildElementAt(read, 5)));
    EXPECT_EQ(ElementText(FindChildElement(read, "none")), nullptr);
    // The text of the first child of that name only, as the lookup above would find it.
    EXPECT_EQ(ChildElementText(read, "Decoder"), nullptr);
    EXPECT_STREQ(ChildElementText(ParseXmlText("<a><B>x</B><b>y</b></a>"), "b"), "x");
    EXPECT_EQ(ChildElementText(read, "none"), nullptr);
    EXPECT_EQ(ChildElementText(XmlElementHandle(), "b"), nullptr);

    // With a name given, the handle is that element itself and not the level above it, even behind
    // a declaration.
    XmlElementHandle expected = ParseXmlText("<?xml version='1.0'?><write/>", "write", &r);
    EXPECT_EQ(ElementName(expected), "write");
    EXPECT_TRUE(IsEmptyElement(ParseXmlText("<read/>", "write", &r)));
    EXPECT_EQ(r.error, kXmlExpectedNotFound);
}

TEST(XmlDocumentTest, MultiByteCharactersAreNeverTakenForMarkup) {
    XmlParseResult r;
    // The continuation bytes of a well-formed character are never markup.
    XmlElementHandle a = Parse("<a>\xE2\x80\xBC<b/></a>", r);
    // The last byte, BC, is "<" (3C) with the high bit set; masking that bit off would end the
    // text too early.
    EXPECT_EQ(ChildElementCount(a), 1);
    EXPECT_STREQ(ElementText(a), "\xE2\x80\xBC");
    // A lead byte without its continuation bytes is a character of a single-byte code page
    // (an older program's name, "K\xE4" in Windows-1252): the markup behind it stays markup.
    for (const char* text : {"<a>K\xE4<b/></a>", "<a>\xC3<b/></a>", "<a>\xF0x<b/></a>"}) {
        // C3, E4 and F0 announce characters of two, three and four bytes. Stepping over that many
        // bytes unchecked would swallow the "<" of b in each text.
        XmlElementHandle k = Parse(text, r);
        EXPECT_EQ(r.error, kXmlOk) << text;
        EXPECT_EQ(ChildElementCount(k), 1) << text;
    }
}

TEST(XmlDocumentTest, AnElementOutlivesTheHandlesItWasFoundThrough) {
    XmlElementHandle input;
    {
        XmlParseResult r;
        XmlElementHandle top = Parse(
            "<?xml version=\"1.0\"?><write><input num=\"2\"><tp_name>Das Erste</tp_name>"
            "<freq>11836</freq></input></write>",
            r);
        ASSERT_EQ(r.error, kXmlOk);
        // The handles to top and write end with this block, so input alone has to keep its own
        // attributes, children and texts alive.
        input = FindChildElementWithAttribute(FindChildElement(top, "write"), "input", "num", "2");
    }
    ASSERT_FALSE(IsEmptyElement(input));
    EXPECT_STREQ(ElementAttribute(input, "num"), "2");
    EXPECT_STREQ(ElementText(FindChildElement(input, "tp_name")), "Das Erste");
    EXPECT_STREQ(ElementText(ChildElementAt(input, 1)), "11836");
}

// Documents reuse the memory of documents gone before: many documents alive at once, one far
// larger than a reused block, and a document parsed after the large one went away each keep
// their own texts.
TEST(XmlDocumentTest, DocumentsAliveTogetherKeepTheirOwnTexts) {
    std::vector<XmlElementHandle> alive;
    for (int d = 0; d < 8; ++d) {
        XmlParseResult r;
        alive.push_back(Parse("<write><name>document " + std::to_string(d) + "</name></write>", r));
        ASSERT_EQ(r.error, kXmlOk);
    }
    std::string large = "<write>";
    for (int k = 0; k < 20000; ++k)
        large += "<entry num=\"" + std::to_string(k) + "\">value " + std::to_string(k) + "</entry>";
    large += "</write>";
    {
        XmlParseResult r;
        // This handle ends with the block, before the next document is parsed, so the large
        // document's memory is free for reuse by then.
        const XmlElementHandle top = Parse(large, r);
        ASSERT_EQ(r.error, kXmlOk);
        ASSERT_EQ(ChildElementCount(top), 20000);
        EXPECT_STREQ(ElementText(ChildElementAt(top, 19999)), "value 19999");
        EXPECT_STREQ(ElementAttribute(ChildElementAt(top, 12345), "num"), "12345");
    }
    XmlParseResult r;
    const XmlElementHandle after = Parse("<write><name>after</name></write>", r);
    // The std::string on the right makes EXPECT_EQ compare contents; two char pointers would be
    // compared by address.
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(ChildElementText(alive[static_cast<size_t>(d)], "name"),
                  "document " + std::to_string(d));
    EXPECT_STREQ(ChildElementText(after, "name"), "after");
}

}  // namespace
}  // namespace koprana

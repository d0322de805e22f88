/*
 * Checks the search for a section key in an open text file and the reading of single lines from
 * it. Both work on the stream's current position: a successful search leaves it behind the key,
 * where line reading can go on, and a failed one puts it back. The tests write small temporary
 * files and judge the position by what is left to read or by its offset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "project/BcdText.h"
#include "project/FileSearch.h"

namespace koprana {
namespace {

// A temporary file holding the given bytes, positioned at its start.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) : file_(std::tmpfile()) {
        // The rewind after writing is needed: C requires repositioning a stream between output and
        // input.
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~TempFile() { std::fclose(file_); }
    std::FILE* get() { return file_; }
    long pos() { return std::ftell(file_); }
    std::string Rest() {
        std::string rest;
        // c is an int so that a 0xFF byte stays distinct from EOF. Reading on to the end moves the
        // position, so this comes last in a check.
        for (int c; (c = std::fgetc(file_)) != EOF;) rest += static_cast<char>(c);
        return rest;
    }

private:
    std::FILE* file_;
};

// With preferRepeat, a second copy of the key within about 1000 bytes replaces the first, unless
// an empty line follows it. A copy that ends the file still counts, leaving nothing to read.
// skipLineEnd also steps over the CR LF behind the key.
TEST(FileSearch, SeekKeyPositionsBehindTheKey) {
    struct Case {
        const char* what;
        std::string file;
        const char* key;
        int preferRepeat, skipLineEnd;
        int found;
        std::string rest;  // what follows the position
    } const cases[] = {
        {"header and line end", "x\r\n[TV_Norm]\r\nNorm B,G", "[TV_Norm]", 0, 1, 1, "Norm B,G"},
        {"header kept line end", "[A]\r\nv", "[A]", 0, 0, 1, "\r\nv"},
        {"key ends the file", "abc[END]", "[END]", 0, 0, 1, ""},
        {"key is the file", "[END]", "[END]", 0, 0, 1, ""},
        {"second copy wins", "[A]\r\nold\r\n[A]\r\nnew\r\n", "[A]", 1, 1, 1, "new\r\n"},
        {"empty copy skipped", "[A]\r\nfirst\r\n[A]\r\n\r\n[B]\r\n", "[A]", 1, 1, 1,
         "first\r\n[A]\r\n\r\n[B]\r\n"},
        {"copy beyond 1000 bytes", "[A]\r\n" + std::string(1100, 'x') + "[A]\r\nfar", "[A]", 1, 1,
         1, std::string(1100, 'x') + "[A]\r\nfar"},
        {"copy at the end", "[A]\r\nv\r\n[A]", "[A]", 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile f(c.file);
        EXPECT_EQ(c.found, SeekKeyInFile(c.key, f.get(), c.preferRepeat, c.skipLineEnd));
        EXPECT_EQ(c.rest, f.Rest());
    }
}

TEST(FileSearch, SeekKeyLeavesThePositionWhenTheKeyIsMissing) {
    TempFile f("[A]\r\n1\r\n[B]\r\n2\r\n");
    ASSERT_EQ(1, SeekKeyInFile("[B]", f.get(), 0, 1));
    const long behindB = f.pos();
    EXPECT_EQ(0, SeekKeyInFile("[C]", f.get(), 0, 1));
    EXPECT_EQ(behindB, f.pos());
    EXPECT_EQ(0, SeekKeyInFile("[A]", f.get(), 0, 1));  // only forward from the position
    EXPECT_EQ(behindB, f.pos());
}

// The result is 0 for a line, even one without a line end, and 2 once nothing is left. Tabs and
// high bytes at the end of a line must survive, as a trimming of blanks could eat them.
TEST(FileSearch, ReadTextLineRemovesOnlyTheLineEnd) {
    // The last line has no line end and ends in a Cyrillic letter (ISO 8859-5).
    TempFile f("abc\r\nGr\xFC\xDF\n\t\r\n\xBC\xDE\xE1\xDA\xD2\xD0");
    char line[64];
    const char* expected[] = {"abc", "Gr\xFC\xDF", "\t"};
    for (const char* e : expected) {
        ASSERT_EQ(0, ReadTextLine(line, sizeof line, f.get()));
        EXPECT_EQ(std::string(e), line);
    }
    ASSERT_EQ(0, ReadTextLine(line, sizeof line, f.get()));
    std::string name(line);
    ASSERT_EQ(6u, name.size());
    Iso8859_5ToCp1251(reinterpret_cast<uint8_t*>(name.data()), name.size());
    EXPECT_EQ("\xCC\xEE\xF1\xEA\xE2\xE0", name);  // "Москва" in Windows-1251
    EXPECT_EQ(2, ReadTextLine(line, sizeof line, f.get()));
    // At the end of the file the buffer is emptied, so the previous line can't be taken for a new
    // one.
    EXPECT_EQ(std::string(), line);
}

TEST(FileSearch, ReadTextLineSplitsLongLinesAtTheBufferSize) {
    TempFile f("123456789\r\n");
    // Five bytes hold four characters and the closing zero, so "123456789" arrives as "1234" and
    // "5678", with the rest left for later calls.
    char line[5];
    ASSERT_EQ(0, ReadTextLine(line, sizeof line, f.get()));
    EXPECT_EQ(std::string("1234"), line);
    ASSERT_EQ(0, ReadTextLine(line, sizeof line, f.get()));
    EXPECT_EQ(std::string("5678"), line);
}

}  // namespace
}  // namespace koprana

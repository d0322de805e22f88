/*
 * Checks the telegram trace that requests write while TraceMode is set: lines appended to a file
 * and the same lines kept in two bounded lists, one for sent telegrams and one for replies. The
 * tests send real requests to the simulated unit, then compare the file's bytes and the lists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "comm/CommFixture.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class TraceTest : public CommTest {
protected:
    std::string TraceFile() const {
        // Binary mode keeps the \r\n line ends comparable; a file that cannot be opened reads as
        // an empty string.
        std::ifstream in(TracePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

const char kExchange[] = "-> 55-AA-03-05-10-E8\r\n<- AA-55-05-05-10-00-05-E1\r\n\r\n";

TEST_F(TraceTest, EachRequestAddsItsLinesToFileAndRings) {
    AddUnit(0, 5);
    EXPECT_EQ(Request(0, 0x10), 0);
    EXPECT_FALSE(std::filesystem::exists(TracePath()));  // only while tracing

    TraceMode = 1;
    EXPECT_EQ(Request(0, 0x10), 0);
    EXPECT_EQ(Request(0, 0x10), 0);
    EXPECT_EQ(TraceFile(), std::string(kExchange) + kExchange);
    // Two lines after three requests: the one sent before tracing began left nothing here either.
    EXPECT_EQ(SentTraceLines, (std::vector<std::string>(2, "-> 55-AA-03-05-10-E8")));
    EXPECT_EQ(ReplyTraceLines.back(), "<- AA-55-05-05-10-00-05-E1");

    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    EXPECT_EQ(Request(0, 0x10), result::kNoAnswer);
    EXPECT_EQ(ReplyTraceLines.back(), "<- No answer from device!");
    for (int i = 0; i < 10; ++i) Request(0, 0x10);
    EXPECT_EQ(SentTraceLines.size(), kTraceRingLines);
    EXPECT_EQ(ReplyTraceLines.size(), kTraceRingLines);
    EXPECT_EQ(ReplyTraceLines.front(), "<- AA-55-05-05-10-00-05-E1");
}

TEST_F(TraceTest, FileStartsAfreshAbove60000Bytes) {
    AddUnit(0, 5);
    TraceMode = 1;
    for (size_t size : {60000u, 60001u}) {
        {
            // The inner block closes the stream, so the filler is on disk before the request looks
            // at the file's size.
            std::ofstream out(TracePath(), std::ios::binary | std::ios::trunc);
            out << std::string(size, 'x');
        }
        EXPECT_EQ(Request(0, 0x10), 0);
        std::string text = TraceFile();
        // At exactly 60000 bytes the 52-byte exchange is appended, giving 60052; one byte more and
        // only the exchange remains. The -1 leaves out the terminating zero.
        if (size == 60000u)
            EXPECT_EQ(text.size(), size + sizeof kExchange - 1);
        else
            EXPECT_EQ(text, kExchange);
    }
}

TEST_F(TraceTest, UnwritableFileIsSkipped) {
    AddUnit(0, 5);
    TraceMode = 1;
    // The folders do not exist, so the file cannot be created; the request must still succeed and
    // the list still get its line.
    ProgramDir = (TracePath().parent_path() / "missing" / "folder").string();
    EXPECT_EQ(Request(0, 0x10), 0);
    EXPECT_EQ(SentTraceLines.size(), 1u);
}

}  // namespace
}  // namespace koprana

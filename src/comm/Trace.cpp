#include "comm/Trace.h"

#include <cstdio>

#include "project/Globals.h"

namespace koprana {

std::vector<std::string> SentTraceLines;
std::vector<std::string> ReplyTraceLines;

namespace {

void Push(std::vector<std::string>& ring, const std::string& line) {
    if (ring.size() >= kTraceRingLines) ring.erase(ring.begin());
    ring.push_back(line);
}

}  // namespace

void TraceRings(const std::string& sentLine, const std::string& replyLine) {
    Push(SentTraceLines, sentLine);
    Push(ReplyTraceLines, replyLine);
}

void TraceExchange(const std::string& sentLine, const std::string& replyLine) {
    TraceRings(sentLine, replyLine);

    std::string path = ProgramDir.empty() ? "debug.txt" : ProgramDir + "/debug.txt";
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;  // a trace that cannot be written is skipped
    if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > kTraceFileLimit) {
        std::fclose(f);
        f = std::fopen(path.c_str(), "wb");
        if (!f) return;
    }
    std::string text = sentLine + "\r\n" + replyLine + "\r\n\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace koprana

// Directory listings from an FTP server, in both forms the client asks for.
#include <string>

#include "FuzzSupport.h"
#include "platform/FtpClient.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // The <= lets the text after the last newline through even when it is empty, so empty input
    // still tries both parsers once. At the end, start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FtpFileInfo info;
        ParseMlsdLine(line, info);
        std::string name;
        ParseListLine(line, name);
        start = end + 1;
    }
    return 0;
}

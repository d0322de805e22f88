// Satellite database files (.sat) as they come from the FTP server or a bus controller.
#include <vector>

#include "FuzzSupport.h"
#include "satdb/SatFileParser.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<SatFileLine> lines;
    if (ParseSatFile({data, size}, lines) == kSatParseOk) {
        for (const SatFileLine& line : lines) {
            (void)LeadingNumber(line.frequency);
            (void)LeadingNumber(line.symbolRate);
        }
    } else if (!lines.empty()) {
        fuzz::Broken("a refused .sat file left program lines");
    }
    return 0;
}

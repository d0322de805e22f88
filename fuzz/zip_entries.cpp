// ZIP archives (program updates, project archives): every entry's header and data.
#include "FuzzSupport.h"
#include "platform/ZipReader.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("input.zip", {data, size});
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    if (!zip) return 0;
    for (int i = 0; i < zip->Count() && i < 64; ++i) {
        ZipReader::Entry entry;
        // The entries behind one that cannot be read cannot be reached either (the walk to
        // them passes it), and the program's callers stop there too.
        if (zip->ReadEntry(i, entry) != ZipReader::kOk) break;
        // A bomb must not run the target out of memory: stop after a few megabytes.
        size_t total = 0;
        zip->ReadData(i, 65536, [&](const uint8_t*, size_t n) {
            total += n;
            return total < (4u << 20);
        });
    }
    return 0;
}

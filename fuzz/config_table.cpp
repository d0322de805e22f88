// Configuration tables as cards send them: decoded into a table card's data area.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "project/ConfigTableCodec.h"
#include "project/ProjectTables.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 1) return 0;
    static const uint8_t kTypes[] = {110, 111, 149, 150, 152, 156, 192, 194, 196, 248, 250, 252};
    // The first byte picks the card type by remainder and, with its top bit, the codec's last
    // argument: 0x8D is 141, 141 % 12 = 9, so type 248 and 1.
    Card(0, 0).Type() = kTypes[data[0] % sizeof kTypes];
    XmlTableBuffer& buffer = Project().xmlTable;
    // Input beyond the buffer's capacity is cut off, not rejected.
    const size_t n = std::min(size - 1, XmlTableBuffer::kCapacity);
    std::memcpy(buffer.data, data + 1, n);
    buffer.length = static_cast<int32_t>(n);
    uint8_t record[2048] = {};
    ConfigTableCodec(0, buffer, 0, 0, 0, 0, 0, 0, record, (data[0] >> 7) & 1);
    return 0;
}

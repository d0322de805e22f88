// LCN files (the planned table and the database) under each of their readers' rules.
#include <string_view>

#include "FuzzSupport.h"
#include "satdb/LcnFile.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const LcnRowRules& rules : {kLcnTableRules, kLcnDatabaseRules, kPlannedLcnRules}) {
        const LcnFileContent content = ParseLcnFile(bytes, rules);
        if (rules.maxRows != 0 && content.rows.size() > rules.maxRows)
            fuzz::Broken("more LCN rows than the reader takes");
    }
    return 0;
}

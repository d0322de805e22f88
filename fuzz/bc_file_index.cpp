// The bus controller's file index, as read from the controller or an imported archive.
#include "FuzzSupport.h"
#include "busctl/BcFileIndex.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BcFileIndex index;
    index.Load({data, size});
    return 0;
}

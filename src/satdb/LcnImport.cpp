#include "satdb/LcnImport.h"

namespace koprana {

// The import from the cards comes with its own dialog; until then the button does nothing.
void RunLcnImport(Window& /*owner*/, Grid& /*selection*/) {}

}  // namespace koprana

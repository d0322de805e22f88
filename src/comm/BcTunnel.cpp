#include "comm/DeviceRequest.h"
#include "comm/Transports.h"

namespace koprana {

// The bus controller's TCP link is not connected in this build yet: every tunnelled
// telegram reports "no connection".
int BcTunnel(const uint8_t*, uint8_t*) {
    return result::kNoConnection;
}

}  // namespace koprana

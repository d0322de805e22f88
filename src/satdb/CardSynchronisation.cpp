#include "satdb/CardSynchronisation.h"

namespace koprana {

void OfferCardSynchronisation(Window* /*owner*/) {}

}  // namespace koprana

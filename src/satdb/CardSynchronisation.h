#pragma once

// Comparing the programs of the cards with the satellite databases they were taken from.

namespace koprana {

class Window;

// After a database editor closed: offers to compare the cards with the databases.
void OfferCardSynchronisation(Window* owner);

}  // namespace koprana

#pragma once

// Comparing the programs of the cards with the satellite databases they were taken from.

namespace koprana {

class Window;

// What a synchronisation run did.
struct SynchronisationResult {
    int updated = 0;       // channels whose values were written on Yes
    bool changed = false;  // any card value changed, also the standard bits set unasked
};

// Rebuilds every unit's transponder list and, channel by channel, offers to take the values
// of the database entry with the channel's name on its SAT input; reports the count.
SynchronisationResult SynchronizeCardsWithSatDatabase(Window* owner);

// After a database editor closed: when some card of the project's units has a channel-A
// name, asks whether to compare the cards with the databases and, on Yes, does.
SynchronisationResult OfferCardSynchronisation(Window* owner);

}  // namespace koprana

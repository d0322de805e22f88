#pragma once

namespace koprana {

class CardEditor;

// Starts the card reading the network information of its input streams, as Program card of
// the transmodulators does before it polls the stream status (0x42): the preparation block
// (0x35 with 0x80 and the project's network ID), the record write, "Reading network
// information...", the card's 2000 ms and the bar stepping by one from then on. 1 go on,
// 0 stop (the failure has been shown).
int StartNetworkInformationRead(CardEditor& editor);

}  // namespace koprana

#pragma once

// Stand-ins for the shared card-page helpers of the transport-stream editors (error info,
// emptying an input's routing tables, the signal-quality window) with the signatures the
// shared ones have, until those are in the tree; the routing pages call nothing else.

namespace koprana {

class PropertyPage;
class Window;

namespace standin {

// Reads the status block and lists the set bits of the tuner (0) or processor (1) error
// pair; 0 after the box, 2 when the read failed.
int ShowHardwareErrorInfo(Window* owner, int unit, int slot, int layout);

// "Frontend active" of `input`: switching it off empties the input's routing tables on the
// first `outputs` outputs after asking (Cancel puts the mark back); the page is then stored
// and shown again.
void ClearInputPidFilters(PropertyPage& page, int input, int& frontendActive, int outputs);

// The signal-quality window of `input`, modally; then the status refresh is requested.
void ShowSignalQuality(Window* owner, int input, int& statusRefreshRequest);

}  // namespace standin
}  // namespace koprana

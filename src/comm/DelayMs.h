#pragma once

namespace koprana {

// Waits `ms` milliseconds on the program clock, or returns at once while the A key is held
// down (the person's way of hurrying a slow sequence along). Returns the elapsed time, or
// the key state when cut short; callers ignore the value.
unsigned DelayMs(unsigned ms);

}  // namespace koprana

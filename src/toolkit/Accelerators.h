#pragma once

#include <vector>

namespace koprana {

namespace KeyMod {
constexpr unsigned kCtrl = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kShift = 4;
}  // namespace KeyMod

// One entry of an accelerator table: a key with its modifiers gives a command.
struct Accelerator {
    int key = 0;  // virtual key code
    unsigned modifiers = 0;
    int command = 0;
};

// The entry of `table` for a key, nullptr when the table has none.
inline const Accelerator* FindAccelerator(const std::vector<Accelerator>& table, int key,
                                          unsigned modifiers) {
    for (const Accelerator& a : table)
        if (a.key == key && a.modifiers == modifiers) return &a;
    return nullptr;
}

}  // namespace koprana

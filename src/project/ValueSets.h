#pragma once

// Membership tests for the card-type lists that decide most card-dependent rules.

#include <algorithm>
#include <initializer_list>

namespace koprana {

inline bool IsOneOf(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

inline bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace koprana

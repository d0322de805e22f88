#pragma once

// Membership tests for the card-type lists that decide most card-dependent rules.

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace koprana {

inline bool IsOneOf(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

inline bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Whether the value lies in one of the ranges (low, high), both ends included.
inline bool InRanges(int value, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [low, high] : ranges)
        if (value >= low && value <= high) return true;
    return false;
}

}  // namespace koprana

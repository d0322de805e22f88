#pragma once

// What some project tables held when a command started, to tell afterwards whether the
// command changed them. Dialogs that store into the project as they go (whichever way they
// are then closed) and device reads that refresh what the project keeps are marked for saving
// by it.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

namespace koprana {

// The bytes of a table or record.
template <class T>
std::span<const uint8_t> BytesOf(const T& table) {
    return {reinterpret_cast<const uint8_t*>(&table), sizeof table};
}

class BytesWatch {
public:
    BytesWatch(std::initializer_list<std::span<const uint8_t>> areas) : areas_(areas) { Take(); }
    // What the tables hold now becomes what a later change is measured against (after a
    // save inside the command, for instance).
    void Take() {
        before_.clear();
        for (std::span<const uint8_t> a : areas_) before_.insert(before_.end(), a.begin(), a.end());
    }
    bool Changed() const {
        size_t at = 0;
        for (std::span<const uint8_t> a : areas_) {
            if (std::memcmp(before_.data() + at, a.data(), a.size()) != 0) return true;
            at += a.size();
        }
        return false;
    }

private:
    std::vector<std::span<const uint8_t>> areas_;
    std::vector<uint8_t> before_;
};

}  // namespace koprana

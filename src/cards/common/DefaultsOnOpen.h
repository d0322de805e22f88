#pragma once

// A record block that a dialog fills with defaults when it opens, because the card's own was
// never read, and marks as taken, so that Program card sends it instead of reading the card's.
// Left without a change, the dialog puts the block back: Program card then keeps the card's
// settings instead of overwriting them with defaults nobody confirmed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace koprana {

class DefaultsOnOpen {
public:
    // Around the filling: the block before the defaults went in, and the defaults as stored.
    void Before(const uint8_t* block, size_t size) {
        before_.emplace(block, block + size);
        defaults_.clear();
    }
    void After(const uint8_t* block, size_t size) { defaults_.assign(block, block + size); }
    // A dialog that filled nothing has nothing to put back.
    void Forget() { before_.reset(); }

    // On leaving without OK: puts the block back when it still holds the defaults. True when
    // it did, so that the caller takes back its "taken" mark too.
    bool PutBackIfUntouched(uint8_t* block) const {
        if (!before_ || !std::equal(defaults_.begin(), defaults_.end(), block)) return false;
        std::copy(before_->begin(), before_->end(), block);
        return true;
    }

private:
    std::optional<std::vector<uint8_t>> before_;
    std::vector<uint8_t> defaults_;
};

}  // namespace koprana

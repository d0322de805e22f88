#include "sim/TableCard.h"

#include <algorithm>

namespace koprana::sim {

namespace {

// The blocks' CRC-16 (polynomial 0x8005, fed through a 24-bit register), as the card
// firmware computes it.
uint32_t Feed(uint32_t reg, const uint8_t* p, size_t n) {
    while (n-- > 0) {
        reg |= *p++;
        for (int i = 0; i < 8; ++i)
            reg = (reg & 0x800000) ? ((reg << 1) ^ 0x800500) & 0xFFFFFF : (reg << 1) & 0xFFFFFF;
    }
    return reg;
}

void AppendCrc(std::vector<uint8_t>& block, uint32_t reg) {
    block.push_back(static_cast<uint8_t>(reg >> 16));
    block.push_back(static_cast<uint8_t>(reg >> 8));
}

size_t TableSize(const std::vector<uint8_t>& t) {
    if (t.size() < 4) return 4;
    return 4 + ((static_cast<size_t>(t[1]) << 16) | (t[2] << 8) | t[3]);
}

}  // namespace

std::vector<uint8_t> TableCard::ServeBlock(uint8_t control) {
    const size_t from = std::min(serving_.size(), block_ * 128);
    const size_t k = std::min<size_t>(128, serving_.size() - from);
    std::vector<uint8_t> answer;
    answer.reserve(k + 4);
    answer.push_back(static_cast<uint8_t>(k + 3));
    answer.push_back(control);
    answer.insert(answer.end(), serving_.begin() + from, serving_.begin() + from + k);
    crc_ = Feed(checkpoint_, answer.data(), answer.size());
    uint32_t sent = crc_;
    if (static_cast<int>(block_) == corruptBlock && corruptTimes > 0) {
        --corruptTimes;
        sent ^= 0x00FF00;
        if (corruptCut) return {answer[0], control};
    }
    AppendCrc(answer, sent);
    return answer;
}

std::vector<uint8_t> TableCard::Answer(const std::vector<uint8_t>& b) {
    std::vector<uint8_t> answer = Respond(b);
    if (!answer.empty() && shortAnswers > 0) {
        --shortAnswers;
        answer.resize(2);
    }
    return answer;
}

std::vector<uint8_t> TableCard::Respond(const std::vector<uint8_t>& b) {
    if (b.size() < 4) return {};
    const uint8_t control = b[1];
    const std::vector<uint8_t> data(b.begin() + 2, b.end() - 2);
    switch (control) {
        case 0x81: {  // a table is asked for
            requests.push_back(data);
            const uint8_t tag = data.size() > 4 ? data[4] : 0;
            auto it = tables.find(tag);
            serving_ = it != tables.end() ? it->second : std::vector<uint8_t>{3, 0, 0, 0};
            block_ = 0;
            checkpoint_ = 0;
            return ServeBlock(control);
        }
        case 0x0C:  // the last block was good: the next one
            checkpoint_ = crc_;
            ++block_;
            return ServeBlock(control);
        case 0x04: return ServeBlock(control);  // the last block once more
        case 0x83:
        case 0x03: {
            if (control == 0x83) receiving_.clear();
            receiving_.insert(receiving_.end(), data.begin(), data.end());
            if (receiving_.size() >= TableSize(receiving_)) {
                written.push_back(receiving_);
                receiving_.clear();
            }
            const uint8_t head[2] = {3, control};
            const uint32_t reg = Feed(0, head, 2);
            return {3, control, static_cast<uint8_t>(reg >> 16), static_cast<uint8_t>(reg >> 8)};
        }
        default: return {};
    }
}

}  // namespace koprana::sim

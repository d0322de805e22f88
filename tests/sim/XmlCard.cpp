#include "sim/XmlCard.h"

#include <sstream>

#include "project/XmlText.h"

namespace koprana::sim {

namespace {

bool SealOk(const std::vector<uint8_t>& b) {
    if (b.empty() || b[0] < 4 || b.size() < static_cast<size_t>(b[0]) + 1) return false;
    const size_t n = b[0] - 4u;
    uint32_t sent = 0;
    for (size_t i = 0; i < 4; ++i) sent = (sent << 8) | b[1 + n + i];
    return Crc32Update(b.data() + 1, n) == sent;
}

// The text after the last "<" starts with the closing tag of the root.
bool Complete(const std::string& text) {
    const size_t lt = text.rfind('<');
    return lt != std::string::npos &&
           (text.compare(lt, 7, "</read>") == 0 || text.compare(lt, 8, "</write>") == 0);
}

}  // namespace

std::vector<uint8_t> XmlCard::Seal(const std::vector<uint8_t>& bytes) {
    const size_t n = bytes.size();
    std::vector<uint8_t> b(n + 5);
    b[0] = static_cast<uint8_t>(n + 4);
    for (size_t i = 0; i < n; ++i) b[1 + i] = bytes[i];
    const uint32_t crc = Crc32Update(bytes.data(), n);
    for (size_t i = 0; i < 4; ++i) b[1 + n + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return b;
}

std::vector<uint8_t> XmlCard::Answer(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> answer;
    if (!SealOk(block)) {
        answer = Status(0x01);
    } else if (refuseBlocks > 0) {
        --refuseBlocks;
        answer = Status(0x02);
    } else if (answering_ && block[0] == 5 &&
               (block[1] == 1 || (block[1] == 0 && !outgoing_.empty()))) {
        // A continuation request: 0 the next block, 1 the last one again.
        if (emptyContinuations > 0) {
            --emptyContinuations;
            answer = Seal({});
        } else if (block[1] == 0) {
            answer = outgoing_.front();
            outgoing_.pop_front();
        } else {
            answer = last_;
        }
    } else {
        answering_ = false;
        receiving_.append(reinterpret_cast<const char*>(block.data() + 1), block[0] - 4u);
        answer = Status(0x00);
        if (Complete(receiving_)) {
            std::string document;
            document.swap(receiving_);
            TakeDocument(document);
            if (!outgoing_.empty()) {
                answer = outgoing_.front();
                outgoing_.pop_front();
                answering_ = true;
            }
        }
    }
    last_ = answer;
    if (sparedAnswers > 0) {
        --sparedAnswers;
        return answer;
    }
    if (corruptAnswers > 0 && answer.size() > 1) {
        --corruptAnswers;
        std::vector<uint8_t> bad = answer;
        bad.back() ^= 0xA5;
        return bad;
    }
    return answer;
}

void XmlCard::SetInputQuality(int num, const InputQuality& q) {
    std::string lines;
    auto text = [&](const char* tag, const std::string& value) {
        if (!value.empty()) lines += std::string("<") + tag + ">" + value + "</" + tag + ">\n";
    };
    auto number = [&](const char* tag, int value) {
        if (value >= 0) text(tag, std::to_string(value));
    };
    number("status", q.status);
    text("s_n", q.signalToNoise);
    text("ber", q.bitErrorRatio);
    text("temperature", q.temperature);
    text("up_time", q.upTime);
    number("level", q.level);
    number("per", q.packetErrors);
    number("sb_rate", q.symbolRate);
    text("mod", q.modulation);
    text("transmission", q.transmission);
    text("guard_iv", q.guardInterval);
    sections["input_quality " + std::to_string(num)] = lines;
}

void XmlCard::TakeDocument(const std::string& document) {
    documents.push_back(document);
    std::istringstream in(document);
    std::string line, root, open, key, content;
    bool inSection = false;
    std::vector<std::string> asked;
    while (std::getline(in, line)) {
        if (root.empty()) {
            if (line == "<read>" || line == "<write>") root = line.substr(1, line.size() - 2);
            continue;
        }
        if (!inSection) {
            if (line.size() < 3 || line[0] != '<' || line[1] == '/') continue;
            const size_t end = line.find_first_of(" >");
            open = line.substr(1, end - 1);
            key = open;
            const size_t num = line.find("num=\"");
            if (num != std::string::npos)
                key += " " + line.substr(num + 5, line.find('"', num + 5) - num - 5);
            content.clear();
            inSection = true;
            continue;
        }
        if (line == "</" + open + ">") {
            inSection = false;
            if (root == "write")
                sections[key] = content;
            else
                asked.push_back(key);
            continue;
        }
        content += line + "\n";
    }
    if (root != "read") return;
    std::string reply = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<read>\n";
    for (const std::string& k : asked) {
        const size_t space = k.find(' ');
        const std::string name = k.substr(0, space);
        reply += space == std::string::npos
                     ? "<" + name + ">\n"
                     : "<" + name + " num=\"" + k.substr(space + 1) + "\">\n";
        reply += sections[k];
        reply += "</" + name + ">\n";
    }
    reply += "</read>\n";
    for (size_t at = 0; at < reply.size(); at += blockSize) {
        const size_t n = std::min(blockSize, reply.size() - at);
        outgoing_.push_back(
            Seal(std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                      reply.begin() + static_cast<std::ptrdiff_t>(at + n))));
    }
}

}  // namespace koprana::sim

/*
 * Plays a card that is read and written by XML documents cut into CRC-sealed blocks. Answer checks
 * each block and collects its text until the closing root tag; TakeDocument then stores the
 * sections of a write, or builds the reply to a read and queues it as sealed blocks. The first of
 * these answers the request at once and the rest are fetched one at a time by continuation
 * requests. SetInputQuality fills a section, while StreamInfo, DecoderInfo and CamInfo only return
 * text.
 */
#include "sim/XmlCard.h"

#include <sstream>
#include <string_view>

#include "project/XmlText.h"

namespace koprana::sim {

namespace {

bool SealOk(const std::vector<uint8_t>& b) {
    // One to 128 document bytes and their CRC.
    if (b.empty() || b[0] < 5 || b[0] > 132 || b.size() != static_cast<size_t>(b[0]) + 1)
        return false;
    const size_t n = b[0] - 4u;
    uint32_t sent = 0;
    for (size_t i = 0; i < 4; ++i) sent = (sent << 8) | b[1 + n + i];
    return Crc32Update(b.data() + 1, n) == sent;
}

// The text after the last "<" starts with the closing tag of the root.
bool Complete(const std::string& text) {
    // A closing tag split between two blocks does not compare equal yet, so the document stays
    // open until the rest arrives; a line end after the tag does no harm.
    const size_t lt = text.rfind('<');
    return lt != std::string::npos &&
           (text.compare(lt, 7, "</read>") == 0 || text.compare(lt, 8, "</write>") == 0);
}

}  // namespace

std::vector<uint8_t> XmlCard::Seal(const std::vector<uint8_t>& bytes) {
    const size_t n = bytes.size();
    // One length byte goes before the data and four CRC bytes, highest first, after it. The length
    // byte holds n + 4, so at most 251 bytes fit; no data at all gives a block of five bytes.
    std::vector<uint8_t> b(n + 5);
    b[0] = static_cast<uint8_t>(n + 4);
    for (size_t i = 0; i < n; ++i) b[1 + i] = bytes[i];
    const uint32_t crc = Crc32Update(bytes.data(), n);
    for (size_t i = 0; i < 4; ++i) b[1 + n + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return b;
}

std::vector<uint8_t> XmlCard::Answer(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> answer;
    // The refusal is decided before the countdown moves: with answersBeforeRefusal = 2, two blocks
    // are answered as usual and the third is refused. A block with a bad seal counts down too, but
    // does not use up a refusal.
    const bool refuse = refuseBlocks > 0 && answersBeforeRefusal == 0;
    if (refuseBlocks > 0 && answersBeforeRefusal > 0) --answersBeforeRefusal;
    if (!SealOk(block)) {
        answer = Status(0x01);
    } else if (refuse) {
        --refuseBlocks;
        answer = Status(refusal);
    } else if (answering_ && block[0] == 5 &&
               (block[1] == 1 || (block[1] == 0 && !outgoing_.empty()))) {
        // A continuation request: 0 the next block, 1 the last one again.
        if (emptyContinuations > 0) {
            // Nothing is taken from outgoing_, so the block asked for is still next, but the empty
            // answer becomes the one kept for a repeat request.
            --emptyContinuations;
            answer = Seal({});
        } else if (block[1] == 0) {
            answer = outgoing_.front();
            outgoing_.pop_front();
        } else {
            answer = last_;
        }
    } else {
        // A new request: what was left of the last answer (a program stops reading at the
        // closing tag, before a trailing line end) is dropped.
        answering_ = false;
        outgoing_.clear();
        const std::string_view data(reinterpret_cast<const char*>(block.data() + 1), block[0] - 4u);
        // A document starts with its declaration: the rest of one broken off before its end
        // (a program run stopped half-way) is dropped, as the card starts afresh.
        if (data.starts_with("<?xml")) receiving_.clear();
        receiving_.append(data);
        answer = Status(0x00);
        if (Complete(receiving_)) {
            std::string document;
            document.swap(receiving_);
            TakeDocument(document);
            // Only a read leaves blocks here; a write keeps the 0x00 status as its answer.
            if (!outgoing_.empty()) {
                answer = outgoing_.front();
                outgoing_.pop_front();
                answering_ = true;
            }
        }
    }
    // Kept before any corruption, so a repeat request works from the intact answer.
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

// Empty texts and negative numbers leave their line out. The section name has the form
// TakeDocument builds from a tag and its num attribute, so a read of input 3 finds "input_quality
// 3".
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
    // The parser goes by lines: the root and closing tags have to fill one, and whatever lines lie
    // between a section's tags, nested tags included, are kept as content.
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
            // The num attribute joins the key: the tag input_quality with num 2 becomes
            // "input_quality 2", while a tag without it is keyed by its name alone.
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
    for (const std::string& k : asked) {
        auto queued = nextAnswers.find(k);
        if (queued == nextAnswers.end() || queued->second.empty()) continue;
        // A queued answer is moved into the stored section, so the last one goes on being reported
        // after the queue runs dry.
        sections[k] = queued->second.front();
        queued->second.pop_front();
    }
    std::string reply = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<read>\n";
    for (const std::string& k : asked) {
        const size_t space = k.find(' ');
        const std::string name = k.substr(0, space);
        reply += space == std::string::npos
                     ? "<" + name + ">\n"
                     : "<" + name + " num=\"" + k.substr(space + 1) + "\">\n";
        // A section that was never set is returned with nothing between its tags.
        reply += sections[k];
        reply += "</" + name + ">\n";
    }
    reply += "</read>\n";
    // blockSize has to be above zero, or the loop would not advance. With 128, a reply of 300
    // bytes is sealed as 128, 128 and 44.
    for (size_t at = 0; at < reply.size(); at += blockSize) {
        const size_t n = std::min(blockSize, reply.size() - at);
        outgoing_.push_back(
            Seal(std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                      reply.begin() + static_cast<std::ptrdiff_t>(at + n))));
    }
}

std::string XmlCard::StreamInfo(uint16_t tsId, uint16_t onId,
                                const std::vector<Service>& services) {
    std::string s = "<ts_id>" + std::to_string(tsId) + "</ts_id>\n<on_id>" + std::to_string(onId) +
                    "</on_id>\n";
    for (size_t n = 0; n < services.size(); ++n) {
        const Service& v = services[n];
        s += "<serv num=\"" + std::to_string(n + 1) + "\">\n<serv_id>" + std::to_string(v.id) +
             "</serv_id>\n<serv_name>" + v.name + "</serv_name>\n<serv_type>tv</serv_type>\n" +
             "<serv_scrambled>" + (v.scrambled ? "yes" : "no") + "</serv_scrambled>\n";
        // Each pair holds the language first and the type second. The PIDs start again at 256 for
        // every service, the second audio getting 257.
        for (size_t a = 0; a < v.audios.size(); ++a)
            s += "<audio num=\"" + std::to_string(a + 1) + "\">\n<aud_type>" + v.audios[a].second +
                 "</aud_type>\n<aud_lang>" + v.audios[a].first + "</aud_lang>\n<aud_pid>" +
                 std::to_string(0x100 + a) + "</aud_pid>\n</audio>\n";
        for (size_t t = 0; t < v.subtitles.size(); ++t)
            s += "<subtitle num=\"" + std::to_string(t + 1) + "\">\n<sub_lang>" + v.subtitles[t] +
                 "</sub_lang>\n</subtitle>\n";
        s += "</serv>\n";
    }
    return s;
}

std::string XmlCard::DecoderInfo(uint32_t errors, const std::string& date, const std::string& time,
                                 const std::string& syncDate, const std::string& syncTime) {
    std::string s = "<status>" + std::to_string(errors) + "</status>\n";
    // An empty date leaves out its time as well, whatever the time holds.
    if (!date.empty())
        s += "<date_act>" + date + "</date_act>\n<time_act>" + time + "</time_act>\n";
    if (!syncDate.empty())
        s += "<date_last_sync>" + syncDate + "</date_last_sync>\n<time_last_sync>" + syncTime +
             "</time_last_sync>\n";
    return s;
}

std::string XmlCard::CamInfo(const Cam& slotA, const Cam& slotB) {
    std::string s = "<status>\n";
    int num = 1;
    // Numbering follows the argument order, 1 for slotA. An empty module name marks a slot as not
    // installed, yet the slot is still listed.
    for (const Cam* cam : {&slotA, &slotB}) {
        s += "<cam num=\"" + std::to_string(num++) + "\">\n<module_name>" + cam->module +
             "</module_name>\n<installed>" + (cam->module.empty() ? "0" : "1") +
             "</installed>\n<status>" + (cam->running ? "running" : "stopped") + "</status>\n";
        for (const auto& [sid, error] : cam->services)
            s += "<service sid=\"" + std::to_string(sid) + "\">\n<errors flag=\"" +
                 std::to_string(error) + "\">" + std::to_string(error) + "</errors>\n</service>\n";
        s += "</cam>\n";
    }
    return s + "</status>\n";
}

}  // namespace koprana::sim

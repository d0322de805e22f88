/*
 * Answers telegrams for a simulated bus controller that keeps what it is given and hands it back
 * on reading. Respond is the entry: it notes the command, compares LEN with the length that
 * command demands, cuts out the payload and then reads or writes the matching field. Commands it
 * has no case for go on to NitAnswer, which serves the network table from byte areas that grow
 * with the highest index written. An empty optional means no answer at all, whereas a refused
 * request is answered with a nonzero status.
 */
#include "sim/BcDevice.h"

#include <algorithm>

namespace koprana::sim {

namespace {

// The payload of a telegram: bytes 6 up to the checksum.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& t) {
    // Seven bytes are start bytes, LEN, address, command, header checksum and a data checksum with
    // nothing between. The smallest telegram with data has eight, and for six the range below
    // would run backwards.
    if (t.size() <= 7) return {};
    return std::vector<uint8_t>(t.begin() + 6, t.end() - 1);
}

// A text as kept: up to its first NUL.
std::vector<uint8_t> Trimmed(std::vector<uint8_t> text) {
    text.erase(std::find(text.begin(), text.end(), uint8_t{0}), text.end());
    return text;
}

// Stores `data` at `offset` of a kept area, growing it as needed.
void Put(std::vector<uint8_t>& area, size_t offset, const std::vector<uint8_t>& data) {
    // The area only grows and a gap is filled with zeros: writing index 2 first in 16-byte blocks
    // makes 48 bytes, of which the first 32 are 0.
    if (area.size() < offset + data.size()) area.resize(offset + data.size());
    std::copy(data.begin(), data.end(), area.begin() + static_cast<std::ptrdiff_t>(offset));
}

// `count` bytes of a kept area from `offset`, zeros past its end.
std::vector<uint8_t> Get(const std::vector<uint8_t>& area, size_t offset, size_t count) {
    std::vector<uint8_t> out(count, 0);
    for (size_t i = 0; i < count && offset + i < area.size(); ++i) out[i] = area[offset + i];
    return out;
}

constexpr size_t kRowBlock = 16, kLcnBlock = 80, kNamePart = 16, kSectionPart = 64;

}  // namespace

std::optional<BusControllerDevice::Answer> BusControllerDevice::NitAnswer(
    uint8_t command, const std::vector<uint8_t>& p) {
    // Past this check the code may use p[0] as the index and take p.size() - 1 without wrapping
    // below zero.
    const bool indexed = command >= 0xCD && command <= 0xD5 && command != 0xD0;
    if (indexed && p.empty()) return Answer{{}, 0x01};
    const uint8_t index = p.empty() ? 0 : p[0];
    auto block = [&](size_t size) {
        std::vector<uint8_t> data(size, 0);
        std::copy_n(p.begin() + 1, std::min(p.size() - 1, size), data.begin());
        return data;
    };
    auto withIndex = [&](std::vector<uint8_t> data) {
        data.insert(data.begin(), index);
        return Answer{data};
    };
    switch (command) {
        case 0xD1:
            nitSettings.fill(0);
            std::copy_n(p.begin(), std::min(p.size(), nitSettings.size()), nitSettings.begin());
            return Answer{};
        case 0xD0:
            return Answer{{nitSettings.begin(), nitSettings.end() - (shortNitSettings ? 1 : 0)}};
        case 0xD3: Put(nitRows, index * kRowBlock, block(kRowBlock)); return Answer{};
        case 0xD2: return withIndex(Get(nitRows, index * kRowBlock, kRowBlock));
        case 0xCF: Put(lcnRows, index * kLcnBlock, block(kLcnBlock)); return Answer{};
        case 0xCE: return withIndex(Get(lcnRows, index * kLcnBlock, kLcnBlock));
        case 0xD5: Put(networkName, index * kNamePart, block(kNamePart)); return Answer{};
        case 0xD4: return withIndex(Get(networkName, index * kNamePart, kNamePart));
        case 0xCD: {
            if (p.size() < 3) return Answer{{}, 0x01};
            // Status 255 stands in place of the section flags, and the offset comes back without
            // any table bytes.
            if (nitSections.empty()) return Answer{{255, p[1], p[2]}};
            const size_t offset = p[1] * 256u + p[2];
            // An index past the last section serves the last one again, which gives
            // endlessSections something to send. With two sections, index 0 answers 0x80 and index
            // 1 answers 0x00; with endlessSections both answer 0x80.
            const size_t n = std::min<size_t>(index, nitSections.size() - 1);
            const bool more = endlessSections || index + 1u < nitSections.size();
            std::vector<uint8_t> data{static_cast<uint8_t>(more ? 0x80 : 0x00), p[1], p[2]};
            const std::vector<uint8_t> part = Get(nitSections[n], offset, kSectionPart);
            data.insert(data.end(), part.begin(), part.end());
            // The limit counts the status byte and the two offset bytes too: 10 leaves seven table
            // bytes. It can only shorten.
            if (sectionReplyBytes) data.resize(std::min(data.size(), *sectionReplyBytes));
            return Answer{data};
        }
        default: return std::nullopt;
    }
}

std::optional<BusControllerDevice::Answer> BusControllerDevice::Respond(
    const std::vector<uint8_t>& t) {
    const uint8_t command = t[4];
    // Noted before the length check, so commands that get no answer appear in the list as well.
    commands.push_back(command);
    // Commands of fixed length are carried out only at that length.
    const int generation = typeWord - 0x1001;
    // LEN counts address, command, header checksum, payload and final checksum, so n payload bytes
    // make n + 4: 0xE7 carries an index and 24 bytes, 25 + 4 = 29. A value of 3 is a telegram that
    // ends after the header checksum. Commands without a value here, such as the text writes 0xE3
    // and 0xE5, are taken at any length.
    std::optional<uint8_t> expected;
    switch (command) {
        case 0x40:
        case 0x42:
        case 0x00:
        case 0xE4:
        case 0xD0: expected = 3; break;
        case 0xF2:
        case 0xEC: expected = 4; break;
        // Twenty modem bytes for type words 0x1002 to 0x1004, ten for others.
        case 0x03: expected = generation >= 1 && generation <= 3 ? 24 : 14; break;
        case 0xE6:
        case 0xEA:
        case 0xEE:
        case 0xE2:
        case 0xD2:
        case 0xD4:
        case 0xCE: expected = 5; break;
        case 0xE7: expected = 29; break;
        case 0xEB: expected = 35; break;
        case 0xE1:
        case 0xE9: expected = 24; break;
        case 0xE0: expected = 12; break;
        case 0xD1: expected = 14; break;
        case 0xD3:
        case 0xD5: expected = 21; break;
        case 0xCF: expected = 85; break;
        case 0xCD: expected = 7; break;
        case 0xF1: expected = 6; break;
        default: break;
    }
    // A wrong length gives no answer, unlike a bad index below, which is answered with status 1.
    if (expected && *expected != t[2]) return std::nullopt;
    const std::vector<uint8_t> p = Payload(t);
    const uint8_t index = p.empty() ? 0 : p[0];
    auto tail = [&](size_t from) {
        return p.size() > from ? std::vector<uint8_t>(p.begin() + from, p.end())
                               : std::vector<uint8_t>{};
    };
    auto withIndex = [&](const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out{index};
        out.insert(out.end(), data.begin(), data.end());
        return Answer{out};
    };
    switch (command) {
        case 0x40:
            return Answer{{static_cast<uint8_t>(typeWord >> 8), static_cast<uint8_t>(typeWord)}};
        case 0x42: return Answer{{version[0], version[1]}};
        case 0x00: return Answer{std::vector<uint8_t>(modem.begin(), modem.end())};
        case 0x03:
            modem.fill(0);
            std::copy_n(p.begin(), std::min(p.size(), modem.size()), modem.begin());
            return Answer{};
        case 0xE6:
            if (index >= switchings.size()) return Answer{{}, 0x01};
            return withIndex({switchings[index].begin(), switchings[index].end()});
        case 0xE7:
            if (index >= switchings.size()) return Answer{{}, 0x01};
            switchings[index].fill(0);
            std::copy_n(p.begin() + 1, std::min<size_t>(p.size() - 1, 24),
                        switchings[index].begin());
            return Answer{};
        case 0xEA:
            if (index >= texts.size()) return Answer{{}, 0x01};
            return withIndex(Trimmed({texts[index].begin(), texts[index].end()}));
        case 0xEB:
            if (index >= texts.size()) return Answer{{}, 0x01};
            texts[index].fill(0);
            std::copy_n(p.begin() + 1, std::min<size_t>(p.size() - 1, 30), texts[index].begin());
            return Answer{};
        case 0xEC: return Answer{emailService};
        case 0xED: emailService = Trimmed(p); return Answer{};
        case 0xEE:
            if (index >= emailAddresses.size()) return Answer{{}, 0x01};
            return withIndex(emailAddresses[index]);
        case 0xEF:
            if (index >= emailAddresses.size()) return Answer{{}, 0x01};
            emailAddresses[index] = Trimmed(tail(1));
            return Answer{};
        case 0xE1:
            // The whole table is checked before anything is copied: one byte outside 1 to 20, 241
            // and 255 refuses the write and leaves the old addresses in place.
            for (uint8_t a : p)
                if (a == 0 || (a > 20 && a != 241 && a != 255)) return Answer{{}, 0x01};
            std::copy_n(p.begin(), std::min<size_t>(p.size(), 20), unitAddresses.begin());
            return Answer{};
        case 0xE9:
            for (uint8_t a : p)
                if ((a < 31 || a > 50) && a != 255) return Answer{{}, 0x01};
            std::copy_n(p.begin(), std::min<size_t>(p.size(), 20), splitterAddresses.begin());
            return Answer{};
        case 0xE2:
            if (index >= smsNumbers.size()) return Answer{{}, 0x01};
            return withIndex(smsNumbers[index]);
        case 0xE3:
            if (index >= smsNumbers.size()) return Answer{{}, 0x01};
            smsNumbers[index] = Trimmed(tail(1));
            return Answer{};
        case 0xE4: return Answer{infoText};
        case 0xE5: infoText = Trimmed(p); return Answer{};
        case 0xF2: return Answer{};
        case 0xF1:
            // Of the two bytes that LEN 6 allows only the first is used. It is checked here since
            // BusBaud would read an unknown code as 19200.
            if (p.empty() || p[0] > 2) return Answer{{}, 0x01};
            speedCode = p[0];
            return Answer{};
        case 0xE0: {
            std::array<uint8_t, 8> given{};
            std::copy_n(p.begin(), std::min(p.size(), given.size()), given.begin());
            // The comparison covers all eight bytes, so the digits 4711 must be followed by four
            // zero bytes to match the default code.
            return Answer{{}, static_cast<uint8_t>(given == idCode ? 0 : 0xE0)};
        }
        default: return NitAnswer(command, p);
    }
}

}  // namespace koprana::sim

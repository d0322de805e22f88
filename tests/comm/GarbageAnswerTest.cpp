// Answers that are well framed but carry anything at all: whatever the device sends, a
// request either succeeds or fails cleanly, and a failed request changes no record.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "comm/CommFixture.h"
#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "support/Fingerprint.h"

namespace koprana {
namespace {

// Supplies the two tools of these tests: a fingerprint to tell whether a request changed the
// project, and a builder for answers that pass the framing checks, so that only their content can
// be refused.
class GarbageAnswerTest : public CommTest {
protected:
    // Everything a request may write, apart from the card data areas no request touches.
    static uint64_t RecordsFingerprint() {
        // Hashes the raw bytes of whole tables, so a stray write is noticed wherever it lands in
        // them. A table that requests begin to write has to be added here, or changes to it go
        // unseen.
        Fingerprint f;
        auto mix = [&f](const void* p, size_t n) { f.Mix(p, n); };
        const ProjectTables& t = Project();
        mix(&t.settings, sizeof t.settings);
        mix(t.units, sizeof t.units);
        mix(t.unitInfo, sizeof t.unitInfo);
        mix(t.cardStatus, sizeof t.cardStatus);
        mix(&t.busController, sizeof t.busController);
        mix(t.splitters, sizeof t.splitters);
        mix(&t.lcn, sizeof t.lcn);
        return f.Value();
    }
    // A correctly framed answer from `address` to `command` with status 0 and `payload`.
    static std::vector<uint8_t> Framed(uint8_t address, uint8_t command,
                                       const std::vector<uint8_t>& payload) {
        // The seven extra bytes are two sync bytes, LEN, address, command, status and checksum.
        // The zero fill already supplies the status in byte 5.
        std::vector<uint8_t> a(payload.size() + 7, 0);
        a[0] = 0xAA;
        a[1] = 0x55;
        // LEN is one byte, so payloads may have at most 251 bytes before it wraps; the tests stay
        // below 200.
        a[2] = static_cast<uint8_t>(payload.size() + 4);
        a[3] = address;
        a[4] = command;
        for (size_t i = 0; i < payload.size(); ++i) a[6 + i] = payload[i];
        uint8_t sum = 0;
        // Sums from LEN up to the byte before the checksum, whose negation brings the total to 0
        // modulo 256. For address 1, command 0x10 and payload {7} the sum is 0x1D and the checksum
        // 0xE3.
        for (size_t i = 2; i + 1 < a.size(); ++i) sum = static_cast<uint8_t>(sum + a[i]);
        a.back() = static_cast<uint8_t>(-sum);
        return a;
    }
};

TEST_F(GarbageAnswerTest, AnyAnswerEitherLandsOrLeavesTheRecordsAlone) {
    AddUnit(0, 1);
    PlaceCard(0, 0, 110);
    PlaceCard(0, 1, 196);
    // The payloads are random, so which prompts appear is not known beforehand and they cannot be
    // queued one by one.
    host.AnswerUnexpectedCautiously(true);
    // Requests that take something from the answer, with the command byte they go out as.
    const uint8_t requests[] = {0x00, 0x10, 0x40, 0x42, 0x44, 0x46, 0x50, 0x52, 0x90,
                                0x93, 0x9A, 0x9E, 0xA0, 0xB1, 0xCD, 0xCE, 0xD0, 0xD2,
                                0xD4, 0xE2, 0xE4, 0xE6, 0xE7, 0xE8, 0xF0, 0xF2, 0xF4};
    // The fixed seed yields the same payloads in each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (uint8_t request : requests) {
        for (int round = 0; round < 12; ++round) {
            // Payload lengths around every boundary a layout may have, and beyond the bus's.
            const size_t length = round < 4 ? round : random() % 200;
            std::vector<uint8_t> payload(length);
            for (uint8_t& b : payload) b = static_cast<uint8_t>(random());
            headEnd.Inject(sim::Fault::Raw(Framed(1, request, payload)));
            headEnd.Inject(sim::Fault::Raw(Framed(1, request, payload)));
            headEnd.Inject(sim::Fault::Raw(Framed(1, request, payload)));
            uint8_t data[200] = {};
            // For 0xE7 this is the length byte of the outgoing block, which then holds one byte.
            data[0] = 1;
            const uint64_t before = RecordsFingerprint();
            const int slot = round % 2;
            const int result = DeviceRequest(0, data, nullptr, request, slot, 1);
            SCOPED_TRACE(::testing::Message() << "request 0x" << std::hex << int(request)
                                              << std::dec << ", payload " << length);
            // A success may change the records, since the payload can happen to be valid. Only a
            // failure must leave the fingerprint as it was.
            if (result != 0) {
                EXPECT_EQ(before, RecordsFingerprint());
            }
            // An answer accepted at the first attempt leaves the other two queued. They would
            // otherwise be delivered to the next request.
            headEnd.ClearFaults();
        }
    }
}

TEST_F(GarbageAnswerTest, ShortAnswersOfFixedLengthRequestsAreInvalidData) {
    AddUnit(0, 1);
    host.AnswerUnexpectedCautiously(true);
    // The second number is the shortest payload that is long enough, and each length below it is
    // tried. 0x93, for instance, skips two bytes and takes seven, so it needs 9; 0xD4 skips the
    // index and takes 16, so it needs 17.
    const std::pair<uint8_t, size_t> requests[] = {{0x10, 1},  {0x40, 2}, {0x42, 2}, {0x44, 2},
                                                   {0x90, 20}, {0xF0, 1}, {0x93, 9}, {0xD4, 17},
                                                   {0xE6, 6},  {0xE8, 5}};
    for (const auto& [request, needed] : requests) {
        for (size_t length = 0; length < needed; ++length) {
            SCOPED_TRACE(::testing::Message() << "request 0x" << std::hex << int(request)
                                              << std::dec << ", payload " << length);
            for (int i = 0; i < 3; ++i)
                headEnd.Inject(
                    sim::Fault::Raw(Framed(1, request, std::vector<uint8_t>(length, 7))));
            uint8_t data[200];
            // 0x5A differs from the payload's 7, so even a partly copied answer would show in the
            // first bytes of the buffer.
            std::memset(data, 0x5A, sizeof data);
            EXPECT_EQ(DeviceRequest(0, data, nullptr, request, 0, 1), result::kInvalidAnswer);
            EXPECT_EQ(data[0], 0x5A);
            EXPECT_EQ(data[1], 0x5A);
            headEnd.ClearFaults();
        }
    }
}

TEST_F(GarbageAnswerTest, AFifteenCharacterInputNameIsReadBackWhole) {
    sim::BaseUnit& unit = AddUnit(0, 1, 1);
    // The name fills its 15 bytes without a NUL and the band letter follows at once. Reading must
    // stop by length, or the 'H' would become a sixteenth character of the name.
    std::memcpy(unit.satInputs[2].data(), "ABCDEFGHIJKLMNO", 15);
    unit.satInputs[2][15] = 'H';  // the band letter
    uint8_t data[160] = {1};
    ASSERT_EQ(DeviceRequest(0, data, nullptr, 0x50, 2, 1), 0);
    const SatInputEntry& entry = Unit(0).satInputs[2];
    EXPECT_EQ(entry.Text(SatInputEntry::kName, SatInputEntry::kNameWidth), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(entry.U8(SatInputEntry::kBandLetter), 'H');
}

}  // namespace
}  // namespace koprana

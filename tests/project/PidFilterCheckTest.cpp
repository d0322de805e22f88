/*
 * Tests the check of a card's PID filter lists, which raises message boxes and returns 1 to go on
 * or 0 to stop. The tests write the drop, pass and remap lists straight into one card's record
 * with Store, queue the expected prompts with their answers on the UI test host, run the check,
 * and compare the result and the texts shown. Prompts have to be queued before the call, because
 * the check takes its answers from them. For the service step, Services lays out the records in
 * memory that the check gets as a pointer and a count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "project/ByteFields.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Both are zero-based while the captions count from one, so unit 2 and slot 4 show up as "3. Unit
// / 5. Card".
constexpr int kUnit = 2, kSlot = 4;
const char* const kPrefix = "3. Unit / 5. Card: ";

struct Lists {
    std::vector<int> drop, pass;
    // A PID and the PID it is remapped to: for {100, 200} the check wants 200 among the dropped
    // PIDs and asks if it is not there.
    std::vector<std::pair<int, int>> pairs;
    uint8_t siCheckOff = 0;
};

// Entries of an earlier call stay in the record behind a shorter list, so only the count tells
// where a list ends: {16, 300} followed by {1} leaves 300 at offset 558.
void Store(const Lists& l) {
    CardRecord& c = Card(kUnit, kSlot);
    c.SetU16(554, static_cast<uint16_t>(l.drop.size()));
    for (size_t i = 0; i < l.drop.size(); ++i) c.SetU16(556 + 2 * i, uint16_t(l.drop[i]));
    c.SetU16(1364, static_cast<uint16_t>(l.pass.size()));
    for (size_t i = 0; i < l.pass.size(); ++i) c.SetU16(1366 + 2 * i, uint16_t(l.pass[i]));
    c.SetU16(1560, static_cast<uint16_t>(l.pairs.size()));
    // A pair takes four bytes: pair 1 has its PID at 1566 and its target at 1568.
    for (size_t i = 0; i < l.pairs.size(); ++i) {
        c.SetU16(1562 + 4 * i, uint16_t(l.pairs[i].first));
        c.SetU16(1564 + 4 * i, uint16_t(l.pairs[i].second));
    }
    c.U8(1363) = l.siCheckOff;
}

class PidFilterCheckTest : public UiTest {
protected:
    void SetUp() override {
        ResetProjectData();
        Card(kUnit, kSlot).Clear();
    }
};

TEST_F(PidFilterCheckTest, ListsWithoutServices) {
    // expected: "" passes silently; "pass"/"si": the question or the refusal shown, with
    // `answer` to the pass-filter question.
    struct Case {
        const char* name;
        Lists lists;
        const char* expected;
        int answer;
        int result;
    };
    // A passed PID is accepted when it is also dropped or is the source of a pair. PIDs 16 and 1
    // may be dropped if they are passed too, and for 16 a remap onto it does as well; 17 is
    // refused even when passed. The SI check is skipped by bit 0 of its byte, so 1 and 3 skip it
    // and 2 does not.
    const Case cases[] = {
        {"empty lists", {}, "", 0, 1},
        {"pass PID dropped", {{100}, {100}}, "", 0, 1},
        {"pass PID remapped", {{200}, {100}, {{100, 200}}}, "", 0, 1},
        {"pass PID neither, No", {{}, {100}}, "pass", IDNO, 0},
        {"pass PID neither, Yes", {{}, {100}}, "pass", IDYES, 1},
        {"pair target not dropped", {{}, {}, {{100, 200}}}, "pass", IDNO, 0},
        {"NIT dropped only", {{16}}, "si", 0, 0},
        {"NIT passed only", {{}, {16}, {}, 0}, "pass+si", IDYES, 0},
        {"NIT dropped and passed", {{16}, {16}}, "", 0, 1},
        {"NIT dropped and a remap target", {{16, 300}, {}, {{300, 16}}}, "", 0, 1},
        {"CAT dropped only", {{1}}, "si", 0, 0},
        {"CAT dropped and passed", {{1}, {1}}, "", 0, 1},
        {"PAT dropped", {{0}}, "si", 0, 0},
        {"SDT dropped and passed", {{17}, {17}}, "si", 0, 0},
        {"PAT dropped, SI check off", {{0}, {}, {}, 1}, "", 0, 1},
        {"SDT dropped, SI check off", {{17}, {}, {}, 3}, "", 0, 1},
        {"SI check bit 1 alone does not skip", {{0}, {}, {}, 2}, "si", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.lists);
        const std::string e = c.expected;
        // The question comes before the refusal, so they are queued in that order. With "pass+si"
        // the Yes lets the check go on, and the refusal still makes the result 0.
        if (e.find("pass") != std::string::npos)
            host.Expect(std::string(kPrefix) + "PID-Filter Warning!", c.answer);
        if (e.find("si") != std::string::npos)
            host.Expect(std::string(kPrefix) + "PID-Filter Error!", IDOK);
        EXPECT_EQ(CheckPidFilterConfig(kUnit, kSlot, nullptr, nullptr, 0), c.result);
        host.VerifyAllUsed();
        host.ClearPrompts();
    }
}

TEST_F(PidFilterCheckTest, MessagesAreExact) {
    // PID 100 is passed but not dropped, which brings the question; PID 0 is dropped, which brings
    // the refusal after the Yes.
    Store({{0}, {100}});
    host.Expect("Continue?", IDYES).Expect("SI_Tabs", IDOK);
    EXPECT_EQ(CheckPidFilterConfig(kUnit, kSlot, nullptr, nullptr, 0), 0);
    ASSERT_EQ(host.Prompts().size(), 2u);
    EXPECT_EQ(host.Prompts()[0].text, "All Pass-Filters are not drop!\n\nContinue?");
    EXPECT_EQ(host.Prompts()[0].caption, "3. Unit / 5. Card: PID-Filter Warning!");
    EXPECT_EQ(host.Prompts()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(host.Prompts()[1].text, "The configuration of the SI_Tabs is illegal!\n\n");
    EXPECT_EQ(host.Prompts()[1].caption, "3. Unit / 5. Card: PID-Filter Error!");
    EXPECT_EQ(host.Prompts()[1].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(PidFilterCheckTest, PassFilterQuestionAskedOnce) {
    // Two failing pass PIDs and a failing pair: one question, and Yes goes on.
    Store({{}, {100, 101}, {{300, 400}}});
    // A single answer is queued for three failing entries, so asking once per entry would fail the
    // test.
    host.Expect("All Pass-Filters are not drop!", IDYES);
    EXPECT_EQ(CheckPidFilterConfig(kUnit, kSlot, nullptr, nullptr, 0), 1);
    EXPECT_EQ(host.Prompts().size(), 1u);
}

// The records start zeroed and lie back to back; PIDs are 16-bit values placed kServicePidStride
// bytes apart. The caller has to keep the vector alive while the check uses its data.
std::vector<uint8_t> Services(const std::vector<std::pair<int, std::vector<int>>>& list) {
    std::vector<uint8_t> bytes(list.size() * kServiceRecordSize);
    for (size_t s = 0; s < list.size(); ++s) {
        uint8_t* r = bytes.data() + s * kServiceRecordSize;
        PutI32(r + kServiceExemptFlag, list[s].first);
        PutI32(r + kServicePidCount, static_cast<int32_t>(list[s].second.size()));
        for (size_t k = 0; k < list[s].second.size(); ++k)
            PutU16(r + kServicePids + kServicePidStride * k, uint16_t(list[s].second[k]));
    }
    return bytes;
}

TEST_F(PidFilterCheckTest, ServiceStep) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<int>>> services;
        int answer;  // 0: no question
        int result;
    };
    // One dropped PID is enough: of 500 and 600 only 600 is in the drop list. An exempt service is
    // passed over without ending the walk, so the plain service behind it still raises the
    // question.
    const Case cases[] = {
        {"dropped PID of a service, Yes", {{0, {500, 600}}}, IDYES, 1},
        {"dropped PID of a service, No", {{0, {600}}}, IDNO, 0},
        {"exempt service", {{1, {500, 600}}}, 0, 1},
        {"exempt first, plain second", {{1, {600}}, {0, {600}}}, IDNO, 0},
        {"no dropped PID", {{0, {700}}}, 0, 1},
    };
    // Without pass PIDs or pairs the pass-filter question has no cause, so the warning in these
    // cases comes from the services.
    Store({{600, 601}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> s = Services(c.services);
        if (c.answer) host.Expect(std::string(kPrefix) + "PID-Filter Warning!", c.answer);
        EXPECT_EQ(CheckPidFilterConfig(kUnit, kSlot, nullptr, s.data(), int(c.services.size())),
                  c.result);
        host.VerifyAllUsed();
        if (c.answer) {
            ASSERT_EQ(host.Prompts().size(), 1u);
            EXPECT_EQ(host.Prompts()[0].text, "A PID of a Service is drop!\n\nContinue?");
        }
        host.ClearPrompts();
    }
}

TEST_F(PidFilterCheckTest, OversizedCountsStayInsideTheRecords) {
    // Counts from a damaged file or card: the lists are read to their room only. The last
    // card of the last unit makes a read past the record a read past the table.
    Card(19, 7).Clear();
    CardRecord& c = Card(19, 7);
    // Taken at its word, a count of 65535 would make the pass list run 131070 bytes from offset
    // 1366, in a record of 1616 bytes.
    c.SetU16(554, 0xFFFF);
    c.SetU16(1364, 0xFFFF);
    c.SetU16(1560, 0xFFFF);
    const CardRecord before = c;
    std::vector<uint8_t> s = Services({{0, {}}});
    PutI32(s.data() + kServicePidCount, 100000);
    // Which prompts the damaged lists raise is not part of this test, so they are answered without
    // being queued.
    host.AnswerUnexpectedCautiously(true);
    CheckPidFilterConfig(19, 7, nullptr, s.data(), 1);
    CheckPidFilterConfig(19, 7, nullptr, nullptr, 0);
    // The check may only read the lists: both calls must leave the record as it was, byte for
    // byte.
    EXPECT_EQ(std::memcmp(before.bytes, c.bytes, sizeof before.bytes), 0);
}

}  // namespace

}  // namespace koprana

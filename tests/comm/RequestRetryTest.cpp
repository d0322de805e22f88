/*
 * Checks how a request behaves when the head-end stays silent, answers with a device status or
 * sends a bad checksum: how often the telegram is repeated, how long the pauses are and what the
 * user is asked. A typical test sets up a unit and a card, injects faults and queues the replies
 * to the expected prompts, then sends a request. The return code, the prompts and the tick gaps
 * between telegrams show which path was taken. Faults and replies must be queued before the
 * request that uses them up.
 */
#include <gtest/gtest.h>

#include "comm/CommFixture.h"
#include "comm/DelayMs.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using Ticks = std::vector<uint32_t>;

class RequestRetryTest : public CommTest {};

TEST_F(RequestRetryTest, TwoSilentRetriesThenThePrompt) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 64);
    // Four silences cover three attempts up to the first prompt and the single one after Yes.
    headEnd.Inject(sim::Fault::NoAnswer(4));
    host.Expect(
        "Device with bus address 3 does not reply!\n\nPlease check the connections\nand "
        "the bus addresses.\n\nRetry?",
        IDYES);
    // Matches the second prompt by its caption, where the first was matched by its text.
    host.Expect("Interface Error!", IDNO);
    EXPECT_EQ(Request(0, 0xE8, 0), result::kNoAnswer);
    // 3000 ms answer wait each; 1200 ms before the first retry, 500 ms before the second.
    // After Yes the counter is not reset: the next failure prompts at once.
    EXPECT_EQ(Gaps(), (Ticks{4200, 3500, 3000}));
    EXPECT_EQ(host.Prompts()[0].type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(RequestRetryTest, SlowRestartingCardsRetrySilentlyAgainAfterYes) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 118);
    // Six silences need seven telegrams: three fail before the prompt, three more after Yes, and
    // the seventh is answered. The third gap is a bare 3000 ms because Yes sends again without a
    // pause.
    headEnd.Inject(sim::Fault::NoAnswer(6));
    host.Expect("Interface Error!", IDYES);
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
    // After Yes three silent retries: the long wait comes before the second of them.
    EXPECT_EQ(Gaps(), (Ticks{4200, 3500, 3000, 3500, 4200, 3500}));
    EXPECT_EQ(host.Prompts().size(), 1u);
}

TEST_F(RequestRetryTest, BusControllerTexts) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0x90, "The buscontroller does not reply!\n\nPlease check the connections!\n\nRetry?"},
        {0x91, "The buscontroller does not reply!"},
        {0x92, "The buscontroller does not reply!"},
        {0x93, "Device with bus address 242 does not reply!"},
    };
    for (const auto& [request, text] : cases) {
        // Three silences are used up by the first attempt and its two silent retries, so none is
        // left over for the next request code.
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect(text, IDNO);
        EXPECT_EQ(DeviceRequest(0, nullptr, nullptr, request, 0, 0xF2), result::kNoAnswer)
            << int(request);
        host.VerifyAllUsed();
    }
}

TEST_F(RequestRetryTest, ProbingCostsHalfASecondAndNoPrompt) {
    ProbeMode = 1;
    uint32_t start = clock.TickCount();
    EXPECT_EQ(DeviceRequest(0, nullptr, nullptr, 0x40, 0, 9), result::kNoAnswer);
    // That is 3200 ms: probing shortens each answer wait to 500 ms but keeps the three attempts
    // and the pauses between them.
    EXPECT_EQ(clock.TickCount() - start, 3 * 500 + 1200 + 500);
}

// Device status answers: which card types are retried, how often and how far apart.
TEST_F(RequestRetryTest, DeviceStatusRetriesByCardType) {
    struct Case {
        uint8_t type, status;
        size_t retries;
        // A status answer arrives without any waiting, so the gap is the retry pause alone.
        uint32_t gap;
    };
    const Case cases[] = {
        {150, 4, 9, 1500},  // busy
        {64, 4, 0, 0},     {104, 2, 4, 1000}, {104, 3, 4, 1000},
        {64, 2, 0, 0},     {118, 2, 4, 3000}, {247, 3, 4, 3000},
        {222, 3, 4, 1000}, {220, 2, 0, 0},    {64, 0x80, 0, 0},  // 0x80 is no high status
    };
    for (const Case& c : cases) {
        // A fresh head-end drops the faults the previous case did not use and its record of
        // telegrams, which would otherwise distort the gaps.
        headEnd = sim::HeadEnd{};
        AddUnit(0, 3);
        PlaceCard(0, 0, c.type);
        // Twenty faulty answers outlast even the busy row, whose nine retries make ten telegrams.
        headEnd.Inject(sim::Fault::Status(c.status, 20));
        char caption[40];
        std::snprintf(caption, sizeof caption, "Communication error! (0x%.2X)", c.status);
        host.Expect(caption, IDNO);
        EXPECT_EQ(Request(0, 0xE8, 0), c.status);
        // The parentheses matter: they build that many equal gaps, and an empty list for 0
        // retries, where braces would list two values.
        EXPECT_EQ(Gaps(), Ticks(c.retries, c.gap)) << int(c.type) << " status " << int(c.status);
        EXPECT_EQ(host.Prompts().back().text,
                  "Error during data communication!\n\nRetry?\n\n\n\nIf the error occurs "
                  "repeatedly, please check if the software\nversions of the connected devices "
                  "are up-to-date!");
        host.VerifyAllUsed();
    }
}

TEST_F(RequestRetryTest, HighStatusAndQuietModeReturnWithoutPrompt) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 150);
    headEnd.Inject(sim::Fault::Status(0x85));
    EXPECT_EQ(Request(0, 0xE8, 0), 0x85);
    QuietDeviceStatus = 1;
    headEnd.Inject(sim::Fault::Status(4));
    EXPECT_EQ(Request(0, 0xE8, 0), 4);
    // One telegram per request: in quiet mode even status 4 on type 150, otherwise retried nine
    // times, comes straight back.
    EXPECT_EQ(headEnd.Received().size(), 2u);
}

TEST_F(RequestRetryTest, UnsupportedSubCommandCountsAsStatus2) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 104);
    host.Expect("Communication error! (0x02)", IDNO);
    // The block holds its length, then the sub-command. No fault is injected here; the refusal of
    // 0x33 comes from the simulated card.
    uint8_t block[152] = {1, 0x33};
    EXPECT_EQ(Request(0, 0xE7, 0, block), 2);
    EXPECT_EQ(Gaps(), Ticks(4, 1000));
}

TEST_F(RequestRetryTest, ChecksumErrorOffersARetry) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 64);
    // Two bad answers meet two prompts, so a checksum error is not retried silently; a silent
    // retry would have used up the second one before the first prompt.
    headEnd.Inject(sim::Fault::BadChecksum(2));
    host.Expect("Communication Error!", IDYES).Expect("Checksum Error!\n\nRetry?", IDNO);
    EXPECT_EQ(Request(0, 0xE8, 0), result::kNoInterface);
    headEnd.Inject(sim::Fault::BadChecksum());
    host.Expect("Communication Error!", IDYES);
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
}

TEST_F(RequestRetryTest, SingleStepShowsEveryTelegram) {
    AddUnit(0, 5);
    SingleStepMode = 1;
    host.Expect("Funktion ausführen?", IDNO);
    // No skips the telegram yet returns 0 like a success, whereas Cancel below has its own code.
    EXPECT_EQ(Request(0, 0x10), 0);
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_EQ(host.Prompts()[0].text, "--> 55-AA-03-05-10-E8");

    host.Expect("Funktion ausführen?", IDCANCEL);
    EXPECT_EQ(Request(0, 0x10), result::kCancelled);

    // Yes sends; Yes on the result sends again without asking first.
    host.ClearPrompts();
    host.Expect("Funktion ausführen?", IDYES)
        .Expect("Funktion wiederholen?", IDYES)
        .Expect("Funktion wiederholen?", IDNO);
    uint8_t data[8] = {};
    EXPECT_EQ(Request(0, 0x10, 0, data), 0);
    EXPECT_EQ(headEnd.Received().size(), 2u);
    // The answer carries 00 as status and then 05, and the data buffer starts after the status.
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(host.Prompts()[1].text, "--> 55-AA-03-05-10-E8\n\n<-- AA-55-05-05-10-00-05-E1");

    host.Expect("Funktion ausführen?", IDYES).Expect("Funktion wiederholen?", IDNO);
    headEnd.Inject(sim::Fault::NoAnswer(3));
    // Each silent retry is a telegram of its own, so the question and the result prompt come three
    // times before the error prompt.
    host.Expect("Funktion ausführen?", IDYES).Expect("Funktion wiederholen?", IDNO);
    host.Expect("Funktion ausführen?", IDYES).Expect("Funktion wiederholen?", IDNO);
    host.Expect("Interface Error!", IDNO);
    EXPECT_EQ(Request(0, 0x10), result::kNoAnswer);
    // Prompts 0 to 2 belong to the request above and 3 is the new question, so 4 is the first
    // result.
    EXPECT_EQ(host.Prompts()[4].text, "--> 55-AA-03-05-10-E8\n\n<-- Keine Antwort vom Gerät!");
}

TEST_F(RequestRetryTest, DelayMsRunsOnTheClockAndTheAKeyCutsItShort) {
    uint32_t start = clock.TickCount();
    DelayMs(500);
    EXPECT_EQ(clock.TickCount() - start, 500u);
    host.SetKeyDown('A', true);
    DelayMs(5000);
    // Still 500: with the key already down, the second delay takes no time at all.
    EXPECT_EQ(clock.TickCount() - start, 500u);
}

}  // namespace
}  // namespace koprana

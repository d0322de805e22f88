// The AT dialogue with the PC's modem: the bytes of each command, which answers are tested,
// the waits on the program clock, the connect text of a dial and the retry prompts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModemFixture.h"

namespace koprana {
namespace {

// Both helpers pass no window and go through ModemCommand, which uses one string for input and
// output: the command text or number goes in, and the connect text comes back in its place.
class ModemCommandTest : public ModemTest {
protected:
    // The text is this helper's own copy, so anything ModemCommand writes into it is dropped. Use
    // Dial where the text that comes back matters.
    int Run(int type, std::string text = {}) { return ModemCommand(text, nullptr, type); }
    // Returns the string as ModemCommand leaves it: the modem's answer after a dial that got one,
    // or the number unchanged after a refused or unanswered one. The result code goes to r if the
    // caller passes it.
    std::string Dial(const std::string& number, int* r = nullptr) {
        std::string text = number;
        const int result = ModemCommand(text, nullptr, kModemDial);
        if (r) *r = result;
        return text;
    }
};

// One row per command type, used with a silent modem, so a row also fixes how the command fails.
struct CommandCase {
    int type;
    // Used by kModemRaw alone, whose text is the command itself; the other rows leave it empty.
    const char* text;
    const char* bytes;
    // True means that silence ends in one "Modem Error!" prompt and kModemNoAnswer; false means
    // that silence counts as success and returns 0.
    bool answerTested;
};

// The escape is the one row without CR and LF: its three plus signs go out bare.
const CommandCase kCommands[] = {
    {kModemAutoAnswer, "", "ats0=2\r\n", true},    {kModemIgnoreDtr, "", "at&d0\r\n", true},
    {kModemResultCodes, "", "atq0\r\n", true},     {kModemQuiet, "", "atq1\r\n", false},
    {kModemExtendedResults, "", "atx3\r\n", true}, {kModemStoreProfile, "", "at&w0\r\n", false},
    {kModemEchoOn, "", "ate1\r\n", false},         {kModemEscape, "", "+++", false},
    {kModemHangUp, "", "ath\r\n", true},           {kModemFactoryReset, "", "at&f\r\n", true},
    {kModemRaw, "atm1l2", "atm1l2\r\n", true},     {kModemBackOnline, "", "ato\r\n", true},
};

TEST_F(ModemCommandTest, EachCommandGoesOutWithItsLineEndAndOnlyAnsweredOnesAreWaitedFor) {
    // Without any answer each command runs through its whole wait, which makes the times below
    // exact enough to test.
    modem.silent = true;
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.bytes);
        // The port would otherwise stay open from one command to the next. Closing it makes this
        // command open a new line, so the baud rate checked below was set for this command.
        CloseModemPort();
        modem.ClearReceived();
        host.ClearPrompts();
        // The answer to a prompt must be queued before the call, as the prompt comes up inside it.
        // IDNO ends the command; IDYES would send it again.
        if (c.answerTested) host.Expect("Modem Error!", IDNO);
        const uint32_t start = clock.TickCount();
        const int r = Run(c.type, c.text);
        EXPECT_EQ(Written(), c.bytes);
        EXPECT_EQ(r, c.answerTested ? result::kModemNoAnswer : 0);
        EXPECT_EQ(host.Prompts().size(), c.answerTested ? 1u : 0u);
        // The escape keeps a second's silence before it; a hang-up waits longer.
        const uint32_t wait = c.type == kModemEscape ? 4000 : c.type == kModemHangUp ? 5000 : 3000;
        // The wait applies to the untested commands too: "ate1" returns 0, but after 3000 ms. The
        // upper bound leaves less than 20 ms for the steps of the clock, so a hang-up takes 5000
        // to 5019 ms.
        EXPECT_GE(clock.TickCount() - start, wait);
        EXPECT_LT(clock.TickCount() - start, wait + 20);
        EXPECT_EQ(lastLine->BaudRate(), 19200);
    }
    host.VerifyAllUsed();
}

TEST_F(ModemCommandTest, AnsweringModemAcknowledgesTheTestedCommands) {
    for (int type : {kModemAutoAnswer, kModemIgnoreDtr, kModemResultCodes, kModemExtendedResults,
                     kModemFactoryReset, kModemHangUp})
        EXPECT_EQ(Run(type), 0) << type;
    EXPECT_EQ(Run(kModemRaw, "ats0=0"), 0);
    EXPECT_EQ(opens, 1);  // the port stays open between commands
    EXPECT_EQ(openedNames, std::vector<std::string>{"COM2"});
    EXPECT_TRUE(host.Prompts().empty());
}

// Canned answers are stored under the command without its line end. The ten dots in the last case
// move the OK ten bytes further along than in the first.
TEST_F(ModemCommandTest, TheOkTestTakesEitherCaseButOnlyNearTheCommand) {
    struct Case {
        const char* answer;
        int result;
    } cases[] = {
        {"\r\nOK\r\n", 0},
        {"\r\nok\r\n", 0},
        {"\r\noK\r\n", 0},
        {"\r\nERROR\r\n", result::kModemNoAck},
        // "OK" beyond the command's length + 6 does not count.
        {"\r\n..........OK\r\n", result::kModemNoAck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        modem.canned["atx3"] = c.answer;
        host.ClearPrompts();
        if (c.result) host.Expect("Error!", IDNO);
        EXPECT_EQ(Run(kModemExtendedResults), c.result);
        if (c.result) {
            // An assertion that stops the test, because the next line reads the first prompt.
            ASSERT_EQ(host.Prompts().size(), 1u);
            EXPECT_EQ(host.Prompts()[0].text, "(246) Execution Error!\n\n Retry?");
        }
    }
    host.VerifyAllUsed();

    // The factory reset's answer is awaited but not tested.
    modem.canned["at&f"] = "\r\nERROR\r\n";
    host.ClearPrompts();
    // A wrong answer passes here, but no answer does not: with a silent modem the same command
    // gives kModemNoAnswer in the table test above.
    EXPECT_EQ(Run(kModemFactoryReset), 0);
    EXPECT_TRUE(host.Prompts().empty());
}

// The first prompt's IDYES sends the whole command again, the second's IDNO returns the last
// failure. Both sendings stay in the received bytes, so the command appears there twice.
TEST_F(ModemCommandTest, RetryRepeatsTheCommand) {
    modem.canned["atx3"] = "\r\nERROR\r\n";
    host.Expect("Error!", IDYES).Expect("Error!", IDNO);
    EXPECT_EQ(Run(kModemExtendedResults), result::kModemNoAck);
    EXPECT_EQ(Written(), "atx3\r\natx3\r\n");
    host.VerifyAllUsed();
}

TEST_F(ModemCommandTest, DialReturnsTheConnectTextWithAndWithoutEcho) {
    // Starts at a value other than 0, so that the 0 below must come from the dial.
    int r = -1;
    EXPECT_EQ(Dial("0123456", &r), "CONNECT 19200");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Written(), "atdt0123456\r\n");
    EXPECT_EQ(modem.Dialled(), "0123456");

    // After the connect the modem is in data mode and would take "ath" as data. The escape has to
    // come first to bring it back to command mode.
    EXPECT_EQ(Run(kModemEscape), 0);
    EXPECT_EQ(Run(kModemHangUp), 0);
    // Now the answer no longer starts with the dial command, and the connect text must still be
    // found.
    modem.echo = false;
    EXPECT_EQ(Dial("0123456", &r), "CONNECT 19200");
    // The hang-up took the carrier down, so this one belongs to the second dial.
    EXPECT_TRUE(modem.CarrierUp());
}

// A busy or lost call is no failure of the dialogue: the modem did answer, so its words come back
// as the text and no prompt is queued.
TEST_F(ModemCommandTest, DialAnswersOtherThanConnect) {
    struct Case {
        sim::ModemModel::DialOutcome outcome;
        const char* text;
    } cases[] = {
        {sim::ModemModel::DialOutcome::kBusy, "BUSY"},
        {sim::ModemModel::DialOutcome::kNoCarrier, "NO CARRIER"},
    };
    for (const Case& c : cases) {
        modem.dialOutcome = c.outcome;
        EXPECT_EQ(Dial("0815"), c.text);
    }
    // Without an echo and without a 'C' near its start, the first line of the answer.
    modem.echo = false;
    // Two empty lines come before the word; they are skipped and the line ends are left out of the
    // text.
    modem.canned["atdt1"] = "\r\n\r\nBUSY\r\n";
    EXPECT_EQ(Dial("1"), "BUSY");
    // A connect text longer than its buffer is cut to it.
    modem.echo = true;
    // The answer has 8 + 80 = 88 characters. It must stay longer than kConnectTextSize - 1 for the
    // cut to show, so a larger constant may need more nines.
    modem.canned["atdt2"] = "\r\nCONNECT " + std::string(80, '9') + "\r\n";
    EXPECT_EQ(Dial("2").size(), kConnectTextSize - 1);
}

// The three numbers give waits of 47, 56 and 61 seconds: 45 plus 1, 10 or 15 digits plus one for
// the CR.
TEST_F(ModemCommandTest, DialWaitGrowsWithTheNumber) {
    modem.dialOutcome = sim::ModemModel::DialOutcome::kSilent;
    for (const std::string number : {"1", "0123456789", "012345678901234"}) {
        SCOPED_TRACE(number);
        host.Expect("Modem Error!", IDNO);
        const uint32_t start = clock.TickCount();
        int r = 0;
        Dial(number, &r);
        EXPECT_EQ(r, result::kModemNoAnswer);
        // 45 s and a second for every digit and the CR.
        const uint32_t wait = 45000 + 1000 * static_cast<uint32_t>(number.size() + 1);
        EXPECT_GE(clock.TickCount() - start, wait);
        EXPECT_LT(clock.TickCount() - start, wait + 20);
    }
    host.VerifyAllUsed();
}

// Four digits allow a wait of 50 s. The upper bound therefore also shows that the dial returns
// soon after the connect text instead of using up its time.
TEST_F(ModemCommandTest, DialWaitsAgainWhileTheModemIsStillCalling) {
    modem.ringing = true;
    modem.dialDelayMs = 30000;
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(Dial("0123"), "CONNECT 19200");
    // Ringing at 15 s, read after its settling time, then the connect at 30 s and its own.
    EXPECT_GE(clock.TickCount() - start, 33000u);
    EXPECT_LT(clock.TickCount() - start, 33100u);
}

// The line end counts towards the limit: 167 characters go out as 169 bytes, while 168 would make
// 170 and are refused with kModemNoAck.
TEST_F(ModemCommandTest, CommandsThatDoNotFitAreRefusedUnsent) {
    modem.silent = true;
    struct Case {
        size_t length;
        int result;
    } cases[] = {
        {167, result::kModemNoAnswer}, {168, result::kModemNoAck}, {400, result::kModemNoAck}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CloseModemPort();
        modem.ClearReceived();
        host.ClearPrompts();
        // One that fits goes out whole and waits for its answer; one that does not fit
        // is refused at once, without a prompt.
        if (c.result == result::kModemNoAnswer) host.Expect("Modem Error!", IDNO);
        // The length includes the leading "at", hence the two characters less of filling.
        EXPECT_EQ(Run(kModemRaw, "at" + std::string(c.length - 2, 'z')), c.result);
        EXPECT_EQ(Written().size(), c.result == result::kModemNoAnswer ? c.length + 2 : 0u);
        host.VerifyAllUsed();
    }
    host.ClearPrompts();
    // With "atdt" and the line end this makes 176 bytes, over the 169 that still fit, so the
    // number comes back unchanged.
    const std::string longNumber(170, '5');
    EXPECT_EQ(Dial(longNumber), longNumber);
    EXPECT_TRUE(host.Prompts().empty());
}

// The fixture's opener returns null while refuseOpen is set, so no bytes can leave. The result is
// the same as for a modem that stays silent.
TEST_F(ModemCommandTest, APortThatCannotBeOpenedIsAModemThatDoesNotAnswer) {
    refuseOpen = true;
    host.Expect("Modem Error!", IDNO);
    EXPECT_EQ(Run(kModemResultCodes), result::kModemNoAnswer);
    EXPECT_EQ(ModemPortHandle, nullptr);
    // Not even the commands that expect no answer pass as sent.
    host.Expect("Modem Error!", IDNO);
    // On an open port this command returns 0 even when the modem is silent; without a port it must
    // fail.
    EXPECT_EQ(Run(kModemEchoOn), result::kModemNoAnswer);
    host.VerifyAllUsed();
}

TEST_F(ModemCommandTest, AnotherPortNameOpensThatPort) {
    EXPECT_EQ(Run(kModemResultCodes), 0);
    EXPECT_EQ(Run(kModemResultCodes), 0);
    // The port is not closed here: the command itself has to notice the new name and change lines.
    // Three commands thus make two opens.
    std::strcpy(ModemPortName, "COM5");
    EXPECT_EQ(Run(kModemResultCodes), 0);
    EXPECT_EQ(openedNames, (std::vector<std::string>{"COM2", "COM5"}));
}

TEST_F(ModemCommandTest, AChattyModemFillsTheAnswerOnlyAsFarAsItGoes) {
    modem.chatterBytes = 300;
    const std::string command = "atq0\r\n";
    // The eight bytes past the buffer size are a guard zone. The fill value is not zero, so an
    // untouched byte cannot pass for the end of the text.
    uint8_t answer[kModemBufferSize + 8];
    std::memset(answer, 0x5A, sizeof answer);
    // Called directly, since ModemCommand does not hand out the raw answer.
    EXPECT_EQ(ModemAtExchange("COM2", nullptr, reinterpret_cast<const uint8_t*>(command.data()),
                              command.size(), answer, true),
              0);
    // The length is limited to the buffer, so a missing end mark would give kModemBufferSize. One
    // less means a full buffer with its zero in the last byte.
    EXPECT_EQ(strnlen(reinterpret_cast<char*>(answer), kModemBufferSize), kModemBufferSize - 1);
    EXPECT_EQ(answer[kModemBufferSize], 0x5A);  // nothing written beyond the buffer
    EXPECT_EQ(ModemPortHandle->Queued(), 0);    // the rest was taken off the line
    modem.chatterBytes = 0;
    // Leftover chatter would be read as the start of this answer and could hide its OK.
    EXPECT_EQ(Run(kModemResultCodes), 0);
}

// The key counts as no answer: the prompt appears and the number stays in the text. Four digits
// would otherwise wait 50 s.
TEST_F(ModemCommandTest, HoldingQEndsTheWait) {
    modem.silent = true;
    host.SetKeyDown('Q', true);
    host.Expect("Modem Error!", IDNO);
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(Dial("0123"), "0123");
    EXPECT_LT(clock.TickCount() - start, 100u);
    // Paint messages are handled even in so short a wait, which keeps the window drawn during a
    // long one.
    EXPECT_GT(host.PaintPumps(), 0);
    host.VerifyAllUsed();
}

TEST_F(ModemCommandTest, TraceShowsTheDialogueInTheRingsOnly) {
    TraceMode = 1;
    EXPECT_EQ(Run(kModemResultCodes), 0);
    Dial("01234567890123");
    ASSERT_EQ(SentTraceLines.size(), 2u);
    // CR and LF each show as a blank, so the line keeps the length of the command.
    EXPECT_EQ(SentTraceLines[0], "atq0  ");
    EXPECT_EQ(ReplyTraceLines[0], "atq0   OK  ");
    EXPECT_EQ(SentTraceLines[1], "atdt01234567890123  ");
    // Echo and connect text alone make 18 + 13 characters, so the reply line is cut at 25.
    EXPECT_EQ(ReplyTraceLines[1].size(), 25u);
    EXPECT_FALSE(std::filesystem::exists(TracePath()));
}

TEST_F(ModemCommandTest, TelegramsGoOverTheModemLineOnceConnected) {
    AddUnit(0, 4);
    PlaceCard(0, 2, 96);
    EXPECT_EQ(Dial("4711"), "CONNECT 19200");
    // Sends the following requests over the dialled line. The modem's own count below proves the
    // way taken, the head-end's that the telegram was passed on.
    ModemOnline = 1;
    uint8_t record[CardRecord::kSize] = {};
    EXPECT_EQ(Request(0, 0x00, 2, record), 0);
    EXPECT_EQ(modem.Telegrams(), 1);
    EXPECT_EQ(headEnd.Received().size(), 1u);

    // The escape right after data still brings the modem back to command mode.
    EXPECT_EQ(Run(kModemEscape), 0);
    EXPECT_FALSE(modem.DataMode());
    EXPECT_EQ(Run(kModemHangUp), 0);
    EXPECT_FALSE(modem.CarrierUp());
    ModemOnline = 0;
}

TEST_F(ModemCommandTest, ADroppedLineGivesTheNoReplyPrompt) {
    AddUnit(0, 4);
    PlaceCard(0, 2, 96);
    // The first request still gets through and is answered; the line is gone for the second.
    modem.dropAfterTelegrams = 1;
    Dial("4711");
    ModemOnline = 1;
    EXPECT_EQ(Request(0, 0x00, 2), 0);
    // Queued after the first request, so a prompt from that one would not be covered.
    host.Expect("does not reply", IDNO);
    EXPECT_EQ(Request(0, 0x00, 2), result::kNoAnswer);
    EXPECT_FALSE(modem.CarrierUp());
    host.VerifyAllUsed();
    ModemOnline = 0;
}

}  // namespace
}  // namespace koprana

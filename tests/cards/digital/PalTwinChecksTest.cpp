/*
 * Runs one table of card types, software versions, flags, base units and simulated answers through
 * the CI-Expansion query and the transport option check. Each row sets up the record, the unit and
 * the card, calls the query and then the check, and compares return values, prompts and the number
 * of E7 telegrams. The telegrams are cleared between the two calls, because the check sends a
 * query of its own.
 */
#include <gtest/gtest.h>

#include "cards/common/CardDialogFixture.h"
#include "cards/digital/PalTwinChecks.h"

namespace koprana {
namespace {

class PalTwinChecksTest : public CardDialogTest {
protected:
    // PlacementUnlock is a global, so the value of the last row must not reach other tests.
    ~PalTwinChecksTest() override { PlacementUnlock = 0; }
};

// What the simulated card answers; Failed makes it reject sub-command 0x28.
enum class Ci { Fitted, NotFitted, Failed };

TEST_F(PalTwinChecksTest, TransportOptionAndCiExpansionByTypeVersionFlagUnitAndAnswer) {
    struct Case {
        const char* what;
        uint8_t type, software;
        bool usesA;
        uint8_t unitKind;
        bool unlock;
        Ci ci;
        bool asked;
        // The query gives 1 for fitted, 255 for not fitted or not asked, and 0 after a failed
        // request. The check gives 0 to go on and 2 to stop.
        int query, check;
        const char* message;
    } const cases[] = {
        {"old software with the flag", 209, 0x13, true, 2, false, Ci::Fitted, false, 255, 2,
         "supported first from version xx.14"},
        {"old software without the flag", 209, 0x13, false, 2, false, Ci::Fitted, false, 255, 0,
         nullptr},
        {"228 is always asked", 228, 0x13, true, 2, false, Ci::Fitted, true, 1, 0, nullptr},
        {"230 is always asked", 230, 0x10, false, 2, false, Ci::NotFitted, true, 255, 0, nullptr},
        {"flag without CI", 209, 0x14, true, 2, false, Ci::NotFitted, true, 255, 2,
         "only with the CI-Expansion possible"},
        {"flag with CI", 209, 0x14, true, 2, false, Ci::Fitted, true, 1, 0, nullptr},
        {"CI in an R-3 TWIN", 209, 0x14, false, 0, false, Ci::Fitted, true, 1, 2,
         "not allowed in the base unit R-3 TWIN"},
        {"CI in an R-3 TWIN with /V", 209, 0x14, false, 0, true, Ci::Fitted, true, 1, 0, nullptr},
        {"no CI in an R-3 TWIN", 212, 0x20, false, 0, false, Ci::NotFitted, true, 255, 0, nullptr},
        {"failed query with the flag", 209, 0x14, true, 2, false, Ci::Failed, true, 0, 2, nullptr},
        {"failed query without the flag", 209, 0x14, false, 2, false, Ci::Failed, true, 0, 2,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Place(c.type);
        Project().unitInfo[0].cards[kSlot].SoftwareVersion() = c.software;
        Unit(0).UnitType() = c.unitKind;
        PlacementUnlock = c.unlock ? 1 : 0;
        // Bit 5 of +835 is the flag that the check tests against software version and CI.
        Rec().U8(835) = c.usesA ? 0x20 : 0x00;
        card.subCommands.ciExpansion = c.ci == Ci::Fitted;
        if (c.ci == Ci::Failed) card.subCommands.unsupported.insert(0x28);

        headEnd.ClearReceived();
        if (c.ci == Ci::Failed) host.Expect("Communication error! (0x02)", IDNO);
        EXPECT_EQ(c.query, QueryCiExpansion(0, nullptr, kSlot));
        host.VerifyAllUsed();
        // A refused query is tried again by the request (busy cards) before its prompt.
        const size_t sends = c.ci == Ci::Failed ? 5u : 1u;
        EXPECT_EQ(c.asked ? sends : 0u, Sent(0xE7).size());
        if (c.asked) {
            EXPECT_EQ(0x28, Sent(0xE7)[0][8]);
        }

        headEnd.ClearReceived();
        // The communication error is the only prompt of a failed check; it returns 2 whether or
        // not the flag is set.
        if (c.ci == Ci::Failed && c.asked) host.Expect("Communication error! (0x02)", IDNO);
        if (c.message) host.Expect(c.message, IDOK);
        EXPECT_EQ(c.check, CheckChannelATransportOption(0, nullptr, kSlot));
        host.VerifyAllUsed();
        if (c.message) {
            EXPECT_EQ("Information!", host.Prompts().back().caption);
        }
        // Below 0x14, types under 228 with the flag are refused on the version alone, before any
        // query is sent.
        const bool stopsFirst = c.software < 0x14 && c.usesA && c.type < 228;
        EXPECT_EQ(c.asked && !stopsFirst ? sends : 0u, Sent(0xE7).size());
        card.subCommands.unsupported.clear();
    }
}

}  // namespace
}  // namespace koprana

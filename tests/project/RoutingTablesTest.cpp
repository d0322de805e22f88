/*
 * Checks the routing tables kept inside one card data area: where they lie, how storing a typed
 * list treats entries made by online routing, which services and PIDs an output passes, and which
 * ports the mode bytes leave in existence. Objects such as the one from ServiceFilterOf(d, o, i)
 * are views that read and write the bytes of d, so a view taken before a store shows the result
 * after it. In these calls o is the output and i the input, both 0 to 3 for A to D. Steps within a
 * test build on what earlier steps stored.
 */
#include "project/RoutingTables.h"

#include <gtest/gtest.h>

#include <vector>

#include "project/ProjectFixture.h"

namespace koprana {
namespace {

// Gives the tests card 0 of unit 0 as their area, plus helpers to add an online entry and to list
// service IDs.
class RoutingTablesTest : public ProjectTest {
protected:
    // Bound when the fixture object is built, before SetUp runs. It stays usable because the
    // project reset clears the area in place.
    CardDataArea& d = CardData(0, 0);

    // An entry as online routing makes it: a non-zero component byte.
    void AddOnlineEntry(int o, int i, uint16_t sid) {
        // The new entry goes into the first free slot, whose index is the current count, and the
        // count is raised last. The helper does not check for a full table, so callers must stay
        // below its 128 entries.
        ServiceFilterTable t = ServiceFilterOf(d, o, i);
        const int k = t.Count();
        t.SetServiceId(k, sid);
        // StoreOfflineServiceList tells the two kinds of entry apart by this byte: typed entries
        // carry 0 here, online entries something else.
        t.ComponentByte(k) = 0x81;
        t.SetItemStreamType(k, 0, 2);
        t.Count() = static_cast<uint8_t>(k + 1);
    }
    std::vector<uint16_t> Services(int o, int i) {
        ServiceFilterTable t = ServiceFilterOf(d, o, i);
        std::vector<uint16_t> ids;
        for (int k = 0; k < t.Count(); ++k) ids.push_back(t.ServiceId(k));
        return ids;
    }
};

// The tables are packed without gaps. Four service filters of 16904 bytes make 67616 per output,
// and four outputs behind offset 504 end at 504 + 270464 = 270968, where the PID filters start.
// Those take 512 bytes per input and 2048 per output.
TEST_F(RoutingTablesTest, TablesLieWhereTheConfigurationTablesCarryThem) {
    EXPECT_EQ(RoutingLayout::ServiceFilter(1, 2), 504u + 67616u + 2u * 16904u);
    EXPECT_EQ(RoutingLayout::PidFilter(3, 1), 270968u + 3u * 2048u + 512u);
    EXPECT_EQ(RoutingLayout::Si(2), 328u + 88u);
    EXPECT_EQ(RoutingLayout::Rates(3), 232u + 72u);
    // Little-endian words in the area.
    ServiceFilterOf(d, 0, 0).SetServiceId(0, 0x1234);
    // The first service ID follows eight header bytes of the table at 504, low byte first.
    EXPECT_EQ(d.U8(504 + 8), 0x34);
    EXPECT_EQ(d.U8(504 + 9), 0x12);
}

// The service and PID filters of one output and input have separate mode fields that must agree,
// so the mode is changed through one function for both.
TEST_F(RoutingTablesTest, FilterModeChangesBothTables) {
    SetFilterMode(d, 1, 2, true);
    EXPECT_EQ(ServiceFilterOf(d, 1, 2).Mode(), 1);
    EXPECT_EQ(PidFilterOf(d, 1, 2).Mode(), 1);
    SetFilterMode(d, 1, 2, false);
    EXPECT_EQ(ServiceFilterOf(d, 1, 2).Mode(), 0);
    EXPECT_EQ(PidFilterOf(d, 1, 2).Mode(), 0);
}

TEST_F(RoutingTablesTest, OfflineStoreKeepsOnlineEntriesOnlyWhileTheModeStays) {
    // The input's transport stream ID and, one word later, its original network ID. Storing a
    // typed list copies both into the filter's header, as checked below.
    d.SetU16(RoutingLayout::InputStreamId(1), 0x0401);
    d.SetU16(RoutingLayout::InputStreamId(1) + 2, 0x0085);
    AddOnlineEntry(0, 1, 0x10);
    AddOnlineEntry(0, 1, 0x20);
    const std::vector<uint16_t> typed{0x30, 0x20};
    EXPECT_EQ(StoreOfflineServiceList(d, 0, 1, false, typed), 0);
    // The online 0x20 was typed again and is dropped; 0x10 is kept whole behind the typed.
    EXPECT_EQ(Services(0, 1), (std::vector<uint16_t>{0x30, 0x20, 0x10}));
    ServiceFilterTable t = ServiceFilterOf(d, 0, 1);
    // Slot 1 is the typed 0x20, so its component byte is 0 although the online entry with that ID
    // had 0x81.
    EXPECT_EQ(t.ComponentByte(1), 0);
    EXPECT_EQ(t.ComponentByte(2), 0x81);
    EXPECT_EQ(t.ItemStreamType(2, 0), 2);
    EXPECT_EQ(t.TransportStreamId(), 0x0401);
    EXPECT_EQ(t.OriginalNetworkId(), 0x0085);

    // A mode change discards the online entries.
    StoreOfflineServiceList(d, 0, 1, true, typed);
    EXPECT_EQ(Services(0, 1), (std::vector<uint16_t>{0x30, 0x20}));
    // The new mode reaches the PID filter too, although only a service list was stored.
    EXPECT_EQ(PidFilterOf(d, 0, 1).Mode() & 1, 1);

    // The placeholder empties the list.
    StoreOfflineServiceList(d, 0, 1, true, {});
    // The mode did not change this time, but the list held typed entries alone, so there was
    // nothing to keep.
    EXPECT_EQ(t.Count(), 0);
}

// The page lists no online entries: with none typed it shows its placeholder, and leaving it
// must not drop what online routing passes there.
TEST_F(RoutingTablesTest, PlaceholderKeepsOnlineEntriesWhileTheModeStays) {
    d.SetU16(RoutingLayout::InputStreamId(1), 0x0401);
    AddOnlineEntry(0, 1, 0x10);
    ServiceFilterTable t = ServiceFilterOf(d, 0, 1);
    // Deliberately different from the input's 0x0401: finding 0x0777 afterwards shows that an
    // empty store with an unchanged mode leaves the header alone as well.
    t.SetTransportStreamId(0x0777);
    EXPECT_EQ(StoreOfflineServiceList(d, 0, 1, false, {}), 0);
    EXPECT_EQ(Services(0, 1), (std::vector<uint16_t>{0x10}));
    EXPECT_EQ(t.ComponentByte(0), 0x81);
    EXPECT_EQ(t.TransportStreamId(), 0x0777);

    // The same empty list with the other mode does drop the online entry.
    StoreOfflineServiceList(d, 0, 1, true, {});
    EXPECT_EQ(t.Count(), 0);
}

TEST_F(RoutingTablesTest, OfflineStoreNeverGrowsPastTheTable) {
    for (int k = 0; k < 10; ++k) AddOnlineEntry(2, 3, static_cast<uint16_t>(0x1000 + k));
    std::vector<uint16_t> typed;
    for (int k = 0; k < 125; ++k) typed.push_back(static_cast<uint16_t>(k + 1));
    // Entry 128 would overwrite the next table (the PID filters behind the last one).
    const uint8_t guard = d.U8(RoutingLayout::ServiceFilter(2, 3) + ServiceFilterTable::kSize);
    // 125 typed and 10 online entries make 135 for 128 slots. The typed ones go in first, three
    // online ones fill slots 125 to 127, and the return value is the 7 that found no room. The
    // last slot therefore holds 0x1002.
    EXPECT_EQ(StoreOfflineServiceList(d, 2, 3, false, typed), 7);
    EXPECT_EQ(ServiceFilterOf(d, 2, 3).Count(), 128);
    EXPECT_EQ(Services(2, 3)[127], 0x1002);
    EXPECT_EQ(d.U8(RoutingLayout::ServiceFilter(2, 3) + ServiceFilterTable::kSize), guard);
}

TEST_F(RoutingTablesTest, SecondaryPidsKeepTheCardsWordsWithTheirPid) {
    const SecondaryPidTable t = SecondaryPidOf(d, 2);
    // Each output has one such table of 104 bytes.
    EXPECT_EQ(t.Data(), d.bytes + 479508 + 2 * 104);
    // A word in front of the entries that storing a list must not change.
    PutU16(t.Data(), 0x5555);
    t.SetCount(3);
    // Each row is one entry: the PID, then two words belonging to the card that the typed list
    // does not contain.
    const uint16_t old[][3] = {
        {0x8100, 0x1111, 0x1112}, {0x0200, 0x2221, 0x2222}, {0x0300, 0x3331, 0x3332}};
    for (int k = 0; k < 3; ++k)
        for (int w = 0; w < 3; ++w) PutU16(t.Entry(k) + 2 * w, old[k][w]);

    // 0x0300 moves to slot 0 with its words; 0x0400 is new and takes slot 1's words.
    StoreSecondaryPidList(d, 2, std::vector<uint16_t>{0x0300, 0x0400});
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(GetU16(t.Data()), 0x5555);
    const uint16_t stored[][3] = {{0x0300, 0x3331, 0x3332}, {0x0400, 0x2221, 0x2222}};
    for (int k = 0; k < 2; ++k)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(GetU16(t.Entry(k) + 2 * w), stored[k][w]);
    // Lowering the count does not wipe the slot that falls behind it.
    EXPECT_EQ(GetU16(t.Entry(2)), 0x0300) << "bytes behind the count stay";

    // The PID's marks are not part of it: 0x8100 typed as 0100 keeps its words.
    t.SetCount(1);
    // Slot 0 still carries 0x3331 and 0x3332 from the store above.
    t.SetPid(0, 0x8100);
    StoreSecondaryPidList(d, 2, std::vector<uint16_t>{0x0100});
    EXPECT_EQ(t.Pid(0), 0x0100);
    EXPECT_EQ(GetU16(t.Entry(0) + 2), 0x3331);
    StoreSecondaryPidList(d, 2, {});
    EXPECT_EQ(t.Count(), 0);
}

TEST_F(RoutingTablesTest, ClearingAnInputAndEmptyingInactiveInputs) {
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 4; ++i) {
            // All sixteen pairs of output and input get the drop mode and one entry per list, so
            // whatever is empty later was emptied by the calls under test.
            SetFilterMode(d, o, i, true);
            StoreOfflineServiceList(d, o, i, true, std::vector<uint16_t>{1});
            StorePidList(d, o, i, std::vector<uint16_t>{0x100});
            StoreServiceRemapList(d, o, i, std::vector<RemapPair>{{1, 2}});
            StorePidRemapList(d, o, i, std::vector<RemapPair>{{0x100, 0x200}});
            CaIdSelectionOf(d, o, i).Count() = 1;
        }
    // The CA ID selection is left out on purpose, since clearing an input keeps it; it is checked
    // separately.
    auto empty = [&](int o, int i) {
        return ServiceFilterOf(d, o, i).Mode() == 0 && ServiceFilterOf(d, o, i).Count() == 0 &&
               PidFilterOf(d, o, i).Mode() == 0 && PidFilterOf(d, o, i).Count() == 0 &&
               ServiceRemapOf(d, o, i).Count() == 0 && PidRemapOf(d, o, i).Count() == 0;
    };
    // Takes no output number: the input is cleared for all four outputs, and the neighbouring
    // input shows that nothing else is hit.
    ClearInput(d, 2);
    for (int o = 0; o < 4; ++o) {
        EXPECT_TRUE(empty(o, 2));
        EXPECT_FALSE(empty(o, 1));
        EXPECT_EQ(CaIdSelectionOf(d, o, 2).Count(), 1);
    }
    d.SetInputFlags(0, 1);
    // A non-zero flag word is not enough to make an input active, because only bit 0 decides that.
    d.SetInputFlags(1, 0x0100);  // bit 0 clear: inactive
    d.SetInputFlags(3, 1);
    // Works on output D alone, so output C keeps its entries for input B although that input is
    // inactive. Input C was emptied earlier and proves nothing here, so it is not checked.
    EmptyInactiveInputs(d, 3);
    EXPECT_FALSE(empty(3, 0));
    EXPECT_TRUE(empty(3, 1));
    EXPECT_FALSE(empty(3, 3));
    EXPECT_FALSE(empty(2, 1));
}

TEST_F(RoutingTablesTest, CatSourceCopiesTheCaTables) {
    CaIdSelection c = CaIdSelectionOf(d, 1, 2);
    c.Count() = 2;
    c.SetId(0, 0x0500);
    c.SetId(1, 0x1702);
    OperatorIdListOf(d, 1, 2).Set(0, 0x0500, 0x0042);
    OperatorIdListOf(d, 1, 2).Count() = 1;
    // The source counts inputs from one, so 3 means index 2, the input whose CA tables were just
    // filled. They are copied to the output's other three inputs, and the source is stored with
    // bit 3 set: 3 | 8 = 0x0B.
    StoreCatSource(d, 1, 3);
    EXPECT_EQ(SiConfigurationOf(d, 1).Word(SiConfiguration::kCatSource), 0x0B);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(CaIdSelectionOf(d, 1, i).Count(), 2);
        EXPECT_EQ(CaIdSelectionOf(d, 1, i).Id(1), 0x1702);
        EXPECT_EQ(OperatorIdListOf(d, 1, i).To(0), 0x0042);
    }
    EXPECT_EQ(CaIdSelectionOf(d, 0, 0).Count(), 0);  // other outputs untouched
    // Bits 0 to 2 of 0x08 name no input, so plain 0 is stored and bit 3 is not kept.
    StoreCatSource(d, 1, 0x08);
    EXPECT_EQ(SiConfigurationOf(d, 1).Word(SiConfiguration::kCatSource), 0);
}

TEST_F(RoutingTablesTest, PassedSetAndConflicts) {
    // Input A passes service 5; input B remaps 7 to 5: a conflict.
    StoreOfflineServiceList(d, 0, 0, false, std::vector<uint16_t>{5});
    // Input B's own filter does not list 7, yet the remap target 5 counts as passed.
    StoreServiceRemapList(d, 0, 1, std::vector<RemapPair>{{7, 5}});
    EXPECT_EQ(PassedSetOf(d, 0).services, (std::vector<uint16_t>{5, 5}));
    EXPECT_TRUE(HasRoutingConflict(d, 0));

    // A service remapped away on its own input is not counted under its old ID.
    StoreServiceRemapList(d, 0, 1, {});
    StoreOfflineServiceList(d, 0, 1, false, std::vector<uint16_t>{9});
    StoreServiceRemapList(d, 0, 1, std::vector<RemapPair>{{9, 5}});
    StoreServiceRemapList(d, 0, 0, std::vector<RemapPair>{{5, 6}});
    // Input A turns 5 into 6 and input B turns 9 into 5, so each ID leaves the output once. The
    // result is in input order, not sorted.
    EXPECT_EQ(PassedSetOf(d, 0).services, (std::vector<uint16_t>{6, 5}));
    EXPECT_FALSE(HasRoutingConflict(d, 0));

    // PIDs compare without bit 15; the null PID may come from several inputs.
    StorePidList(d, 0, 0, std::vector<uint16_t>{0x1FFF, 0x0100});
    StorePidList(d, 0, 2, std::vector<uint16_t>{0x9FFF});
    EXPECT_FALSE(HasRoutingConflict(d, 0));
    // Without bit 15 this is 0x0100, which input A already passes.
    StorePidList(d, 0, 3, std::vector<uint16_t>{0x8100});
    EXPECT_TRUE(HasRoutingConflict(d, 0));
    // A drop filter's entries are not passed values.
    SetFilterMode(d, 0, 3, true);
    // Input D still lists the PID, but in drop mode the list names what is held back.
    EXPECT_FALSE(HasRoutingConflict(d, 0));
    // Nor is a PID remapped away on its input, compared without bit 15 as well.
    SetFilterMode(d, 0, 3, false);
    // The pair says 0x0100 while the list holds 0x8100; they match once bit 15 is ignored, and
    // 0x0200 is passed by no other input.
    StorePidRemapList(d, 0, 3, std::vector<RemapPair>{{0x0100, 0x0200}});
    EXPECT_FALSE(HasRoutingConflict(d, 0));
    StorePidRemapList(d, 0, 3, {});

    // An output C or D bypassing an input (1-4 in bits 0-2) has no passed set.
    for (int o : {2, 3}) {
        // The same ID twice on one input is already a conflict, so any result without one comes
        // from the bypass.
        StoreOfflineServiceList(d, o, 0, false, std::vector<uint16_t>{1, 1});
        // 0x0C has 4 in its low three bits and counts as a bypass. 0, 5 and 7 name no input, so
        // for them the conflict has to be reported.
        for (uint8_t bypass : {0x00, 0x01, 0x04, 0x05, 0x07, 0x0C}) {
            SCOPED_TRACE(bypass);
            d.U8(RoutingLayout::Bypass(o)) = bypass;
            const int input = bypass & 7;
            EXPECT_EQ(HasRoutingConflict(d, o), input < 1 || input > 4);
        }
    }
}

// An ECM is held back only while the output processes the CAT and the input's CA selection
// neither passes every CA system nor lists this one.
TEST_F(RoutingTablesTest, EcmsAreHeldBackForCaSystemsTheSelectionLeavesOut) {
    // The CA system asked for is 0x0500. SI flag 0x08 stands for CAT processing, and selection
    // flag 1 passes every system. An empty ID list with neither exception blocks, while 0x44 lacks
    // bit 0x08 and so lets the ECM through although 0x0500 is not listed.
    struct Case {
        uint16_t siFlags;
        uint8_t selectionFlags;
        std::vector<uint16_t> ids;
        bool blocked;
    } const cases[] = {
        {0x08, 0, {0x0100, 0x0500}, false}, {0x08, 0, {0x0100}, true},
        {0x08, 1, {0x0100}, false},         {0x08, 0, {}, true},
        {0x44, 0, {0x0100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.siFlags << " " << int{c.selectionFlags});
        SiConfigurationOf(d, 1).SetWord(SiConfiguration::kFlags, c.siFlags);
        CaIdSelection ca = CaIdSelectionOf(d, 1, 2);
        ca.Flags() = c.selectionFlags;
        ca.Count() = static_cast<uint8_t>(c.ids.size());
        for (size_t k = 0; k < c.ids.size(); ++k) ca.SetId(static_cast<int>(k), c.ids[k]);
        EXPECT_EQ(CaSelectionBlocksEcm(d, 1, 2, 0x0500), c.blocked);
    }
}

TEST_F(RoutingTablesTest, AsiPortsFollowTheGlobalProcessingAndTheAsiMode) {
    // Only bit 0 of each byte counts.
    struct Case {
        // While global processing is off, all three ports exist whatever the ASI mode. Once it is
        // on, output D is gone, and the ASI mode chooses between output C and input D. 0xFE and
        // 0x02 count as off because bit 0 is clear.
        uint8_t global, asi;
        bool outputC, outputD, inputD;
    } cases[] = {{0x00, 0x00, true, true, true},   {0x00, 0x01, true, true, true},
                 {0x01, 0x00, true, false, false}, {0x01, 0x01, false, false, true},
                 {0xFE, 0xFF, true, true, true},   {0x03, 0x02, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.global) << "/" << int(c.asi));
        d.U8(RoutingLayout::kGlobalSiProcessing) = c.global;
        d.U8(RoutingLayout::kAsiPortMode) = c.asi;
        EXPECT_EQ(OutputCExists(d), c.outputC);
        EXPECT_EQ(OutputDExists(d), c.outputD);
        EXPECT_EQ(InputDExists(d), c.inputD);
    }
    for (uint8_t stored : {0x00, 0x01, 0x04, 0x05, 0x07, 0x0B}) {
        d.U8(RoutingLayout::Bypass(3)) = stored;
        const int source = stored & 7;
        // The low three bits give the source, so 0x0B means input 3, while 5 and 7 lie beyond the
        // four inputs and read as 0, no bypass.
        EXPECT_EQ(BypassSource(d, 3), source <= 4 ? source : 0) << int(stored);
    }
}

TEST_F(RoutingTablesTest, NitSettingsComeFromOutputA) {
    // The const applies to the view, not to the bytes behind it, so the setters still write into
    // the area.
    const SiConfiguration a = SiConfigurationOf(d, 0);
    a.SetWord(SiConfiguration::kNitSource, 16);
    a.SetWord(SiConfiguration::kNitPid, 0x0020);
    a.SetWord(SiConfiguration::kFlags, 0x0045);
    // Bit 1 is set here and clear in output A, which makes the merge visible. The copied result
    // 0x0047 has 0x40 and 0x04 from output A's 0x0045 and keeps bit 1 from the output's own
    // 0x0003.
    for (int o = 1; o < 4; ++o) SiConfigurationOf(d, o).SetWord(SiConfiguration::kFlags, 0x0003);

    struct Case {
        uint8_t global, asi;
        bool c, d;
    } cases[] = {{0, 0, true, true}, {1, 0, true, false}, {1, 1, false, false}, {0, 1, true, true}};
    for (const Case& cs : cases) {
        // Without this, a PID copied in an earlier round would look like a copy made in this one.
        // The flags need no such reset, as copying them again gives the same 0x0047.
        for (int o = 1; o < 4; ++o) SiConfigurationOf(d, o).SetWord(SiConfiguration::kNitPid, 0);
        d.U8(RoutingLayout::kGlobalSiProcessing) = cs.global;
        d.U8(RoutingLayout::kAsiPortMode) = cs.asi;
        CopyOutputANitSettings(d);
        EXPECT_EQ(SiConfigurationOf(d, 1).Word(SiConfiguration::kNitPid), 0x20);
        EXPECT_EQ(SiConfigurationOf(d, 1).Word(SiConfiguration::kFlags), 0x0047);
        // Outputs C and D receive the settings only while they exist under the current mode bytes;
        // otherwise their PID stays at 0.
        EXPECT_EQ(SiConfigurationOf(d, 2).Word(SiConfiguration::kNitPid) == 0x20, cs.c);
        EXPECT_EQ(SiConfigurationOf(d, 3).Word(SiConfiguration::kNitPid) == 0x20, cs.d);
    }
}

}  // namespace
}  // namespace koprana

/*
 * Runs PowerSupplyConfig against a simulated head-end, writing a unit's settings with 0x51 and
 * reading them with 0x50. The writing tests compare the telegrams sent and the two bytes of the
 * settings word with the unit's type, firmware, power byte and switch byte. The reading test goes
 * the other way, from the device's answer to the project's record. Unit(n) is that record and
 * AddUnit returns the simulated device, so a case often sets up both. The head-end collects
 * telegrams until it is cleared or replaced, which cases must do before they look at them.
 */
#include <gtest/gtest.h>

#include "comm/CommFixture.h"
#include "comm/UnitServices.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

// Telegrams are compared as lists of pairs, so a missing, extra or misplaced one fails the test.
class PowerSupplyConfigTest : public CommTest {
protected:
    // The commands and their first payload byte (the input index of 0x50-0x53) sent.
    std::vector<std::pair<int, int>> Sent() const {
        std::vector<std::pair<int, int>> sent;
        // Byte 4 is the command, and the payload runs from byte 6 up to the closing byte. A
        // telegram of seven bytes has no payload, as its byte 6 is the closing one, and gets -1.
        for (const auto& t : headEnd.Received()) sent.emplace_back(t[4], t.size() > 7 ? t[6] : -1);
        return sent;
    }
    // Inputs(0x51, 2) gives {0x51, 0}, {0x51, 1}: one telegram per input, in rising order.
    static std::vector<std::pair<int, int>> Inputs(int command, int count) {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < count; ++i) v.emplace_back(command, i);
        return v;
    }
};

TEST_F(PowerSupplyConfigTest, WritingSendsTheTelegramsOfTheUnitType) {
    struct Case {
        const char* name;
        uint8_t unitType;
        uint8_t firmware1;
        // The number of 0x51 telegrams, one per input.
        int inputs;
        // Whether a 0x53 telegram and the 0xF1 settings word follow the inputs, in this order.
        bool unitName, settingsWord;
    };
    // The last four rows fix both ends of a range: unit type 1 gets the 0x53 telegram with
    // firmware byte 1 from 50 to 142, not with 49 or 143. Type 3 gets it even with 0x20, which is
    // 32.
    const Case cases[] = {
        {"M24", 1, 0x40, 16, true, true},
        {"R-6", 2, 0x20, 16, false, true},
        {"N8, whatever its firmware", 3, 0x20, 2, true, false},
        {"M24, firmware byte 1 = 49", 1, 49, 16, false, true},
        {"M24, firmware byte 1 = 50", 1, 50, 16, true, true},
        {"M24, firmware byte 1 = 142", 1, 142, 16, true, true},
        {"M24, firmware byte 1 = 143", 1, 143, 16, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new head-end drops the units and telegrams of the previous case, so it must come
        // before AddUnit.
        headEnd = sim::HeadEnd();
        sim::BaseUnit& unit = AddUnit(0, 7, c.unitType);
        unit.info = {0x30, c.firmware1};
        // For the first row the list grows to 1 + 16 + 1 + 1 = 19 telegrams, for the N8 to 1 + 2 +
        // 1 = 4.
        std::vector<std::pair<int, int>> expected{{0x42, -1}};
        for (auto p : Inputs(0x51, c.inputs)) expected.push_back(p);
        if (c.unitName) expected.emplace_back(0x53, 1);
        if (c.settingsWord) expected.emplace_back(0xF1, 0x28);
        EXPECT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 1), 1);
        EXPECT_EQ(Sent(), expected);
        for (const auto& t : headEnd.Received()) EXPECT_EQ(t[3], 7);
        // The project now holds the firmware byte set in the simulated unit.
        EXPECT_EQ(Project().unitInfo[0].info[1], c.firmware1);
    }
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(PowerSupplyConfigTest, NothingGoesOutUnlessForcedOrPending) {
    AddUnit(0, 7, 1);
    AddUnit(1, 8, 1);
    // These types send nothing although the call is forced and the unit is marked, and that still
    // counts as success.
    for (uint8_t type : {0, 4, 16}) {
        Unit(0).UnitType() = type;
        MarkUnitSettingsPending(0);
        EXPECT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 1), 1) << int(type);
    }
    EXPECT_TRUE(headEnd.Received().empty());

    Unit(0).UnitType() = 1;
    // The loop marked unit 0, so its mark must go before the unforced call can show that unit 1's
    // mark has no effect on it.
    ClearUnitSettingsPending(0);
    MarkUnitSettingsPending(1);
    EXPECT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 0), 1);
    EXPECT_TRUE(headEnd.Received().empty()) << "only another unit is pending";

    MarkUnitSettingsPending(0);
    EXPECT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 0), 1);
    EXPECT_FALSE(headEnd.Received().empty());
    EXPECT_FALSE(UnitSettingsPendingFor(0));
    EXPECT_TRUE(UnitSettingsPendingFor(1));

    // A failure keeps the mark for the next try.
    MarkUnitSettingsPending(0);
    headEnd.ClearReceived();
    ProbeMode = 1;
    headEnd.Inject(sim::Fault::NoAnswer(3));
    // 0 means failure. Having nothing to send gives 1, as above.
    EXPECT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 0), 0);
    EXPECT_TRUE(UnitSettingsPendingFor(0));
    EXPECT_EQ(headEnd.Received().size(), 3u) << "stopped at the failing request";
}

TEST_F(PowerSupplyConfigTest, SettingsWordFromTheRecord) {
    struct Case {
        uint8_t power, switchByte;
        uint8_t byte0, byte1;
    };
    // Without any bits set the word is 0x28, 0x15. Switch bit 0 adds 0x10 to the first byte and
    // bit 1 takes 0x20 away, so 0x03 gives 0x18. Power bits 0x10, 0x20 and 0x40 add 0x02, 0x08 and
    // 0x20 to the second, so 0x70 gives 0x3F.
    const Case cases[] = {
        {0x00, 0x00, 0x28, 0x15},  // switch installed, standard mode, nothing powered
        {0x00, 0x01, 0x38, 0x15},  // extended mode
        {0x00, 0x02, 0x08, 0x15},  // no switch
        {0x00, 0x03, 0x18, 0x15},
        {0x10, 0x00, 0x28, 0x17},  // LNC inputs powered
        {0x20, 0x00, 0x28, 0x1D},  // RF output powered
        {0x40, 0x00, 0x28, 0x35},  // fan constant
        {0x70, 0x01, 0x38, 0x3F},
        {0x8F, 0xFC, 0x28, 0x15},  // the other bits of both bytes play no part
    };
    sim::BaseUnit& unit = AddUnit(0, 7, 1);
    // Firmware byte 0 must be at least 20 here, or the powering bits would be refused with a
    // prompt.
    unit.info = {0x30, 0x20};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.power) << "/" << int(c.switchByte));
        Unit(0).PowerByte() = c.power;
        Unit(0).SwitchByte() = c.switchByte;
        headEnd.ClearReceived();
        ASSERT_EQ(PowerSupplyConfig(nullptr, 0, 0x51, 1), 1);
        // The settings word is the last telegram of a write, so the ones before it need no check
        // here.
        const Bytes& t = headEnd.Received().back();
        ASSERT_EQ(t[4], 0xF1);
        EXPECT_EQ(Bytes(t.begin() + 6, t.end() - 1), (Bytes{c.byte0, c.byte1}));
        EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{c.byte0, c.byte1}));
        EXPECT_EQ(Unit(0).PowerByte(), c.power) << "sent as it is";
    }
}

// Below firmware byte 0 = 20 the bits 0x10 and 0x20 are removed from the project's record as well
// as from the word sent. The fan bit 0x40 stays: 0x70 becomes 0x40, and the second byte 0x15 +
// 0x20 = 0x35.
TEST_F(PowerSupplyConfigTest, OldUnitsLoseTheirRemotePoweringWithTheJumperMessage) {
    struct Case {
        uint8_t firmware0, power;
        bool message;
        uint8_t powerAfter, byte1;
    };
    const Case cases[] = {
        {19, 0x70, true, 0x40, 0x35},
        {19, 0x10, true, 0x00, 0x15},
        {19, 0x40, false, 0x40, 0x35},  // nothing to refuse
        {20, 0x30, false, 0x30, 0x1F},
    };
    // Index 2 appears as "3. Base-unit" in the caption, which counts from one.
    sim::BaseUnit& unit = AddUnit(2, 7, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.firmware0) << "/" << int(c.power));
        unit.info = {c.firmware0, 0x20};
        Unit(2).PowerByte() = c.power;
        host.ClearPrompts();
        if (c.message) host.Expect("does not support this function", IDOK);
        ASSERT_EQ(PowerSupplyConfig(nullptr, 2, 0x51, 1), 1);
        host.VerifyAllUsed();
        if (c.message) {
            ASSERT_EQ(host.Prompts().size(), 1u);
            EXPECT_EQ(host.Prompts()[0].text,
                      "The connected base-unit does not support this function!\n\nPlease set the "
                      "corresponding jumpers on the mainboard!");
            EXPECT_EQ(host.Prompts()[0].caption,
                      "3. Base-unit - Remote supply powering (LNC-Inputs / RF-Output)");
        }
        EXPECT_EQ(Unit(2).PowerByte(), c.powerAfter);
        EXPECT_EQ(unit.settings[1], c.byte1);
    }
}

// Switch bits 0, 1 and 7 and power bits 0x10, 0x20 and 0x40 come from the device. With 0x38 the
// switch byte 0x7C becomes 0x7D: extended sets bit 0, and the installed switch leaves bit 1 clear.
TEST_F(PowerSupplyConfigTest, ReadingTakesExactlyTheSixBits) {
    struct Case {
        uint8_t answer0, answer1;
        bool twoSupplies;
        uint8_t switchAfter, powerAfter;
    };
    // Before: switch byte 0x7C and power byte 0x8F, the bits that must stay.
    const Case cases[] = {
        {0x08, 0x15, false, 0x7E, 0x8F},  // no switch, nothing powered
        {0x38, 0x15, false, 0x7D, 0x8F},  // switch installed, extended
        {0x28, 0x3F, true, 0xFC, 0xFF},   // two supplies: bit 7; everything powered
        {0xFF, 0xFF, true, 0xFD, 0xFF},   // every answer bit set
        {0x00, 0x00, false, 0x7E, 0x8F},
    };
    sim::BaseUnit& unit = AddUnit(0, 7, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.answer0) << "/" << int(c.answer1));
        unit.settings = {c.answer0, c.answer1};
        unit.twoSupplies = c.twoSupplies;
        // Reading changes both bytes, so they are set again for each case.
        Unit(0).SwitchByte() = 0x7C;
        Unit(0).PowerByte() = 0x8F;
        headEnd.ClearReceived();
        ASSERT_EQ(PowerSupplyConfig(nullptr, 0, 0x50, 1), 1);
        EXPECT_EQ(headEnd.Received().back()[4], 0xF0);
        EXPECT_EQ(Unit(0).SwitchByte(), c.switchAfter);
        EXPECT_EQ(Unit(0).PowerByte(), c.powerAfter);
    }
}

// The write-unit-settings command carries three kinds of payload; the device tells them
// apart and answers the settings word with its supply count.
TEST_F(PowerSupplyConfigTest, TheSettingsCommandsThreePayloads) {
    sim::BaseUnit& unit = AddUnit(0, 7, 1);
    // This payload sets the supply flag and leaves the stored settings word alone.
    uint8_t data[160] = {0xC0, 0};
    ASSERT_EQ(Request(0, 0xF1, 0, data), 0);
    EXPECT_TRUE(unit.twoSupplies);
    EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{0, 0}));
    data[0] = 0x28;
    data[1] = 0x15;
    ASSERT_EQ(Request(0, 0xF1, 0, data), 0);
    // Clears what was just sent, so the bytes compared next must come from the device.
    std::memset(data, 0, sizeof data);
    ASSERT_EQ(Request(0, 0xF0, 0, data), 0);
    // 0x28 with the top bit added for two supplies.
    EXPECT_EQ(Bytes(data, data + 2), (Bytes{0xA8, 0x15}));
    // Takes the supply flag back, so the next answer is 0x28 without the top bit.
    data[0] = 0x40;
    ASSERT_EQ(Request(0, 0xF1, 0, data), 0);
    ASSERT_EQ(Request(0, 0xF0, 0, data), 0);
    EXPECT_EQ(Bytes(data, data + 2), (Bytes{0x28, 0x15}));
    // Last, as the unit then listens at the new speed only.
    data[0] = 6;
    data[1] = 0;
    ASSERT_EQ(Request(0, 0xF1, 0, data), 0);
    EXPECT_EQ(unit.speedCode, 6);
    EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{0x28, 0x15}));
}

}  // namespace
}  // namespace koprana

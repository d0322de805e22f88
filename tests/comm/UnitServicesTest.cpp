#include <gtest/gtest.h>

#include "BcFixture.h"
#include "comm/BusSpeed.h"
#include "comm/UnitServices.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

class UnitServicesTest : public CommTest {};

TEST_F(UnitServicesTest, IdentifyStoresTheUnitTypeOfEachDevice) {
    struct Case {
        uint16_t word;
        int unitType;
    };
    for (Case c :
         {Case{0x6001, 0}, Case{0x6004, 1}, Case{0x6005, 2}, Case{0x6006, 4}, Case{0x6008, 3}}) {
        SCOPED_TRACE(c.word);
        sim::BaseUnit& unit = AddUnit(0, 4, 1);
        unit.deviceType = c.word;
        unit.info = {0x02, 0x15};
        Unit(0).UnitType() = 9;
        CurrentUnit = 0;
        CurrentCard = 4;
        EXPECT_EQ(IdentifyBaseUnit(nullptr), 1);
        EXPECT_EQ(Unit(0).UnitType(), c.unitType);
        EXPECT_EQ(Project().unitInfo[0].info[0], 0x02);
        EXPECT_EQ(Project().unitInfo[0].info[1], 0x15);
    }
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(UnitServicesTest, IdentifyRefusals) {
    sim::BaseUnit& unit = AddUnit(0, 4, 1);
    CurrentUnit = 0;

    // A five-slot unit while slot 6 is open: the type is stored, the editor is refused.
    unit.deviceType = 0x6001;
    CurrentCard = 5;
    host.Expect("R-3 Serie identified!\n\nThe cards 6-8 will be ignored!", IDOK);
    EXPECT_EQ(IdentifyBaseUnit(nullptr), 0);
    EXPECT_EQ(Unit(0).UnitType(), 0);
    EXPECT_EQ(host.Prompts().back().caption, "Information");
    EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONINFORMATION});

    unit.deviceType = 0x7001;
    host.Expect("The connected device is incompatible!", IDOK);
    EXPECT_EQ(IdentifyBaseUnit(nullptr), 0);
    EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONSTOP});
    EXPECT_EQ(Unit(0).UnitType(), 0) << "left as it was";

    // An external unit is not asked at all, and nothing that needs its device goes on: what
    // answers at its address is another unit.
    headEnd.ClearReceived();
    Unit(0).UnitType() = 16;
    host.Expect("The connected device is incompatible!", IDOK);
    EXPECT_EQ(IdentifyBaseUnit(nullptr), 0);
    EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONSTOP});
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_EQ(Unit(0).UnitType(), 16);

    // A unit that does not answer.
    Unit(0).UnitType() = 2;
    ProbeMode = 1;
    Settings().UnitBusAddress(0) = 9;
    EXPECT_EQ(IdentifyBaseUnit(nullptr), 0);
}

TEST_F(UnitServicesTest, IdentifyShortensTheNextWaitForNewUnits) {
    AddUnit(0, 2);
    CurrentUnit = 0;
    Project().unitInfo[0].info[0] = 33;
    ShortReplyWaitOnce = 0;
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("does not reply", IDNO);
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(IdentifyBaseUnit(nullptr), 0);
    // 800 ms for the first wait only, then 3000 ms each, with the 1200 and 500 ms pauses.
    EXPECT_EQ(clock.TickCount() - start, 800u + 1200u + 3000u + 500u + 3000u);
}

TEST_F(UnitServicesTest, CardStatusLandsWhereTheCardTypeSays) {
    AddUnit(0, 2);
    PlaceCard(0, 3, 162).status = {0x11, 0x22, 0x33, 0x44};
    PlaceCard(0, 5, 64).status = {0x55, 0x66, 0x77, 0x88};
    CardStatusArea& area = Project().cardStatus[0];

    ASSERT_EQ(ReadCardStatus(0, nullptr, 3, false), 0);
    EXPECT_EQ(Bytes(area.bytes + 128 + 12, area.bytes + 132 + 12), (Bytes{0x11, 0x22, 0x33, 0x44}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(area.ValidMark(3, k), 1) << k;
    EXPECT_EQ(Bytes(area.bytes + 160 + 12, area.bytes + 162 + 12), (Bytes{0, 0}));

    ASSERT_EQ(ReadCardStatus(0, nullptr, 5, false), 0);
    EXPECT_EQ(Bytes(area.bytes + 128 + 20, area.bytes + 132 + 20), (Bytes{0x55, 0x66, 0, 0}));
    EXPECT_EQ(Bytes(area.bytes + 160 + 20, area.bytes + 162 + 20), (Bytes{0x77, 0x88}));
    EXPECT_EQ(area.ValidMark(5, 0), 1);
    EXPECT_EQ(area.ValidMark(5, 1), 1);
    EXPECT_EQ(area.ValidMark(5, 2), 0);
    EXPECT_EQ(area.ValidMark(5, 3), 0);

    // The types whose answer fills all four bytes at +128, and their neighbours that don't.
    struct Case {
        uint8_t type;
        bool fourBytes;
    };
    for (Case c : {Case{149, true}, Case{151, true}, Case{192, true}, Case{195, true},
                   Case{198, true}, Case{201, true}, Case{206, true}, Case{248, true},
                   Case{148, false}, Case{152, false}, Case{196, false}, Case{197, false},
                   Case{202, false}, Case{205, false}, Case{207, false}, Case{247, false}}) {
        PlaceCard(0, 6, c.type).status = {0x01, 0x02, 0x03, 0x04};
        std::fill(area.bytes, area.bytes + CardStatusArea::kSize, 0);
        ASSERT_EQ(ReadCardStatus(0, nullptr, 6, false), 0);
        const Bytes at128(area.bytes + 128 + 24, area.bytes + 132 + 24);
        const Bytes at160(area.bytes + 160 + 24, area.bytes + 162 + 24);
        EXPECT_EQ(at128, c.fourBytes ? (Bytes{1, 2, 3, 4}) : (Bytes{1, 2, 0, 0})) << int(c.type);
        EXPECT_EQ(at160, c.fourBytes ? (Bytes{0, 0}) : (Bytes{3, 4})) << int(c.type);
        EXPECT_EQ(area.ValidMark(6, 3), c.fourBytes ? 1 : 0) << int(c.type);
    }

    // A slot that does not answer leaves the area as it was.
    ProbeMode = 1;
    headEnd.Inject(sim::Fault::NoAnswer(3));
    Bytes before(area.bytes, area.bytes + CardStatusArea::kSize);
    EXPECT_EQ(ReadCardStatus(0, nullptr, 5, true), result::kNoAnswer);
    EXPECT_EQ(Bytes(area.bytes, area.bytes + CardStatusArea::kSize), before);
}

TEST_F(UnitServicesTest, FirmwareUpdateAskedForOldTwinCards) {
    Settings().SetUnitCount(2);
    AddUnit(0, 2);
    AddUnit(1, 2);
    PlaceCard(0, 0, 120, 52).status = {0x10, 0, 0, 0x08};
    PlaceCard(0, 1, 98, 40);
    PlaceCard(1, 2, 208, 10);
    PlaceCard(1, 3, 113, 53);  // up to date
    PlaceCard(1, 4, 64, 10);   // not a twin card

    const auto name = [](int type) {
        return Project().cardTypes.rows[CardTypeIndex(type, 0)].Name();
    };
    host.Expect("Please perform the following types of cards\na firmware update:\n\n" + name(98) +
                    "\n" + name(120) + "\n" + name(208) + "\n",
                IDOK);
    ASSERT_EQ(ReadCardStatus(0, nullptr, 0, true), 0);
    EXPECT_EQ(host.Prompts().back().caption, "Information");

    // Either status bit alone, or a card that is up to date, asks nothing.
    struct Case {
        std::array<uint8_t, 4> status;
        uint8_t firmware;
    };
    for (Case c :
         {Case{{0x10, 0, 0, 0}, 52}, Case{{0, 0, 0, 0x08}, 52}, Case{{0x10, 0, 0, 0x08}, 53}}) {
        PlaceCard(0, 0, 120, c.firmware).status = c.status;
        EXPECT_EQ(ReadCardStatus(0, nullptr, 0, true), 0);
    }
    EXPECT_EQ(host.Prompts().size(), 1u);
}

// The speed switch on a bus without a bus controller, and with one on the COM port.
TEST_F(UnitServicesTest, SpeedSwitchOfUnitAndBusController) {
    sim::BaseUnit& unit = AddUnit(0, 2);
    PlaceCard(0, 1, 200);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 115200), 0);
    EXPECT_EQ(unit.speedCode, 6);
    EXPECT_EQ(BusBaudRate, 115200);
    EXPECT_EQ(LastSent()[6], 6);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 57600), 0);
    EXPECT_EQ(unit.speedCode, 1);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 19200), 0);
    EXPECT_EQ(unit.speedCode, 0);
    EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{0, 0})) << "speed codes are no settings";
    EXPECT_EQ(BusBaudRate, 19200);

    Settings().SetI32(ProjectSettings::kBusController, 1);
    headEnd.AddDevice(242);
    headEnd.ClearReceived();
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 115200), 0);
    ASSERT_EQ(headEnd.Received().size(), 2u);
    EXPECT_EQ(headEnd.Received()[1][3], 242);
    EXPECT_EQ(Bytes(headEnd.Received()[1].begin() + 4, headEnd.Received()[1].begin() + 8),
              (Bytes{0xF1, static_cast<uint8_t>(-(6 + 242 + 0xF1)), 2, 0}));
    EXPECT_EQ(BusBaudRate, 115200);
}

// The unit switched but the bus controller refused: the unit is asked back to the old speed.
TEST_F(UnitServicesTest, SpeedSwitchFailureBringsTheUnitBack) {
    sim::BaseUnit& unit = AddUnit(0, 2);
    PlaceCard(0, 1, 64);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    headEnd.AddDevice(242);
    headEnd.Inject(sim::Fault{});  // the unit's switch goes through
    headEnd.Inject(sim::Fault::Status(0x07));
    host.Expect("Communication error! (0x07)", IDNO);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 115200), 255);
    EXPECT_EQ(BusBaudRate, 19200);
    EXPECT_EQ(unit.speedCode, 0);
    ASSERT_EQ(headEnd.Received().size(), 3u);
    EXPECT_EQ(headEnd.Received()[2][3], Settings().UnitBusAddress(0)) << "sent to the unit";
    EXPECT_EQ(headEnd.Received()[2][6], 0);
    EXPECT_EQ(ProbeMode, 0);
    EXPECT_EQ(QuietDeviceStatus, 0);

    // On the way down alike: the unit, now at 19200, is asked back up at 19200.
    BusBaudRate = 115200;
    unit.speedCode = 6;
    headEnd.Inject(sim::Fault{});
    headEnd.Inject(sim::Fault::Status(0x07));
    host.Expect("Communication error! (0x07)", IDNO);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 19200), 255);
    EXPECT_EQ(BusBaudRate, 115200);
    EXPECT_EQ(unit.speedCode, 6);
    BusBaudRate = 19200;
    unit.speedCode = 0;

    // A unit that refuses changes nothing and asks nothing back.
    headEnd.ClearReceived();
    headEnd.Inject(sim::Fault::Status(0x07));
    host.Expect("Communication error! (0x07)", IDNO);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 1, 115200), 255);
    EXPECT_EQ(headEnd.Received().size(), 1u);
}

class BusSpeedOverTcp : public BcTest {};

TEST_F(BusSpeedOverTcp, OldBusControllerFirmwareKeepsTheSpeed) {
    sim::BaseUnit& unit = AddUnit(0, 2);
    PlaceCard(0, 0, 200);
    headEnd.AddDevice(242);
    headEnd.SetAnswer(242, 0x42, {0x01, 35});
    ConfirmLoginDialog();
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 0, 115200), 0);
    EXPECT_EQ(BusBaudRate, 19200);
    EXPECT_EQ(headEnd.Received().size(), 1u) << "only the firmware question";
    EXPECT_FALSE(unit.speedCode);

    headEnd.SetAnswer(242, 0x42, {0x01, 36});
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 0, 115200), 0);
    EXPECT_EQ(BusBaudRate, 115200);
    EXPECT_EQ(unit.speedCode, 6);
    EXPECT_EQ(headEnd.Received().back()[3], 242);
    EXPECT_EQ(headEnd.Received().back()[6], 2);
}

// Behind the bus controller the unit hears only telegrams carried at its own speed, and the
// bus controller carries them at the speed it was switched to.
TEST_F(BusSpeedOverTcp, TheTunnelFollowsTheBusControllersSpeed) {
    sim::BaseUnit& unit = AddUnit(0, 2);
    PlaceCard(0, 0, 200);
    sim::BusControllerDevice& device = headEnd.AddBusController();
    device.version = {0x01, 36};
    ConfirmLoginDialog();
    uint8_t status[160] = {};
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 0, 115200), 0);
    EXPECT_EQ(unit.speedCode, 6);
    EXPECT_EQ(device.speedCode, 2);
    EXPECT_EQ(DeviceRequest(0, status, nullptr, 0xE8, 0, Settings().UnitBusAddress(0)), 0);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 0, 19200), 0);
    EXPECT_EQ(unit.speedCode, 0);
    EXPECT_EQ(device.speedCode, 0);
    EXPECT_EQ(DeviceRequest(0, status, nullptr, 0xE8, 0, Settings().UnitBusAddress(0)), 0);
}

}  // namespace
}  // namespace koprana

// The router's output page as it reaches a card: RF outputs A and B and ASI outputs C and D
// go over a real pseudo-terminal to the simulated card when it is programmed.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/routing/Karte_Router_Output.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ByteStream.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

using RouterOutputDeviceTest = CardDialogTest;
using Bytes = std::vector<uint8_t>;

// The items of a written table with tag `tag`, by their first data byte (the output).
std::map<int, Bytes> ItemsByOutput(const Bytes& table, int tag) {
    std::map<int, Bytes> items;
    ByteReader r(table.data() + 4, table.size() - 5);  // kind and length; the card number
    while (!r.AtEnd() && r.Ok()) {
        const int t = r.U8();
        Bytes data(r.BerLength());
        r.Bytes(data.data(), data.size());
        if (t == tag && !data.empty()) items[data[0]] = data;
    }
    return items;
}

TEST_F(RouterOutputDeviceTest, OutputRecordsReachTheCard) {
    Place(248);
    Rec().U8(CardRecord::kReadMark) = 1;
    Data().bytes[76] = 2;  // output C passes input B unchanged
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";

    Karte_Router_Output page;
    PropertySheet sheet("Router");
    sheet.AddPage(page);
    ASSERT_TRUE(sheet.Create());
    auto id = [](int k, int field) { return OutputControlId(k, field); };
    ComboBox& channels = page.Ctrl<ComboBox>(id(0, RO_CHANNEL));
    channels.UserSelect(channels.GetCount() - 1);
    page.Ctrl<Edit>(id(0, RO_FREQUENCY)).UserType("474,0");
    page.Ctrl<ComboBox>(id(0, RO_MODULATION)).UserSelect(3);
    page.Ctrl<ComboBox>(id(0, RO_SYMBOL_RATE)).UserSelect(3);
    page.Ctrl<RadioButton>(id(0, RO_INV)).UserClick();
    page.Ctrl<RadioButton>(id(2, RO_PACKET)).UserClick();
    page.Ctrl<RadioButton>(id(3, RO_204)).UserClick();
    page.Ctrl<Edit>(id(3, RO_DATA_RATE)).UserType("38,5");
    EXPECT_TRUE(page.OnKillActive());
    sheet.DestroyWindow();

    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
    ASSERT_EQ(SimCard().configTables.written.size(), 1u);
    const Bytes& table = SimCard().configTables.written[0];
    auto rf = ItemsByOutput(table, 69);
    ASSERT_EQ(rf.count(1), 1u);
    ASSERT_GE(rf[1].size(), 14u);
    EXPECT_EQ(Bytes(rf[1].begin() + 7, rf[1].begin() + 14),
              (Bytes{0x00, 0x07, 0x3B, 0x90, 0x1A, 0xF4, 0x30}))
        << "474,0 MHz, 6,900 MS/s, 64 QAM";
    auto asi = ItemsByOutput(table, 70);
    ASSERT_EQ(asi.count(3), 1u);
    ASSERT_EQ(asi.count(4), 1u);
    ASSERT_GE(asi[4].size(), 11u);
    EXPECT_EQ(asi[3][6] & 0x07, 0x03) << "C: active, packet format";
    EXPECT_EQ(asi[4][6] & 0x07, 0x05) << "D: active, 204 bytes";
    EXPECT_EQ(Bytes(asi[4].begin() + 7, asi[4].begin() + 11), (Bytes{0x00, 0x00, 0x96, 0x64}));
}

}  // namespace
}  // namespace koprana

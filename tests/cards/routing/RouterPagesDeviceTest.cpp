// The router's hardware and input pages as they reach a card: the pages store into the
// project, and programming carries the hardware block and the inputs over a real
// pseudo-terminal to the simulated card.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/routing/Karte_Router_Hardware_Page.h"
#include "cards/routing/Karte_Router_Page.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ByteStream.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

using RouterPagesDeviceTest = CardDialogTest;
using Bytes = std::vector<uint8_t>;

// The items of a written table by tag: each item's data, in order.
std::map<int, std::vector<Bytes>> ItemsOf(const Bytes& table) {
    std::map<int, std::vector<Bytes>> items;
    ByteReader r(table.data() + 4, table.size() - 5);  // kind and length; the card number
    while (!r.AtEnd() && r.Ok()) {
        const int tag = r.U8();
        const size_t n = r.BerLength();
        Bytes data(n);
        r.Bytes(data.data(), n);
        items[tag].push_back(data);
    }
    return items;
}

TEST_F(RouterPagesDeviceTest, PageValuesReachTheCard) {
    Place(248);
    Rec().Type() = 248;
    Rec().U8(CardRecord::kReadMark) = 1;
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";

    Karte_Router_Hardware_Page hardware;
    Karte_Router_Page inputs;
    PropertySheet sheet("Router");
    sheet.AddPage(hardware);
    sheet.AddPage(inputs);
    ASSERT_TRUE(sheet.Create());
    Data().InputKind(0) = 0x30;  // a stale input standard, cleared on the way out
    hardware.OnSetActive();
    hardware.Ctrl<CheckBox>(IDC_RH_GLOBAL).UserClick();
    hardware.Ctrl<ComboBox>(IDC_RH_BYPASS_C).UserSelect(2);
    EXPECT_TRUE(sheet.SetActivePage(1));

    auto id = [](int k, int field) { return InputControlId(k, field); };
    inputs.Ctrl<CheckBox>(id(0, TI_ACTIVE)).UserClick();
    inputs.Ctrl<Edit>(id(0, TI_FREQUENCY)).UserType("1150");
    inputs.Ctrl<Edit>(id(0, TI_SYMBOL_RATE)).UserType("27,5");
    inputs.Ctrl<ComboBox>(id(0, TI_SEARCH_MODE)).UserSelect(1);
    inputs.Ctrl<CheckBox>(id(2, TI_ACTIVE)).UserClick();
    inputs.Ctrl<CheckBox>(id(2, TI_LOCK)).UserClick();
    inputs.Ctrl<Edit>(id(2, TI_TS_ID)).UserType("1044");
    EXPECT_FALSE(inputs.GetDlgItem(id(3, TI_GROUP))->IsWindowVisible());
    EXPECT_TRUE(inputs.OnKillActive());
    sheet.DestroyWindow();

    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
    ASSERT_EQ(SimCard().configTables.written.size(), 1u);
    auto items = ItemsOf(SimCard().configTables.written[0]);
    ASSERT_EQ(items[4].size(), 1u);
    EXPECT_EQ(items[4][0], (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x00}));
    ASSERT_EQ(items[72].size(), 2u);
    const Bytes& a = items[72][0];
    ASSERT_GE(a.size(), 9u);
    EXPECT_EQ(a[0], 1) << "input A";
    EXPECT_EQ(Bytes(a.begin() + 5, a.begin() + 9), (Bytes{0x00, 0x05, 0x04, 0x7E}))
        << "flag word 5 (front end on, DVB-S), then 1150 MHz";
    ASSERT_EQ(items[75].size(), 2u);
    const Bytes& c = items[75][0];
    ASSERT_GE(c.size(), 7u);
    EXPECT_EQ(c[0], 3) << "input C";
    EXPECT_EQ(Bytes(c.begin() + 1, c.begin() + 3), (Bytes{0x04, 0x14})) << "TS-ID 1044";
    EXPECT_EQ(Bytes(c.begin() + 5, c.begin() + 7), (Bytes{0x00, 0x03}));
    EXPECT_EQ(Rec().InputSymbolRate(0), 0x2750);
}

// An ASI input A or B locks on the identities typed on the input page: the card takes them in
// the input's record, and a Read shows what the card holds there, so that the next Program
// sends them back unchanged.
TEST_F(RouterPagesDeviceTest, TheLockIdentitiesOfAnAsiInputReachTheCardAndComeBack) {
    Place(248);
    Rec().Type() = 248;
    Rec().U8(CardRecord::kReadMark) = 1;
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Data().InputKind(0) = 0x04;  // input A: ASI
    Data().InputKind(1) = 0x04;

    auto id = [](int k, int field) { return InputControlId(k, field); };
    {
        Karte_Router_Page inputs;
        PropertySheet sheet("Router");
        sheet.AddPage(inputs);
        ASSERT_TRUE(sheet.Create());
        inputs.OnSetActive();
        for (int k : {0, 1}) inputs.Ctrl<CheckBox>(id(k, TI_ACTIVE)).UserClick();
        inputs.Ctrl<Edit>(id(0, TI_TS_ID)).UserType("1044");
        inputs.Ctrl<Edit>(id(0, TI_ON_ID)).UserType("0085");
        inputs.Ctrl<Edit>(id(1, TI_TS_ID)).UserType("0007");
        EXPECT_TRUE(inputs.OnKillActive());
        sheet.DestroyWindow();
    }
    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
    ASSERT_EQ(SimCard().configTables.written.size(), 1u);
    auto items = ItemsOf(SimCard().configTables.written[0]);
    ASSERT_EQ(items[75].size(), 4u) << "inputs A and B by their ASI kind, then C and D";
    EXPECT_EQ(items[75][0], (Bytes{1, 0x04, 0x14, 0x00, 0x55, 0x00, 0x01}));
    EXPECT_EQ(Bytes(items[75][1].begin(), items[75][1].begin() + 3), (Bytes{2, 0x00, 0x07}));

    // The project forgets them; a Read brings back what the card holds, and the page shows it.
    Rec().SetTransportStreamId(0, 0x0777);
    Rec().SetOriginalNetworkId(0, 0x0777);
    Data().SetInputTsId(0, 0);
    Data().SetInputOnId(0, 0);
    ASSERT_EQ(ReadAllConfigTables(nullptr, nullptr, 0, 0, kSlot), 0);
    Karte_Router_Page inputs;
    PropertySheet sheet("Router");
    sheet.AddPage(inputs);
    ASSERT_TRUE(sheet.Create());
    inputs.OnSetActive();
    EXPECT_EQ(inputs.GetDlgItemText(id(0, TI_TS_ID)), "1044");
    EXPECT_EQ(inputs.GetDlgItemText(id(0, TI_ON_ID)), "0085");
    EXPECT_EQ(inputs.GetDlgItemText(id(1, TI_TS_ID)), "0007");
}

}  // namespace
}  // namespace koprana

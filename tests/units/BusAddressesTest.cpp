/*
 * Drives the bus address dialog against a simulated head end and checks what it stores, sends,
 * lists and reports. A test puts devices on headEnd and queues the message boxes it expects, then
 * Run opens the dialog modally and lets a lambda press its buttons from inside. The telegrams
 * headEnd recorded, reduced to addresses by Addresses, show afterwards what really went over the
 * bus. Boxes must be queued before Run, because Run ends by checking that every expectation was
 * used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "comm/CommFixture.h"
#include "resources/BusAddressTemplates.h"
#include "sim/BcDevice.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/BusadressenDlg.h"

namespace koprana {

namespace {

using Dlg = BusadressenDlg;

class BusAddressesTest : public CommTest {
protected:
    // ProbeMode lives outside the fixture, so a dialog path that left it set would carry over into
    // whatever runs next. Every test here therefore has to end with it back at 0.
    void TearDown() override { EXPECT_EQ(ProbeMode, 0); }
    // The handler is queued before DoModal because DoModal returns only once the dialog has ended.
    // Each drive must therefore finish with an accepted OnOK or with OnCancel. The cast holds
    // because the only dialog opened under this ID is the local dlg.
    void Run(Dlg::Mode mode, std::function<void(Dlg&)> drive) {
        host.ExpectDialog(IDD_BUS_ADDRESSES, [&](Dialog& d) { drive(static_cast<Dlg&>(d)); });
        Dlg dlg(mode);
        dlg.DoModal(nullptr);
        host.VerifyAllUsed();
    }
    static void Type(Dialog& d, int entry, const char* text) {
        d.SetDlgItemText(kBusAddressEntryIds[entry], text);
    }
    // Byte 3 of a telegram holds the address it went to. Repeats are kept in sending order, so
    // callers that care about distinct probes must collapse them.
    std::vector<int> Addresses() const {
        std::vector<int> a;
        for (const auto& t : headEnd.Received()) a.push_back(t[3]);
        return a;
    }
};

TEST_F(BusAddressesTest, OkChecksEveryEntryAndKeepsTheValidOnesBeforeAFailure) {
    struct Case {
        const char* what;
        Dlg::Mode mode;
        bool busController;
        const char* typed[3];
        const char* message;  // nullptr: accepted
        int stored[3];        // 9: not reached, the entry keeps its address (7 + i)
    };
    // The duplicate check compares the typed values, not the stored ones: 8, 7, 9 passes although
    // entry 1 still holds 8 while entry 0 is checked. It names the earlier entry of a clashing
    // pair, so 33, 34, 34 stores 33 and stops at entry 2 of 3. Address 241 may be shared only
    // without a bus controller.
    const Case cases[] = {
        {"units valid", Dlg::kUnits, true, {"1", "20", "241"}, nullptr, {1, 20, 241}},
        {"unit out of range",
         Dlg::kUnits,
         true,
         {"2", "21", "3"},
         "The bus address of the 2. Base-unit is invalid!\n\n Valid address range: 1-20, 241 !",
         {2, 9, 9}},
        {"two units at 241 with a bus controller",
         Dlg::kUnits,
         true,
         {"241", "241", "4"},
         "The bus address of the 1. Base-unit is already in use!",
         {9, 9, 9}},
        {"two units at 241 without",
         Dlg::kUnits,
         false,
         {"241", "241", "4"},
         nullptr,
         {241, 241, 4}},
        {"swapped addresses", Dlg::kUnits, true, {"8", "7", "9"}, nullptr, {8, 7, 9}},
        {"splitters valid", Dlg::kSplitters, true, {"31", "50", "40"}, nullptr, {31, 50, 40}},
        {"splitter out of range",
         Dlg::kSplitters,
         true,
         {"31", "32", "30"},
         "The bus address of the 3. SAT IF Splitter is invalid!\n\n Valid address range: 31 to "
         "50 !",
         {31, 32, 9}},
        {"splitter twice",
         Dlg::kSplitters,
         true,
         {"33", "34", "34"},
         "The bus address of the 2. SAT IF Splitter is already in use!",
         {33, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().SetI32(ProjectSettings::kBusController, c.busController ? 1 : 0);
        Settings().SetUnitCount(3);
        Settings().SplitterCount() = 3;
        // Both stores go back to 7, 8, 9 in each round, since the mode decides which one is read
        // below and values left by the previous case could hide a missing write.
        for (int i = 0; i < 3; ++i) {
            Settings().UnitBusAddress(i) = static_cast<uint8_t>(7 + i);
            Project().splitters[i].U8(SplitterRecord::kBusAddress) = static_cast<uint8_t>(7 + i);
        }
        if (c.message) host.Expect(c.message, IDOK);
        Run(c.mode, [&](Dlg& d) {
            EXPECT_FALSE(d.GetDlgItem(kBusAddressEntryIds[3])->IsWindowEnabled());
            for (int i = 0; i < 3; ++i) Type(d, i, c.typed[i]);
            d.OnOK();
            // A refused OK leaves the dialog open, so it has to be cancelled here. The entries
            // accepted before the failure stay stored in spite of the cancel.
            if (c.message) d.OnCancel();
        });
        // For the typed 2, 21, 3 this expects 2, 8, 9: entry 0 was stored, the other two keep
        // their start values. The marker 9 cannot clash with a real 9 in entry 2, because its
        // start value is 9 as well.
        for (int i = 0; i < 3; ++i) {
            const int stored = c.mode == Dlg::kSplitters
                                   ? Project().splitters[i].U8(SplitterRecord::kBusAddress)
                                   : Settings().UnitBusAddress(i);
            // An entry not reached keeps its address (7 + i).
            EXPECT_EQ(stored, c.stored[i] == 9 ? 7 + i : c.stored[i]) << i;
        }
    }
}

TEST_F(BusAddressesTest, ProgrammingAnAddressProbesFirstAndWritesOnlyToAKnownDevice) {
    headEnd.AddBaseUnit(5, 1);
    headEnd.AddBaseUnit(6, 1);
    struct Case {
        const char* oldAddress;
        const char* newAddress;
        const char* message;
        // An empty set means the input was refused before anything was sent. With {9} the old
        // address stayed silent, so the new one was not even probed.
        std::set<int> addresses;  // the telegrams went to
    };
    // The successful change has to stay last: it moves the unit from 5 to 7, while the cases
    // before it rely on 5 being occupied.
    const Case cases[] = {
        {"9", "7", "The old bus address is unknown in the bus system!", {9}},
        {"5", "6", "The new bus address '6' is already in use!", {5, 6}},
        {"0", "7", "The old bus address is invalid!", {}},
        {"300", "7", "The old bus address is invalid!", {}},
        {"5", "21", "The new bus address is invalid!", {}},
        {"5", "7", "The bus address 5 has been changed to 7 !", {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        headEnd.ClearReceived();
        host.Expect(c.message, IDOK);
        Run(Dlg::kUnits, [&](Dlg& d) {
            d.SetDlgItemText(IDC_BA_OLD, c.oldAddress);
            d.SetDlgItemText(IDC_BA_NEW, c.newAddress);
            d.ProgramBusAddress();
            d.OnCancel();
        });
        const std::vector<int> sent = Addresses();
        // Compared as sets because a silent address is tried several times, which would make the
        // plain list depend on the number of retries.
        EXPECT_EQ(std::set<int>(sent.begin(), sent.end()), c.addresses);
        int rewrites = 0;
        // A telegram with 0x11 in byte 4 counts as a rewrite. Exactly one may appear, and only in
        // the case that reaches both 5 and 7.
        for (const auto& t : headEnd.Received()) rewrites += t[4] == 0x11;
        EXPECT_EQ(rewrites, (c.addresses == std::set<int>{5, 7}) ? 1 : 0);
    }
    EXPECT_NE(headEnd.UnitAt(7), nullptr);
    EXPECT_EQ(headEnd.UnitAt(5), nullptr);
}

TEST_F(BusAddressesTest, AChangeIsConfirmedOnlyWhenTheDeviceReportsItsNewAddress) {
    headEnd.AddBaseUnit(5, 1);
    // The probe of 5, the three tries at 7 and the rewrite pass; the device found at 7
    // afterwards reports 8.
    headEnd.Inject(sim::Fault{.raw = sim::HeadEnd::Frame(7, 0x10, 0, {8}), .after = 5});
    // Five telegrams pass untouched: one to 5, three to 7 and the rewrite to 5. The sixth, again
    // to 7, gets the injected frame carrying 8, which does not match the requested 7.
    Run(Dlg::kUnits, [&](Dlg& d) {
        d.SetDlgItemText(IDC_BA_OLD, "5");
        d.SetDlgItemText(IDC_BA_NEW, "7");
        d.ProgramBusAddress();
        d.OnCancel();
    });
    // No message at all: the host would fail on an unexpected "has been changed" box.
    EXPECT_EQ(Addresses(), (std::vector<int>{5, 7, 7, 7, 5, 7}));
}

// The bus grows over three rounds: no device, one splitter at 33, then a base unit at 4 beside it.
// Two devices give the same message as none, since no single address can be named.
TEST_F(BusAddressesTest, ReadingAnUnknownAddressNeedsExactlyOneDevice) {
    host.Expect("Read bus address", IDOK);
    host.Expect("No device identified!", IDOK);
    Run(Dlg::kUnits, [](Dlg& d) {
        d.ReadUnknownBusAddress();
        d.OnCancel();
    });
    headEnd.AddSplitter(33);
    host.Expect("Read bus address", IDOK);
    host.Expect("The bus address of the connected device: 33", IDOK);
    Run(Dlg::kSplitters, [](Dlg& d) {
        d.ReadUnknownBusAddress();
        d.OnCancel();
    });
    // The splitter at 33 is still connected, so from here on two devices share the bus.
    headEnd.AddBaseUnit(4, 1);
    host.Expect("Read bus address", IDOK);
    host.Expect("No device identified!", IDOK);
    Run(Dlg::kUnits, [](Dlg& d) {
        d.ReadUnknownBusAddress();
        d.OnCancel();
    });
}

TEST_F(BusAddressesTest, TheScanListsEveryDeviceAndEndsWithTheBusControllerOnceMore) {
    headEnd.AddBusController().typeWord = 0x1004;
    headEnd.AddBaseUnit(1, 1).deviceType = 0x6004;
    headEnd.AddBaseUnit(3, 2).deviceType = 0x6005;
    headEnd.AddSplitter(31);
    Run(Dlg::kUnits, [&](Dlg& d) {
        d.StartOrAbortScan();
        // Programming is locked for the whole scan, and the start button turns into the abort
        // button until the scan ends.
        EXPECT_FALSE(d.GetDlgItem(IDC_BA_PROGRAM)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(IDC_BA_SCAN), "*** Abort Scan operation ***");
        // The total shown is 241, the range 1 to 241, although the two probes of 242 at the start
        // and the end are sent as well.
        host.RunFor(500);
        EXPECT_EQ(d.GetDlgItemText(IDC_BA_STATUS), "1 of 241 addresses scanned!");
        while (d.Scanning()) host.RunFor(3000);
        ListBox& found = d.Ctrl<ListBox>(IDC_BA_FOUND);
        // Four devices give four lines: the closing probe of 242 adds no second entry. The count
        // is asserted first because the lines are then read by index.
        ASSERT_EQ(found.GetCount(), 4);
        EXPECT_EQ(found.GetText(0), "242 = fixed / TQ 7");
        EXPECT_EQ(found.GetText(1), "001 / Basis M24");
        EXPECT_EQ(found.GetText(2), "003 / Basis R-6");
        EXPECT_EQ(found.GetText(3), "031 / N4xx");
        EXPECT_EQ(d.GetDlgItemText(IDC_BA_SCAN), "Start scan operation");
        EXPECT_TRUE(d.GetDlgItem(IDC_BA_PROGRAM)->IsWindowEnabled());
        d.OnCancel();
    });
    EXPECT_EQ(Addresses().back(), 242);
}

TEST_F(BusAddressesTest, AnEmptyBusTakesEveryProbeAndAPressAborts) {
    headEnd.AddBusController();
    Run(Dlg::kSplitters, [&](Dlg& d) {
        d.StartOrAbortScan();
        while (d.Scanning()) host.RunFor(3000);
        d.OnCancel();
    });
    // Silent retries of each probe: count distinct probed addresses in order.
    std::vector<int> probed;
    // Only neighbouring repeats are dropped, so 242, 1, 1, 1, 2 becomes 242, 1, 2. A set would
    // lose the second visit to 242 and the order.
    for (int a : Addresses())
        if (probed.empty() || probed.back() != a) probed.push_back(a);
    ASSERT_EQ(probed.size(), 243u);  // 242, 1 ... 241, 242
    EXPECT_EQ(probed.front(), 242);
    EXPECT_EQ(probed[1], 1);
    EXPECT_EQ(probed[241], 241);
    EXPECT_EQ(probed.back(), 242);

    // Without this the telegrams of the complete scan would still be counted in the size check at
    // the end.
    headEnd.ClearReceived();
    Run(Dlg::kSplitters, [&](Dlg& d) {
        d.StartOrAbortScan();
        host.RunFor(500);
        const uint32_t before = clock.TickCount();
        // The second press blocks for at least 4000 ms of the test clock, and the scan is already
        // over when it returns.
        d.StartOrAbortScan();
        EXPECT_GE(clock.TickCount() - before, 4000u);
        EXPECT_FALSE(d.Scanning());
        // Gives a timer left running ten seconds to fire; the small telegram count below shows
        // that none sent further probes.
        host.RunFor(10000);
        d.OnCancel();
    });
    EXPECT_EQ(Addresses().back(), 242);
    EXPECT_LT(Addresses().size(), 10u);
}

TEST_F(BusAddressesTest, AProbesPromptLetsNoFurtherProbeIn) {
    // The first telegram, to 242, passes the fault, so the damaged answer is the one from address
    // 1. Its line must still appear exactly once and in its place.
    headEnd.AddBusController().typeWord = 0x1004;
    headEnd.AddBaseUnit(1, 1).deviceType = 0x6004;
    headEnd.AddBaseUnit(3, 2).deviceType = 0x6005;
    // The answer of address 1 arrives damaged: its checksum question stays open 2 s, long
    // enough for the scan's timer to fall due in it.
    headEnd.Inject(sim::Fault::After(1, sim::Fault::BadChecksum()));
    host.ExpectOpenFor("Communication Error!", IDYES, 2000);
    Run(Dlg::kUnits, [&](Dlg& d) {
        d.StartOrAbortScan();
        while (d.Scanning()) host.RunFor(3000);
        ListBox& found = d.Ctrl<ListBox>(IDC_BA_FOUND);
        std::vector<std::string> lines;
        for (int i = 0; i < found.GetCount(); ++i) lines.push_back(found.GetText(i));
        EXPECT_EQ(
            (std::vector<std::string>{"242 = fixed / TQ 7", "001 / Basis M24", "003 / Basis R-6"}),
            lines);
        d.OnCancel();
    });
    // Every address once, in order (a retried one twice in a row).
    std::vector<int> probed;
    for (int a : Addresses())
        if (probed.empty() || probed.back() != a) probed.push_back(a);
    EXPECT_EQ(243u, probed.size());
    // The leading 242 is skipped because it would break the order; the closing 242 fits after 241.
    // A probe sent while the question was open would show up as an extra or misplaced address.
    EXPECT_TRUE(std::is_sorted(probed.begin() + 1, probed.end()));
}

}  // namespace
}  // namespace koprana

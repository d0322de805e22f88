#pragma once

#include <vector>

#include "comm/CommFixture.h"
#include "project/ProjectTables.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

// The base-unit window over unit 0 of the project, an R-6 at bus address 5 of the
// simulator, with every slot empty.
class UnitWindowTest : public CommTest {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;
        MissingNamesNoticeSuppressed = 1;
        CurrentUnit = 0;
        AddUnit(0, 5, 2);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
    }
    void TearDown() override {
        if (window.HasHandle()) window.DestroyWindow();
    }
    void Open() {
        window.SelectBaseUnit(CurrentUnit);
        window.Create();
        host.Pump();
    }
    sim::Card& SimCard(int slot, uint8_t address = 5) {
        return headEnd.UnitAt(address)->slots[slot];
    }
    // The sub-commands a simulated card received, in order.
    std::vector<int> Subs(int slot, uint8_t address = 5) {
        std::vector<int> subs;
        for (const Bytes& b : SimCard(slot, address).subRequests)
            subs.push_back(b.size() > 1 ? b[1] : -1);
        return subs;
    }
    // The request codes sent to a slot (CardNumber slot + 1) of the unit at `address`.
    std::vector<int> Requests(int slot, uint8_t address = 5) {
        std::vector<int> codes;
        for (const Bytes& t : headEnd.Received())
            if (t[3] == address && t.size() > 6 && t[6] == slot + 1 &&
                !(t[4] >= 0x50 && t[4] <= 0x53) && t[4] < 0xF0)
                codes.push_back(t[4]);
        return codes;
    }
    static Bytes Answer(uint8_t sub, Bytes data) {
        data.insert(data.begin(), sub);
        return data;
    }

    WindowOwner owner;
    R_SystemDlg window{&owner};
};

}  // namespace koprana

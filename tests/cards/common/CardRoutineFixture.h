#pragma once

#include <string>
#include <vector>

#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/Window.h"

namespace koprana {

// A new project with the current card in unit 0, slot 2, and a window with the kinds of
// control the shared card routines fill and read.
class CardRoutineTest : public UiTest {
protected:
    enum { kList = 100, kEditable = 101, kSecond = 102, kLabel = 103 };

    void SetUp() override {
        Renew();
        HexIdDisplay = 0;
        CardSetupFlags = 0;
        ASSERT_TRUE(window.Create());
    }
    void TearDown() override { HexIdDisplay = 0; }

    // A new project (which also resets the current card) with the card of the test current.
    void Renew() {
        StartNewProject();
        CurrentUnit = 0;
        CurrentCard = 2;
    }
    CardRecord& Rec() { return Card(0, 2); }
    void SetType(int type, int unitType = 2) {
        Rec().Type() = static_cast<uint8_t>(type);
        Unit(0).UnitType() = static_cast<uint8_t>(unitType);
    }
    ComboBox& List() { return window.Ctrl<ComboBox>(kList); }
    ComboBox& Editable() { return window.Ctrl<ComboBox>(kEditable); }
    ComboBox& Second() { return window.Ctrl<ComboBox>(kSecond); }
    static std::vector<std::string> Items(const ComboBox& c) {
        std::vector<std::string> items;
        for (const ListItem& item : c.Items()) items.push_back(item.text);
        return items;
    }

    static inline const DialogTemplate kControls{
        901,
        "Card routines",
        {
            {kList, ControlKind::ComboBox, "List:"},
            {kEditable, ControlKind::ComboBox, "Rate:", 0, Style::kEditable},
            {kSecond, ControlKind::ComboBox, "Level:"},
            {kLabel, ControlKind::Static, ""},
            {1690, ControlKind::Static, ""},
            {1691, ControlKind::Static, ""},
            {1692, ControlKind::Static, ""},
            {1693, ControlKind::Static, ""},
        }};
    Window window{&kControls};
};

}  // namespace koprana

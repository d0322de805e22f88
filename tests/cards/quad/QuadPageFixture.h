#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "project/RoutingTables.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

// A card of the four-input family in unit 0, slot 2, its unit's SAT inputs and
// transponder list, and a page shown in a sheet of its own.
class QuadPageTest : public CardDialogTest {
protected:
    QuadPageTest() { HexIdDisplay = 0; }
    ~QuadPageTest() override {
        Close();
        HexIdDisplay = 0;
        Project().transponders[0].Clear();
    }

    void SetType(int type, int unitType = 2) {
        Rec().Type() = static_cast<uint8_t>(type);
        Unit(0).UnitType() = static_cast<uint8_t>(unitType);
    }
    // SAT input s (1-16) of the unit.
    void NameSatInput(int s, const std::string& name, char letter) {
        SatInputEntry& e = Unit(0).satInputs[s - 1];
        e.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, name);
        e.bytes[SatInputEntry::kBandLetter] = static_cast<uint8_t>(letter);
    }
    struct Transponder {
        int satInput;  // 0-based
        int kind;
        std::string name, frequency, symbolRate, tsId, onId;
        std::vector<std::string> programs;
    };
    void AddTransponder(const Transponder& t) {
        TransponderList& list = Project().transponders[0];
        auto e = std::make_unique<TransponderEntry>();
        e->bytes[TransponderEntry::kSatInput] = static_cast<uint8_t>(t.satInput);
        e->bytes[TransponderEntry::kKind] = static_cast<uint8_t>(t.kind);
        e->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, t.name);
        e->SetText(TransponderEntry::kIfFrequency, 5, t.frequency);
        e->SetText(TransponderEntry::kSymbolRate, 6, t.symbolRate);
        e->SetText(TransponderEntry::kTransportStreamId, 6, t.tsId);
        e->SetText(TransponderEntry::kOriginalNetworkId, 6, t.onId);
        for (size_t i = 0; i < t.programs.size(); ++i)
            e->SetText(TransponderEntry::kProgramNames + 21 * i, 21, t.programs[i]);
        list.entries[static_cast<size_t>(list.count++)] = std::move(e);
    }

    // Shows a page of the fixture's own in a modeless sheet (its OnInitDialog and
    // OnSetActive run); the page and its sheet last until the next one or the test's end.
    template <class P>
    P& Open() {
        return static_cast<P&>(Open(std::make_unique<P>()));
    }
    PropertyPage& Open(std::unique_ptr<PropertyPage> page) {
        Close();
        page_ = std::move(page);
        sheet_ = std::make_unique<PropertySheet>("Card");
        sheet_->AddPage(*page_);
        EXPECT_TRUE(sheet_->Create(nullptr));
        return *page_;
    }
    // The sheet goes before its page.
    void Close() {
        if (sheet_) sheet_->DestroyWindow();
        sheet_.reset();
        page_.reset();
    }

    static std::vector<std::string> Items(const ComboBox& c) {
        std::vector<std::string> items;
        for (const ListItem& item : c.Items()) items.push_back(item.text);
        return items;
    }

private:
    std::unique_ptr<PropertySheet> sheet_;
    std::unique_ptr<PropertyPage> page_;
};

}  // namespace koprana

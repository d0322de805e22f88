#pragma once

#include <memory>
#include <string>

#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "support/UiTest.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

// A page shown alone in a modeless sheet for as long as this object lives; declared after
// the page, it goes first, so the sheet never outlives its page.
struct ShownPage {
    explicit ShownPage(PropertyPage& page) : sheet("Card") {
        sheet.AddPage(page);
        sheet.Create();
    }
    ~ShownPage() { sheet.DestroyWindow(); }
    PropertySheet sheet;
};

// A new project with the current card (unit 0, slot 2) of a given type, and one page of a
// transport-stream card shown alone in a modeless sheet, as its editor shows it.
class RoutingPageTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        CurrentUnit = 0;
        CurrentCard = 2;
        HexIdDisplay = 0;
    }
    void TearDown() override {
        if (sheet_) sheet_->DestroyWindow();
        HexIdDisplay = 0;
    }
    CardRecord& Rec() { return Card(0, 2); }
    CardDataArea& Data() { return CardData(0, 2); }
    void SetType(int type) { Rec().Type() = static_cast<uint8_t>(type); }
    // Every output buffers its EIT and takes it from an input (its own), with the PID 0x0012:
    // the EIT PID field is then open on every output's TSR tab.
    void EitFromInputsOnEveryOutput() {
        for (int o = 0; o < 4; ++o) {
            const SiConfiguration si = SiConfigurationOf(Data(), o);
            si.SetWord(SiConfiguration::kFlags, 0x0020);
            si.SetWord(SiConfiguration::kEitActualSource, static_cast<uint16_t>(1 + o));
            si.SetWord(SiConfiguration::kEitActualPid, 0x0012);
        }
    }

    // Shows `page` in a new sheet (its OnInitDialog and OnSetActive run).
    void Open(PropertyPage& page) {
        if (sheet_) sheet_->DestroyWindow();
        sheet_ = std::make_unique<PropertySheet>("Card");
        sheet_->AddPage(page);
        ASSERT_TRUE(sheet_->Create());
        ASSERT_TRUE(page.HasHandle());
    }
    // A hidden or disabled control keeps its place in the model: the helpers say what a
    // person sees.
    static bool Shown(const Window& w, int id) { return w.GetDlgItem(id)->IsWindowVisible(); }
    static bool Enabled(const Window& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled(); }
    static int Sel(const Window& w, int id) { return w.Ctrl<ComboBox>(id).GetCurSel(); }
    static int Count(const Window& w, int id) { return w.Ctrl<ComboBox>(id).GetCount(); }

private:
    std::unique_ptr<PropertySheet> sheet_;
};

}  // namespace koprana

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/PalEditorFixture.h"
#include "project/ProjectTables.h"
#include "resources/PalTwinTemplates.h"
#include "sim/PalReceiverModel.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

// The twin digital-to-PAL editor on the fixture's card, with a channel table whose rows 4
// and 5 carry first and second names ("K 21" / "X 21" at 474,5 MHz, "K 11" / "X 11" at
// 226,5 MHz) and a TV norm spacing of 7 MHz below 300 MHz and 8 MHz from there.
class PalTwinTest : public PalEditorTest<Karte_DVB_PAL_Twin_Sheet> {
protected:
    using Program = sim::PalReceiverModel::Program;
    using Page = Karte_DVB_PAL_Twin_Page;

    PalTwinTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        RegisterCardEditors();
        ChannelTable& table = Project().channels;
        table.rowCount = std::max<int32_t>(table.rowCount, 10);
        SetRow(4, "K 21", "X 21", "474,5", 0x47, 0x45);
        SetRow(5, "K 11", "X 11", "226,5", 0x22, 0x65);
        ChannelSpacing[0] = 70;
        ChannelSpacing[1] = 3000;
        ChannelSpacing[2] = 80;
    }
    ~PalTwinTest() override {
        for (int& s : ChannelSpacing) s = 0;
    }
    static void SetRow(int row, const char* first, const char* second, const char* text, uint8_t hi,
                       uint8_t lo) {
        ChannelRow& r = Project().channels.rows[row];
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, first);
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, second);
        r.SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, text);
        r.U8(ChannelRow::kFrequency2) = hi;
        r.U8(ChannelRow::kFrequency2 + 1) = lo;
    }
    sim::PalReceiverModel& Rx() { return *SimCard().receiver; }
    // A card in the project and in the slot; both channels receive three programs.
    sim::Card& Twin(uint8_t type, uint8_t firmware = 0x30) {
        sim::Card& card = Place(type, firmware);
        for (auto& ch : Rx().channels) {
            ch.multiplex = {
                Program{"Das Erste", 0, {{257, "deu"}, {258, "eng"}}, {"deu", "eng"}},
                Program{"Bayern 3", 1, {{301, "deu"}}, {}},
                Program{"Premiere", 2, {{401, "deu"}}, {"fra"}},
            };
            ch.selected = 1;
        }
        return card;
    }

    Page& P(int channel) { return editor_->Page(channel); }
    bool PShown(int channel, int id) { return P(channel).GetDlgItem(id)->IsWindowVisible(); }
    bool PEnabled(int channel, int id) { return P(channel).GetDlgItem(id)->IsWindowEnabled(); }
    std::string PText(int channel, int id) { return P(channel).GetDlgItemText(id); }
    int PSel(int channel, int id) { return P(channel).Combo(id).GetCurSel(); }
    std::string PSelected(int channel, int id) {
        ComboBox& c = P(channel).Combo(id);
        return c.GetCurSel() < 0 ? "" : c.GetText(c.GetCurSel());
    }
    void Tick() { editor_->OnTimer(CardEditor::kTimerId); }
    void Close() {
        editor_->Press(IDOK);
        EXPECT_TRUE(editor_->IsEnded());
    }
};

}  // namespace koprana

#pragma once

#include <string>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "resources/BaseUnitTemplate.h"
#include "support/UiTest.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"

namespace koprana {

// A base-unit window over a new project with the built-in channel table (K 2-4, S 1-10,
// K 5-12, S 11-41, K 21-69 and the free row; first and second names alike).
class OutputChannelTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        CurrentUnit = 0;
        CardSetupFlags = 0;
        ReportOutputDuplicates = 1;
        ChannelSpacing[0] = 70;
        ChannelSpacing[1] = 3000;
        ChannelSpacing[2] = 80;
        window.Create();
        // The opening laid the new project's unit out with five slots; these tests use all.
        ShownSlotCount = 8;
    }
    void TearDown() override {
        window.DestroyWindow();
        ReportOutputDuplicates = 1;
        CardSetupFlags = 0;
    }

    static int Row(const std::string& name) { return RowOfName(name, 0); }
    static uint16_t Code(const std::string& name, int which) {
        return Project().channels.rows[Row(name)].Frequency(which);
    }
    static CardRecord& Place(int unit, int slot, int type) {
        CardRecord& card = Card(unit, slot);
        card.Type() = static_cast<uint8_t>(type);
        return card;
    }
    // A row of the channel table with its own names and frequencies (tenths of MHz).
    static void SetRow(int row, const std::string& name1, int tenths1, const std::string& name2,
                       int tenths2) {
        ChannelRow& r = Project().channels.rows[row];
        r.Clear();
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name1);
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name2);
        auto text = [](int t) { return std::to_string(t / 10) + "," + std::to_string(t % 10); };
        r.SetText(ChannelRow::kFrequencyText1, ChannelRow::kTextWidth, text(tenths1));
        r.SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, text(tenths2));
        PutU16Be(r.bytes + ChannelRow::kFrequency1, NumberToBcd(tenths1));
        PutU16Be(r.bytes + ChannelRow::kFrequency2, NumberToBcd(tenths2));
    }
    // Rows `row` to `row + 2` named longer than the four characters of a label: "SK 21" to
    // "SK 23" (474,0, 482,0 and 490,0 MHz by their second frequencies).
    static void NameRowsLongerThanALabel(int row) {
        const int tenths[3][2] = {{4712, 4740}, {4792, 4820}, {4872, 4900}};
        for (int k = 0; k < 3; ++k) {
            const std::string name = "SK 2" + std::to_string(k + 1);
            SetRow(row + k, name, tenths[k][0], name, tenths[k][1]);
        }
    }
    ComboBox& A(int slot) { return window.OutputACombo(slot); }
    ComboBox& B(int slot) { return window.OutputBCombo(slot); }
    // A card of unit 0 whose output A is on `frequency`, labelled as the window labels it.
    static CardRecord& PlaceOnFrequency(int slot, int type, uint16_t frequency) {
        CardRecord& card = Place(0, slot, type);
        card.SetOutputFrequency(0, frequency);
        OutputChannelText(0, 0, slot, 1);
        return card;
    }
    // The slot's lists emptied and filled again from its card.
    void Refill(int slot) {
        A(slot).ResetContent();
        B(slot).ResetContent();
        window.RefillOutputChannels(slot, A(slot), B(slot));
    }
    // A digital card in slot 0 of unit 0 on K 30 asked onto `channel`, which the check finds in
    // use; the person answers No. Returns what the assignment returns.
    int AskedOntoChannelInUse(const std::string& channel) {
        Place(0, 0, 103).SetLabel(0, "K 30");
        window.FillOutputChannelCombos(0, A(0), B(0));
        Pick(A(0), channel);
        host.Expect("Error by the channel assignment!", IDNO);
        return window.AssignOutputChannel(0, 0, A(0), 1);
    }
    // Selects the entry that begins with the channel, as a person would in the open list.
    static int Pick(ComboBox& combo, const std::string& channel) {
        const int i = combo.FindString(-1, channel + " ");
        combo.SetCurSel(i);
        return i;
    }

    R_SystemDlg window;
};

}  // namespace koprana

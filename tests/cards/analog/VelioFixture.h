/*
 * Prepares tests that drive Karte_Velio_Sheet against the simulated head end. A test fills the
 * card record and the slot with Fm, then calls Open, which creates the sheet and keeps it in
 * editor_. The page helpers reach through editor_, so they need Open first. SubCommands and
 * Commands turn what was received into number lists, to be compared with lists built by Times and
 * Join.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/analog/Karte_Velio_Sheet.h"
#include "cards/common/CardDialogFixture.h"
#include "project/ByteFields.h"
#include "resources/VelioTemplates.h"

namespace koprana {

// An FM program card in slot 2 of the unit at bus address 3, and its editor opened
// modeless.
class KarteVelioTest : public CardDialogTest {
protected:
    KarteVelioTest() {
        // These globals outlive a test, so a value left behind would change how the next editor
        // opens.
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        ReplacementMode = 0;
    }
    ~KarteVelioTest() override {
        // The test may have closed the editor itself or never opened it.
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
    }

    // An FM program card of `type` in the project and in the slot, with named programs.
    sim::Card& Fm(uint8_t type, uint8_t firmware = 0x18, uint8_t hardware = 0x13) {
        Rec().Clear();
        sim::Card& card = Place(type, firmware, hardware);
        // Place enters just the hardware version in the ident entry itself.
        Project().unitInfo[0].cards[kSlot].SoftwareVersion() = firmware;
        for (int p = 0; p < 8; ++p) Rec().SetProgramName(0, p, "Radio " + std::to_string(p + 1));
        return card;
    }
    Karte_Velio_Sheet& Open() {
        editor_ = std::make_unique<Karte_Velio_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Dialog& InputPage() { return editor_->InputPage(); }
    Dialog& ProgramPage() { return editor_->ProgramPage(); }
    ComboBox& Combo(Dialog& page, int id) { return page.Ctrl<ComboBox>(id); }
    std::string Selected(Dialog& page, int id) {
        ComboBox& c = Combo(page, id);
        return c.GetCurSel() < 0 ? std::string("<none>") : c.GetLBText(c.GetCurSel());
    }
    bool Shown(Dialog& page, int id) { return page.GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(Dialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // The sub-commands the card received, in order.
    std::vector<int> SubCommands() {
        std::vector<int> out;
        for (const Bytes& b : SimCard().subRequests) out.push_back(b[1]);
        return out;
    }
    std::vector<int> Commands() {
        std::vector<int> out;
        // Byte 4 is the request code, the same byte that Sent compares.
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }
    static std::vector<int> Times(int n, int sub) { return std::vector<int>(n, sub); }
    // Join({Times(2, 5), {7}}) gives 5, 5, 7.
    static std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
        std::vector<int> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    void SetChannelRow(int row, const char* name1, const char* name2, const char* text2,
                       uint16_t frequency2) {
        ChannelRow& r = Project().channels.rows[row];
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name1);
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name2);
        r.SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, text2);
        // Stored high byte first and not derived from text2, so the caller passes a text and a
        // number that agree.
        PutU16Be(r.bytes + ChannelRow::kFrequency2, frequency2);
    }

    std::unique_ptr<Karte_Velio_Sheet> editor_;
};

}  // namespace koprana

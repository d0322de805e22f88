// Every card editor gives back what it shows: once a record has been through the editor,
// opening it again and pressing OK without touching anything leaves the project as it was. A
// value the pages show in a form that does not read back the same (a lost digit, a list
// without the stored entry, a flag recomputed from controls that do not show it) would
// change it on every opening.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditor.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/CardEditorServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

template <class T>
std::vector<uint8_t> BytesOf(const T& t) {
    const auto* p = reinterpret_cast<const uint8_t*>(&t);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

class EditorRoundTrip : public CardDialogTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RegisterCardEditors();
        host.AnswerUnexpectedCautiously(true);
        UnitSettingsPending = 0;
        ReplacementMode = 0;
    }
    // Opens the slot's editor and presses OK.
    void OpenAndClose() {
        ReopenEditorFlag = 0;
        PageReopenFlag = 0;
        const auto entry = FindCardEditor(Rec().Type());
        ASSERT_TRUE(entry);
        SelectCurrentCard(0, kSlot);
        const auto editor = entry->make();
        ASSERT_TRUE(editor->Create());
        host.Pump();
        editor->Press(IDOK);
        ASSERT_FALSE(editor->HasHandle()) << "OK left the editor open";
    }
    // Values every editor accepts: frequencies, sound carriers, rates and a channel label.
    void Plan() {
        for (int ch = 0; ch < 2; ++ch) {
            const ChannelFields& f = CardRecord::Channel(ch);
            Rec().SetU16(f.inputFrequency, 0x1234);
            Rec().SetU16(f.soundCarriers, 0x6500);
            Rec().SetU16(f.soundCarriers + 2, 0x7400);
            Rec().U8(f.soundCarriers + 5) = 112;
            Rec().SetOutputFrequency(ch, 0x4712);
            Rec().SetOutputSymbolRate(ch, 0x6900);
            Rec().SetInputSymbolRate(ch, 0x2750);
            Rec().SetLabel(ch, "K 21");
        }
        for (int k = 0; k < 4; ++k) {
            Data().SetOutputSymbolRate(k, 0x6900);
            Data().SetOutputFrequency(k, 0x4712);
        }
    }
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> all = BytesOf(Settings());
        for (const auto& part : {BytesOf(Unit(0)), BytesOf(Project().unitInfo[0]), BytesOf(Data())})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_P(EditorRoundTrip, ASecondOpeningChangesNothing) {
    const int type = GetParam();
    Place(static_cast<uint8_t>(type));
    Rec().Type() = static_cast<uint8_t>(type);
    ResetCardRRecord(kSlot, 0);
    Plan();
    if (type == 67 || type == 75) Rec().SubCode() = '1';
    OpenAndClose();  // the pages write what they fill in at opening
    const std::vector<uint8_t> before = Snapshot();
    host.ClearPrompts();
    OpenAndClose();
    const std::vector<uint8_t> after = Snapshot();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << "byte " << i << " of the project snapshot";
    EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
}

// The FM cards and the routing cards with drop filters refuse the plan above (FM frequencies,
// a drop filter for every exit); their own tests fill records of their kind.
std::vector<int> TypesWithAnEditor() {
    RegisterCardEditors();
    std::vector<int> types;
    for (int type = 1; type < 256; ++type)
        if (FindCardEditor(type) && type != 81 && type != 82 && type != 84 && type != 162 &&
            type != 193 && type != 194 && type != 248)
            types.push_back(type);
    return types;
}

INSTANTIATE_TEST_SUITE_P(EveryType, EditorRoundTrip, testing::ValuesIn(TypesWithAnEditor()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace koprana

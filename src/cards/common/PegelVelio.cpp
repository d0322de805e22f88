#include "cards/common/PegelVelio.h"

#include <vector>

#include "cards/common/LevelSteps.h"
#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/LevelTemplates.h"

namespace koprana {

namespace {

// List index = level byte + 9: the first entry is +4,5 dB (byte -9), the last -30,0 dB (60).
constexpr int kIndexOffset = 9, kEntries = 70;

uint8_t& LevelByte(int program) {
    return Card(CurrentUnit, CurrentCard).U8(card_field::kRfLevels + static_cast<size_t>(program));
}

int LabelId(int program) {
    return program < 2 ? IDC_PROGRAM_LEVEL_LABEL_1 + program
                       : IDC_PROGRAM_LEVEL_LABEL_3 + program - 2;
}

}  // namespace

PegelVelio::PegelVelio() : Dialog(kProgramLevelsTemplate) {
    m_Level.fill(-1);
    OnCommand(IDC_LEVEL_READ, [this] { OnParameterRead(); });
    OnCommand(IDC_LEVEL_WRITE, [this] { OnParameterWrite(); });
}

void PegelVelio::DoDataExchange(DataExchange& dx) {
    for (int p = 0; p < 8; ++p) DDX_CBIndex(dx, IDC_PROGRAM_LEVEL_1 + p, m_Level[p]);
}

bool PegelVelio::OnInitDialog() {
    Dialog::OnInitDialog();
    GetDlgItem(IDC_LEVEL_WRITE)->EnableWindow(true);
    const int programs = CardRecord::FmProgramCount(Card(CurrentUnit, CurrentCard).Type());
    for (int p = 0; p < 8; ++p) {
        FillDbList(Ctrl<ComboBox>(IDC_PROGRAM_LEVEL_1 + p), 45, -300, 5);
        if (p < programs) continue;
        GetDlgItem(IDC_PROGRAM_LEVEL_1 + p)->ShowWindow(SW_HIDE);
        GetDlgItem(LabelId(p))->ShowWindow(SW_HIDE);
    }
    Load();
    RememberLevels();
    return true;
}

void PegelVelio::RememberLevels() {
    std::vector<uint8_t*> bytes;
    for (int p = 0; p < 8; ++p) bytes.push_back(&LevelByte(p));
    shown_.Remember(bytes);
}

void PegelVelio::Load() {
    const int programs = CardRecord::FmProgramCount(Card(CurrentUnit, CurrentCard).Type());
    for (int p = 0; p < programs; ++p) {
        // A byte outside the list selects nothing (and stays as it is).
        const int index = static_cast<int8_t>(LevelByte(p)) + kIndexOffset;
        m_Level[p] = index >= 0 && index < kEntries ? index : -1;
    }
    UpdateData(false);
}

void PegelVelio::Store() {
    UpdateData(true);
    const int programs = CardRecord::FmProgramCount(Card(CurrentUnit, CurrentCard).Type());
    for (int p = 0; p < programs; ++p)
        if (m_Level[p] >= 0) LevelByte(p) = static_cast<uint8_t>(m_Level[p] - kIndexOffset);
}

void PegelVelio::OnParameterRead() {
    if (!IdentifyBaseUnit(this)) return;
    if (ReadRfLevelAdjust(this, CurrentUnit, CurrentCard) != 0) return;
    Load();
    RememberLevels();
    GetDlgItem(IDC_LEVEL_WRITE)->EnableWindow(true);
}

void PegelVelio::OnParameterWrite() {
    Store();
    if (!IdentifyBaseUnit(this)) return;
    if (WriteRfLevelAdjust(this, CurrentUnit, CurrentCard) == 0) RememberLevels();
}

// Levels chosen here and not yet on the card are marked as the card's own, so that the
// editor's next Program card sends them instead of reading the card's over them.
void PegelVelio::OnOK() {
    Store();
    shown_.MarkIfChanged(CurrentUnit, CurrentCard);
    EndDialog(IDOK);
}

}  // namespace koprana

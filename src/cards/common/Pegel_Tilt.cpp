/*
 * Edits output levels and tilts as list indexes, held between the record bytes and the combo
 * boxes. Load turns bytes into indexes and Store turns them back; both work on the current unit
 * and card, for as many outputs as the card type shows. A write stores first and then either sends
 * the table items or is deferred by the guard, whose timer runs the write again. After each load
 * or successful send the bytes are remembered, so that OK can tell whether the choice still
 * differs.
 */
#include "cards/common/Pegel_Tilt.h"

#include <vector>

#include "cards/common/LevelSteps.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/UnitServices.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/LevelTemplates.h"

namespace koprana {

namespace {

// These arrays, kTiltBytes, m_Level and m_Tilt share one index, the output in the order A, B, 2A,
// 2B.
constexpr int kLevelLists[4] = {IDC_LEVEL_A, IDC_LEVEL_B, IDC_LEVEL_2A, IDC_LEVEL_2B};
constexpr int kLevelLabels[4] = {IDC_LEVEL_A_LABEL, IDC_LEVEL_B_LABEL, IDC_LEVEL_2A_LABEL,
                                 IDC_LEVEL_2B_LABEL};
constexpr int kTiltLists[4] = {IDC_TILT_A, IDC_TILT_B, IDC_TILT_2A, IDC_TILT_2B};
constexpr int kTiltLabels[4] = {IDC_TILT_A_LABEL, IDC_TILT_B_LABEL, IDC_TILT_2A_LABEL,
                                IDC_TILT_2B_LABEL};
// Tilt bytes: signed tenths of dB, -20 to +20; list index = byte + 20.
constexpr int kTiltOffset = 20, kTiltEntries = 41;
constexpr size_t kTiltBytes[4] = {400, 401, 402, 403};
constexpr int kLevelTable = 69, kReadKind = 3, kWriteKind = 4;

int Type() {
    return Card(CurrentUnit, CurrentCard).Type();
}
bool EncoderCard(int type) {
    return type == 110 || type == 111;
}
// Outputs 2A and 2B have their rows on these cards only.
bool FourOutputs(int type) {
    return InRange(type, 149, 151);
}
// The outputs a card type shows: A only, A and B, or all four.
int Outputs(int type) {
    return EncoderCard(type) ? 1 : FourOutputs(type) ? 4 : 2;
}

// The first two outputs lie in the card record at 396 and 397, the other two in the card's data
// area. The reference serves reading, storing and the pointers that RememberLevels collects.
uint8_t& LevelByte(int k) {
    if (k < 2) return Card(CurrentUnit, CurrentCard).U8(396 + static_cast<size_t>(k));
    return CardData(CurrentUnit, CurrentCard).U8(k == 2 ? 305377 : 305383);
}

}  // namespace

Pegel_Tilt::Pegel_Tilt() : Dialog(kLevelTiltTemplate) {
    // -1 means no selection, and Store passes over it, so an index that Load has not set cannot
    // overwrite a byte.
    m_Level.fill(-1);
    m_Tilt.fill(-1);
    OnCommand(IDC_LEVEL_READ, [this] { OnParameterRead(); });
    OnCommand(IDC_LEVEL_WRITE, [this] { OnParameterWrite(); });
    OnCommand(IDC_LEVEL_A_LABEL, [this] { OnToggleTilt(); });
}

void Pegel_Tilt::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < 4; ++k) {
        DDX_CBIndex(dx, kLevelLists[k], m_Level[k]);
        DDX_CBIndex(dx, kTiltLists[k], m_Tilt[k]);
    }
}

bool Pegel_Tilt::OnInitDialog() {
    Dialog::OnInitDialog();
    const int type = Type();
    guard_.Release();
    // 0 to -155 in single tenths makes 156 entries, the limit Load tests against. The list index
    // is the level byte itself: byte 23 shows "-2.3 dB".
    m_RangeStart = 0;
    m_RangeEnd = -155;
    m_RangeStep = 1;
    GetDlgItem(IDC_LEVEL_WRITE)->EnableWindow(true);
    GetDlgItem(IDC_LEVEL_A)->EnableWindow(true);
    for (int k = 0; k < 4; ++k) {
        if (k >= 2 && !FourOutputs(type)) continue;
        FillDbList(Ctrl<ComboBox>(kLevelLists[k]), m_RangeStart, m_RangeEnd, m_RangeStep);
        FillDbList(Ctrl<ComboBox>(kTiltLists[k]), -20, 20, 1);
    }

    const char* const* levels;
    const char* const* tilts;
    static const char* const kPairLevels[4] = {
        "Channel A:", "Channel B:", "Channel B1:", "Channel B2:"};
    static const char* const kPairTilts[4] = {"Kanal A:", "Kanal B:", "Kanal B1:", "Kanal B2:"};
    static const char* const kQuadLevels[4] = {
        "Channel A1:", "Channel A2:", "Channel A3:", "Channel A4:"};
    static const char* const kQuadTilts[4] = {"Kanal A1:", "Kanal A2:", "Kanal A3:", "Kanal A4:"};
    static const char* const kOtherLevels[4] = {
        "Channel A1:", "Channel A2:", "Channel B1:", "Channel B2:"};
    static const char* const kOtherTilts[4] = {"Kanal A1:", "Kanal A2:", "Kanal B1:", "Kanal B2:"};
    if (type == 152 || type == 153) {
        levels = kPairLevels;
        tilts = kPairTilts;
    } else if (type == 151) {
        levels = kQuadLevels;
        tilts = kQuadTilts;
    } else {
        levels = kOtherLevels;
        tilts = kOtherTilts;
    }
    for (int k = 0; k < 4; ++k) {
        SetDlgItemText(kLevelLabels[k], levels[k]);
        SetDlgItemText(kTiltLabels[k], tilts[k]);
    }
    // This has to follow the loop above, which writes the general texts into the same two labels.
    if (EncoderCard(type)) {
        SetDlgItemText(IDC_LEVEL_A_LABEL, "Channel:");
        SetDlgItemText(IDC_TILT_A_LABEL, "Channel:");
    }
    // Starts at 1 because output A is shown for each card type. The tilt rows are not handled here
    // but in OnToggleTilt.
    for (int k = 1; k < 4; ++k) {
        if (k < Outputs(type)) continue;
        GetDlgItem(kLevelLabels[k])->ShowWindow(SW_HIDE);
        GetDlgItem(kLevelLists[k])->ShowWindow(SW_HIDE);
    }
    Load();
    RememberLevels();
    return true;
}

// The level and tilt bytes of the outputs the dialog shows.
void Pegel_Tilt::RememberLevels() {
    std::vector<uint8_t*> bytes;
    for (int k = 0; k < Outputs(Type()); ++k) {
        bytes.push_back(&LevelByte(k));
        bytes.push_back(&Card(CurrentUnit, CurrentCard).U8(kTiltBytes[k]));
    }
    shown_.Remember(bytes);
}

void Pegel_Tilt::Load() {
    const int outputs = Outputs(Type());
    for (int k = 0; k < outputs; ++k) {
        // Bytes outside the lists select nothing and stay as they are.
        const int level = LevelByte(k);
        m_Level[k] = level < 156 ? level : -1;
        // The byte is signed: 0xEC is -20 and selects entry 0, 0x00 selects entry 20 ("0.0 dB"),
        // and 0x14 selects entry 40.
        const int tilt =
            static_cast<int8_t>(Card(CurrentUnit, CurrentCard).U8(kTiltBytes[k])) + kTiltOffset;
        m_Tilt[k] = tilt >= 0 && tilt < kTiltEntries ? tilt : -1;
    }
    UpdateData(false);
}

void Pegel_Tilt::Store() {
    UpdateData(true);
    const int outputs = Outputs(Type());
    for (int k = 0; k < outputs; ++k) {
        // An index of -1 stands for a byte the list cannot show; writing it would replace that
        // byte by 255.
        if (m_Level[k] >= 0) LevelByte(k) = static_cast<uint8_t>(m_Level[k]);
        if (m_Tilt[k] >= 0)
            Card(CurrentUnit, CurrentCard).U8(kTiltBytes[k]) =
                static_cast<uint8_t>(m_Tilt[k] - kTiltOffset);
    }
}

void Pegel_Tilt::OnToggleTilt() {
    m_TiltShown = !m_TiltShown;
    const int cmd = m_TiltShown ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_TILT_GROUP)->ShowWindow(cmd);
    // Limited to the outputs of the card type, so that a click does not bring up tilt rows for
    // outputs the card lacks.
    const int outputs = Outputs(Type());
    for (int k = 0; k < outputs; ++k) {
        GetDlgItem(kTiltLabels[k])->ShowWindow(cmd);
        GetDlgItem(kTiltLists[k])->ShowWindow(cmd);
    }
}

void Pegel_Tilt::OnParameterRead() {
    if (!IdentifyBaseUnit(this)) return;
    const int type = Type();
    const int indexes = Outputs(type);
    // The levels and tilts of the items, not the outputs' tuning beside them: that stays what
    // the project plans.
    for (int index = 1; index <= indexes; ++index)
        if (TransferConfigTable(CurrentUnit, this, CurrentCard, 0, kReadKind, kLevelTable, index, 0,
                                {}, kDecodeLevelAndTilt) != 0)
            return;
    // Reached only when each item was read; a failed transfer returns earlier and leaves the guard
    // and the shown selection alone.
    guard_.Release();
    Load();
    RememberLevels();
    GetDlgItem(IDC_LEVEL_WRITE)->EnableWindow(true);
    GetDlgItem(IDC_LEVEL_A)->EnableWindow(true);
}

void Pegel_Tilt::OnParameterWrite() {
    // Storing comes before the guard is asked, so a deferred write already has its values in the
    // record if the dialog is cancelled.
    Store();
    if (guard_.Defer()) return;
    SendLevels();
}

bool Pegel_Tilt::SendLevels() {
    const int indexes = Outputs(Type());
    for (int index = 1; index <= indexes; ++index)
        if (TransferConfigTable(CurrentUnit, this, CurrentCard, 4, kWriteKind, kLevelTable, index,
                                0, {}, 0) != 0)
            return false;
    // The guard starts and the bytes count as sent only after the last item went through. A
    // failure part of the way leaves both as they were, and the bytes still differ from the
    // remembered ones.
    guard_.Started();
    RememberLevels();
    return true;
}

void Pegel_Tilt::OnTimer(int id) {
    if (id != LevelWriteGuard::kTimerId) return;
    // Expired has cleared the running flag, so this write is not deferred again. It stores once
    // more and so picks up selections made since the button was pressed.
    if (guard_.Expired()) OnParameterWrite();
}

// Levels or tilts chosen here and not yet on the card are marked as the card's own, so that
// the editor's next Program card sends them instead of reading the card's over them.
void Pegel_Tilt::OnOK() {
    Store();
    // The comparison has to come before the flush, because a successful SendLevels remembers the
    // bytes anew.
    shown_.MarkIfChanged(CurrentUnit, CurrentCard);
    if (guard_.FlushBeforeClose()) SendLevels();
    EndDialog(IDOK);
}

void Pegel_Tilt::OnCancel() {
    // Nothing is stored here: the deferred write sends what the record took when the button was
    // pressed, and later selections are dropped.
    if (guard_.FlushBeforeClose()) SendLevels();
    EndDialog(IDCANCEL);
}

}  // namespace koprana

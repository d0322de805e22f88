#pragma once

// The output segments of the head-end: naming the segments, and assigning each card of
// the current base unit to one or more of them. Both dialogs mark the project modified
// when they end with OK.

#include <array>

#include "toolkit/Dialog.h"
#include "ui/Label.h"

namespace koprana {

// "Input of the output segments": the names of the 24 segments.
class BereichsdefinitionDlg : public Dialog {
public:
    BereichsdefinitionDlg();
    bool OnInitDialog() override;
    void OnOK() override;
};

// "Assignment of the output segments" for CurrentUnit: a column of segment boxes per card.
class BereichszuordnungDlg : public Dialog {
public:
    static constexpr int kHoverTimer = 119;
    static constexpr uint32_t kHoverPeriodMs = 100;

    BereichszuordnungDlg();
    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int id) override;

    // The texts a card shows above its column: program A, program B and the channel (UTF-8;
    // all empty for an empty slot).
    struct CardTexts {
        std::string programA, programB, channel;
    };
    static CardTexts TextsOf(int unit, int slot);

    const CLabel& SegmentLabel(int segment) const { return labels_[segment - 1]; }
    int EmphasisedRow() const { return hoverRow_; }

private:
    void RefreshSegments();
    void Invert(int slot);
    void OnEdit();
    // The segment row (1-24) of a box or a label, 0 for other controls.
    static int RowOfControl(int id);

    std::array<CLabel, 24> labels_;
    int hoverRow_ = 0;
};

}  // namespace koprana

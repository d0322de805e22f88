#pragma once

#include <cstdint>

#include "toolkit/PropertySheet.h"

namespace koprana {

class ComboBox;

// The drop list of channel A and the pass list of channel B of type 117: ten PIDs each in
// the card record (bit 15 marks a used entry), programmed on their own, copied into the
// project's other type-117 cards, and the card's FIFO measured once a second.
class Karte_D_Twin4_Page_Opt : public PropertyPage {
public:
    static constexpr int kMeasureTimer = 114;
    static constexpr int kListRoom = 10;

    Karte_D_Twin4_Page_Opt();

    // Both lists from the record, the measurement fields emptied.
    void ShowDropPassLists();
    // Both lists from their combos into the record, then the pass/drop check: 1 go on, 0 the
    // person stopped at the question.
    int CheckDropPassLists();
    bool Measuring() const { return measuring_ != 0; }
    // Ends a running FIFO measurement (leaving the page, closing the editor).
    void StopMeasurement();

    void OnTimer(int id) override;

protected:
    bool OnInitDialog() override;
    bool OnKillActive() override;

private:
    void AddPid(bool drop);
    void DeletePid(bool drop);
    void RewriteList(ComboBox& combo, size_t offset);
    void ProgramFilter();
    void TakeOver();
    void ToggleMeasurement();
    void MeasureStep();

    uint8_t measuring_ = 0;
};

// The list of ten entries at `offset` of the current card shown in `combo` ("none" when
// empty); the walk ends at the first unused entry.
void ShowDropPassList(ComboBox& combo, size_t offset);
// FIFO bytes as the page shows them: whole packets of 188 bytes less one, never below 0.
int FifoPackets(uint32_t bytes);

}  // namespace koprana

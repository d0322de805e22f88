#pragma once

#include <string>

#include "cards/common/CardEditor.h"

namespace koprana {

// The single-channel analog cards: satellite receiver-modulators (types 64-69, and 0 for a
// slot whose type is still unread), terrestrial channel converters (74, 76, 77) and the
// A/V modulator (75 with its sub-codes). The card takes all its parameters in the card
// record, so Read card and Program card move the record alone.
class Karte_A_Dlg : public CardEditor {
public:
    Karte_A_Dlg();

    // The "active" box's value (output switched on); 0 until a type with the box shows it.
    int m_Active = 0;

protected:
    void FillLists() override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    void OnRecordRead(int type) override;
    bool VersionFromRecord(int type) const override;
    int SatelliteChannels() const override;
    int CheckVersionLimits(const CardRecord& installed) override;
    int ReadBack() override;

private:
    int Type() const;
    bool IsConverter() const;  // 74, 76, 77: input channel and frequency in tenths
    void OnInputChannelChange();
    int installedType_ = 0;
};

}  // namespace koprana

#pragma once

#include <string>

#include "satdb/SatProgramDlgBase.h"

namespace koprana {

// "Edit the analog satellite programs": the analog programs of one database at a time.
class SAT_ProgAnalogDlg : public SatProgramDlgBase {
public:
    SAT_ProgAnalogDlg();

    void DoDataExchange(DataExchange& dx) override;

    // The texts of the fields (UTF-8, as the controls hold them) and the radio choices
    // (-1: none chosen).
    std::string m_Name, m_Sound1, m_Sound2, m_Frequency;
    int m_AudioMode = -1, m_AudioBandwidth = -1, m_Deemphasis = -1, m_Polarisation = -1;

protected:
    bool StoreShown() override;
    void Show(int i) override;
    void SetNewSatelliteFields() override;
    void SetNewItemFields() override;
    void EnableFields(bool enable) override;
    int ItemCount() const override { return analog_->Count(); }
    std::string ItemName(int i) const override;
    void SetItemName(int i, const std::string& name) override;
    void RemoveItem(int i) override;
    void SortItems() override { SortByName(*analog_); }
    bool OtherTableUsed() const override { return packets_->Count() > 0; }
    bool OnInitDialog() override;
};

}  // namespace koprana

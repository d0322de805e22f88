#pragma once

#include <array>
#include <string>

#include "satdb/SatProgramDlgBase.h"

namespace koprana {

// "Edit the digital satellite programs": the program packets of one database at a time.
class SAT_ProgDigitalDlg : public SatProgramDlgBase {
public:
    SAT_ProgDigitalDlg();

    void DoDataExchange(DataExchange& dx) override;

    // The texts of the fields (UTF-8) and the radio choices (-1: none chosen).
    std::string m_Frequency, m_Name, m_SymbolRate, m_TsId, m_OnId;
    std::array<std::string, 9> m_Programs;
    int m_Polarisation = -1, m_Standard = -1;

protected:
    bool StoreShown() override;
    void Show(int i) override;
    void SetNewSatelliteFields() override;
    void SetNewItemFields() override;
    void EnableFields(bool enable) override;
    int ItemCount() const override { return packets_->Count(); }
    std::string ItemName(int i) const override;
    void SetItemName(int i, const std::string& name) override;
    void RemoveItem(int i) override;
    void SortItems() override { SortByName(*packets_); }
    bool OtherTableUsed() const override { return analog_->Count() > 0; }
    bool OnInitDialog() override;

private:
    void OnHexDisplay();
    // False, after its message, when a shown identity is past 16 bits.
    bool IdsFit();
    void ShowIds(const SatProgramPacket& p);
    void StoreIds(SatProgramPacket& p);
    void ShowHexButtonText();
};

}  // namespace koprana

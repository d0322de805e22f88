#pragma once

#include <cstdint>

#include "toolkit/PropertySheet.h"

namespace koprana {

// The pages of the FM program card editor. They own their controls only: the sheet loads
// them from the card record, collects them back and runs every exchange with the card.
// Where a page needs the sheet, it sets a request that the sheet's timer takes up.

// The two tuners ("Input parameter").
class Karte_Velio_Page : public PropertyPage {
public:
    Karte_Velio_Page();
    bool OnInitDialog() override;

    int m_ErrorInfoRequest = 0;

private:
    void OnChannelChange(int tuner);
    void OnSignalQuality(int input);
};

// The eight programs ("Program overview").
class Karte_Velio_pAusgang : public PropertyPage {
public:
    Karte_Velio_pAusgang();
    bool OnInitDialog() override;

    int m_SearchRequest = 0;
    int m_ErrorInfoRequest = 0;
    uint8_t m_ChangedProgram = 0;   // 1..8: the program whose service list changed last
    uint8_t m_PendingPrograms = 0;  // bit p: program p+1's list changed, not yet assigned

private:
    void OnRds(int program);
    void OnOptions(int program);
};

// The options of one program: manual program selection and the RDS source.
class Karte_Velio_Optionen : public Dialog {
public:
    explicit Karte_Velio_Optionen(int program);
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableFields();
    int program_;
};

}  // namespace koprana

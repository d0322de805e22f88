#pragma once

#include "toolkit/Dialog.h"

namespace koprana {

// Where an FM program card takes the RDS clock time from ("Source for the RDS-Time signal
// (CT)"): the RDS stream of one of its programs, or the time table of one of its tuners.
// Record byte 1162 holds the choice; Read and Set exchange it with the card at once.
class RDS_Zeitsignal : public Dialog {
public:
    RDS_Zeitsignal();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

    void OnReadConfiguration();
    void OnSetConfiguration();

    int m_FromRds = 0, m_FromTdt = 0;

private:
    void ShowByte();
    void StoreByte();
    void EnableCombos();
    // The card's firmware takes the setting (true), or the person was told it does not.
    bool FirmwareGate();
};

}  // namespace koprana

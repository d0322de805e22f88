#pragma once

// "Control of multiswitches": how the base unit CurrentUnit drives the external multiswitch
// of one group of five inputs (box 0: Extern 1-5, box 1: Extern 6-10): supply voltage, 22 kHz
// tone and, with DiSEqC 2.0, satellite A or B. Program Box and Read Box exchange the bytes
// the unit keeps, which are box 0's.

#include "toolkit/Dialog.h"

namespace koprana {

class DiseqcDlg : public Dialog {
public:
    DiseqcDlg();

    // Chosen by the opener before DoModal.
    void SetBoxIndex(int box) { box_ = box == 1 ? 1 : 0; }

    bool OnInitDialog() override;
    void OnOK() override;
    void ProgramBox();
    void ReadBox();

    // Voltage list index and the input byte's bits 0-1, both ways.
    static int VoltageBits(int index);
    static int VoltageIndex(int bits);

private:
    void Load();
    void Store();
    void OnDiseqcClicked();

    int box_ = 0;
};

}  // namespace koprana

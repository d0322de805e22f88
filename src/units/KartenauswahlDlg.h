#pragma once

// The installer's choice of the card types the base-unit window offers: the favoured
// plug-in cards, the card archive of older types and the extended functions (the option
// bits of the card setup file). Only the first dialog's Close writes the file; the other
// two change the flags in memory.

#include "toolkit/Dialog.h"

namespace koprana {

class KartenauswahlDlg : public Dialog {
public:
    KartenauswahlDlg();

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int savedUnit_ = 0;
    int savedCard_ = 0;
};

class KartenArchivauswahlDlg : public Dialog {
public:
    KartenArchivauswahlDlg();

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int savedUnit_ = 0;
    int savedCard_ = 0;
};

class KartenfunktionenDlg : public Dialog {
public:
    KartenfunktionenDlg();

    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace koprana

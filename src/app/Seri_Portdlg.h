#pragma once

#include "toolkit/Dialog.h"

namespace koprana {

// "PC Options": the PC's communication interface, the USB box or a COM port 1-50.
class Seri_Portdlg : public Dialog {
public:
    Seri_Portdlg();

    static constexpr int kPortCount = 50;
    int usbChosen = 0;  // 0 or 1
    int comPort = 1;    // 1-50; a port outside the list stays as it was

    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnUsbClicked();
};

}  // namespace koprana

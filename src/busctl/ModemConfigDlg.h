#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

class BcFramePort;

// The bus controller's settings in the project (BusControllerSettings): shown by generation
// and modem type, programmed into the bus controller request by request (a TQ 7 takes them
// inside the project it is sent) and read back from it.
class ModemConfigDlg : public Dialog {
public:
    // `frame` saves the project before a TQ 7 transmission; without one that button says
    // nothing can be saved.
    explicit ModemConfigDlg(Window* parent = nullptr, BcFramePort* frame = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;
    void OnOK() override;

    void ProgramBusController();
    void ReadBusController();
    void OnTransmitToBc();

    // Loads the settings into the controls and enables them by generation and modem type.
    void ShowSettings();
    // The controls into the settings: answer-after index, identification code and PIN.
    void StoreControls();

    Window* m_pParent;

private:
    void SetProgress(int pos);
    void ShowVersion();
    // The message of a failed programming; returns with the bar at 0.
    void ProgramFailed();
    BcFramePort* m_Frame;
};

// The bus controller's version as shown: "Version " and its four BCD digits with a point
// after the second ("Version 01.15").
std::string BcVersionText();

}  // namespace koprana

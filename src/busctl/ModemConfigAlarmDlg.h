#pragma once

#include "toolkit/Dialog.h"

namespace koprana {

// Whom the bus controller alerts by SMS and for what: the call numbers, the alarm causes
// with the temperature limit, the info text and the e-mail alarm. Stores into the project's
// bus-controller settings on "&Close".
class ModemConfigAlarmDlg : public Dialog {
public:
    explicit ModemConfigAlarmDlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;
    void OnOK() override;

    Window* m_pParent;
};

}  // namespace koprana

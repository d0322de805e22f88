#pragma once

#include "toolkit/Dialog.h"

namespace koprana {

// The print command's choice: which lists to print and from which to which base unit the
// system configuration goes on paper.
class DruckausgabeDlg : public Dialog {
public:
    DruckausgabeDlg();

    // What the command sets before the dialog opens: the three program lists ticked, and
    // the LCN list offered and ticked only for a third- or fourth-generation bus controller.
    void PresetFromProject();

    int m_Analog = 0;
    int m_Digital = 0;
    int m_Radio = 0;
    int m_Lcn = 0;
    int m_LcnEnabled = 0;
    int m_Cam = 0;
    int m_FromSelection = 0;  // 0: no system configuration; n: from base unit n
    int m_UpToUnit = 0;       // 1-based

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace koprana

#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// "Data input" of one program of the LCN selection: name, type and the three IDs in the
// program-wide ID format. The caller sets the title and, for editing, the values; OK only
// with a name and three IDs that each read as a 16-bit number in that format.
class LCN_InputDlg : public Dialog {
public:
    static constexpr size_t kTitleChars = 100;

    LCN_InputDlg();

    std::string m_Title;
    int m_TypeIndex = 0;  // 0 SD-TV, 1 HD-TV, 2 Radio
    std::string m_Name;   // UTF-8, at most 30 characters
    std::string m_ServiceId;
    std::string m_TsId;
    std::string m_OnId;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace koprana

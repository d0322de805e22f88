#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// A modal one-line text input with a prompt and, when the title flag is set, a caption of
// its own ("Datainput" otherwise). The caller sets the prompt and the initial text, runs
// it, and on OK reads the entered text.
class TexteingabeDlg : public Dialog {
public:
    static constexpr size_t kTitleChars = 100;

    TexteingabeDlg();

    // Copies at most 99 bytes of the title and sets the title flag.
    void SetTitle(const std::string& title);

    std::string m_Title;
    int m_TitleFlag = 0;
    std::string m_Prompt;
    std::string m_Text;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace koprana

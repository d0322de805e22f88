/*
 * Moves prompt and text between members and controls through the data exchange; a title, cut to 99
 * bytes, replaces the template's caption once the base initialisation has run.
 */
#include "ui/TexteingabeDlg.h"

#include "resources/ShellDialogs.h"

namespace koprana {

TexteingabeDlg::TexteingabeDlg() : Dialog(kTextInputTemplate) {}

void TexteingabeDlg::SetTitle(const std::string& title) {
    m_Title = title.substr(0, kTitleChars - 1);
    m_TitleFlag = 1;
}

void TexteingabeDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TEXT_INPUT_PROMPT, m_Prompt);
    DDX_Text(dx, IDC_TEXT_INPUT_EDIT, m_Text);
}

bool TexteingabeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    if (m_TitleFlag) SetWindowText(m_Title);
    return true;
}

}  // namespace koprana

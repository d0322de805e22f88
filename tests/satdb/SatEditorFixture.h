/*
 * Opens the analog and digital program editors for real and drives them from test code while they
 * are modal, then reads the databases they leave below the Satelliten folder. Control is inverted:
 * a test queues handlers on the host first, and the host calls them when the editor or one of its
 * prompts opens. Answers to prompts must therefore be queued before the step that raises them.
 */
#pragma once

#include <filesystem>
#include <functional>

#include "SatDbFixture.h"
#include "resources/SatProgramTemplates.h"
#include "resources/ShellDialogs.h"
#include "satdb/SAT_ProgAnalogDlg.h"
#include "satdb/SAT_ProgDigitalDlg.h"
#include "toolkit/WinTypes.h"

namespace koprana {

inline const char* const kEmptyDb =
    "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n"
    "***DVB-S2 Transponder***\r\n";

class SatEditorTest : public SatDbTest {
protected:
    // Runs an editor; `drive` works it while it is open and presses "&Close" unless it ended.
    template <class Dlg>
    void Run(const std::function<void(Dlg&)>& drive, int imported = 0) {
        Dlg dlg;
        dlg.m_Imported = imported;
        // Queued before DoModal because DoModal does not return until the dialog has ended. The
        // cast relies on the host passing dlg itself back.
        host.ExpectDialog(dlg.TemplateId(), [&](Dialog& d) {
            drive(static_cast<Dlg&>(d));
            if (!d.IsEnded()) d.Press(IDOK);
        });
        dlg.DoModal(nullptr);
        ASSERT_TRUE(dlg.IsEnded());
    }
    void RunAnalog(const std::function<void(SAT_ProgAnalogDlg&)>& drive, int imported = 0) {
        Run<SAT_ProgAnalogDlg>(drive, imported);
    }
    void RunDigital(const std::function<void(SAT_ProgDigitalDlg&)>& drive, int imported = 0) {
        Run<SAT_ProgDigitalDlg>(drive, imported);
    }
    // The next name prompt is answered with `text` (nothing: cancelled).
    void AnswerPrompt(std::optional<std::string> text, std::string* prompt = nullptr,
                      std::string* proposal = nullptr) {
        // Captured by value since the handler runs after this function has returned; the two
        // pointers must still be valid then.
        host.ExpectDialog(IDD_TEXT_INPUT, [text, prompt, proposal](Dialog& d) {
            if (prompt) *prompt = d.GetDlgItemText(IDC_TEXT_INPUT_PROMPT);
            if (proposal) *proposal = d.GetDlgItemText(IDC_TEXT_INPUT_EDIT);
            // Prompt and proposal are read above this return so that a cancelled prompt can be
            // checked too.
            if (!text) return;
            d.SetDlgItemText(IDC_TEXT_INPUT_EDIT, *text);
            d.Press(IDOK);
        });
    }
    static std::vector<std::string> Items(const Dialog& d, int id) {
        std::vector<std::string> out;
        for (const ListItem& i : d.Ctrl<ListBox>(id).Items()) out.push_back(i.text);
        return out;
    }
    static void Type(Dialog& d, int id, const std::string& text) {
        d.Ctrl<Edit>(id).SetWindowText(text);
    }
    std::string Db(const std::string& name) const {
        return dir.Read("Satelliten/" + name + ".sat");
    }
    bool DbExists(const std::string& name) const {
        return std::filesystem::exists(dir.File("Satelliten/" + name + ".sat"));
    }
};

}  // namespace koprana

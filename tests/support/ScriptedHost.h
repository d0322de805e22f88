#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "toolkit/Dialog.h"
#include "toolkit/Printing.h"
#include "toolkit/UiHost.h"

namespace koprana {

// The tests' stand-in for the person at the screen. Message boxes are answered from a queue
// of expectations; anything unexpected fails the running test with the prompt's text. Modal
// dialogs are driven by callbacks that set controls and press buttons.
class ScriptedHost : public UiHost {
public:
    struct Prompt {
        std::string text;
        std::string caption;
        unsigned type = 0;
        int answer = 0;
    };

    explicit ScriptedHost(VirtualClock& clock) : clock_(clock) {}
    ~ScriptedHost() override;

    // The next message box must have this caption, or contain this in its text.
    ScriptedHost& Expect(const std::string& captionOrText, int answer);
    // As Expect, for a box that stays open `openMs` virtual milliseconds before it is
    // answered: the timers that fall due meanwhile fire in its loop, as they do while the
    // person at the screen reads it.
    ScriptedHost& ExpectOpenFor(const std::string& captionOrText, int answer, uint32_t openMs);
    // For sweeps over many damaged inputs: every message box that no expectation covers is
    // recorded and answered with the cautious answer (Cancel, No, OK) instead of failing.
    void AnswerUnexpectedCautiously(bool on) { cautious_ = on; }
    // The next modal dialog must use template `templateId` (0: any); `drive` works it and
    // must end it (press OK or Cancel). Without a drive the dialog is cancelled.
    ScriptedHost& ExpectDialog(int templateId, std::function<void(Dialog&)> drive = {});
    // The next file or folder chooser answers this (nothing: cancelled).
    ScriptedHost& ExpectFile(std::optional<std::string> path);

    // The next printer dialog answers with these settings (nothing: cancelled).
    ScriptedHost& ExpectPrinter(std::optional<PrintSettings> settings);
    // Documents printed, each a name and its pages as display lists.
    struct PrintedDocument {
        std::string name;
        std::vector<Canvas> pages;
        bool ended = false;
        bool aborted = false;
    };
    const std::vector<PrintedDocument>& Printed() const { return printed_; }
    // Makes the next document's start fail, as a printer that is off line does.
    void FailNextDocument() { failNextDoc_ = true; }
    // Makes the next document's end fail, as a printer that runs out of paper does.
    void FailNextDocumentEnd() { failNextDocEnd_ = true; }

    void SetKeyDown(int vk, bool down) { keys_[vk] = down; }
    void SetScreen(ScreenSize screen) { screen_ = screen; }
    ScreenSize Screen() override { return screen_; }

    // Runs the message loop for `ms` virtual milliseconds: posted messages and every timer
    // that falls due in that time fire, in time order.
    void RunFor(uint32_t ms);
    // Delivers what is pending now, as any message loop would.
    void Pump();

    const std::vector<Prompt>& Prompts() const { return prompts_; }
    std::vector<std::string> PromptTexts() const;
    void ClearPrompts() { prompts_.clear(); }
    // Fails the test for expectations that were never used, then forgets them.
    void VerifyAllUsed();

    // UiHost
    int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                   unsigned type) override;
    void RunModal(Dialog& dialog) override;
    void Attach(Window& window) override;
    void Detach(Window& window) override;
    std::optional<std::string> ChooseFile(Window* owner, const FileDialogSpec& spec) override;
    std::optional<std::string> ChooseFolder(Window* owner, const std::string& title,
                                            const std::string& initialDir) override;
    bool IsKeyDown(int vk) override;
    void PaintPump() override { ++paintPumps_; }
    bool ChoosePrinter(Window* owner, PrintSettings& settings) override;
    std::unique_ptr<PrintTarget> OpenPrinter(const PrintSettings& settings) override;

    int PaintPumps() const { return paintPumps_; }
    const std::vector<Window*>& OpenWindows() const { return open_; }
    std::vector<FileDialogSpec> fileRequests;

private:
    struct Answer {
        std::string match;
        int answer;
        uint32_t openMs = 0;
    };
    struct DialogScript {
        int templateId;
        std::function<void(Dialog&)> drive;
    };
    VirtualClock& clock_;
    std::deque<Answer> answers_;
    std::deque<DialogScript> dialogs_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::optional<PrintSettings>> printers_;
    std::vector<PrintedDocument> printed_;
    bool failNextDoc_ = false;
    bool failNextDocEnd_ = false;
    friend class RecordingPrinter;
    std::map<int, bool> keys_;
    std::vector<Prompt> prompts_;
    std::vector<Window*> open_;
    int paintPumps_ = 0;
    bool cautious_ = false;
    ScreenSize screen_;
};

// The answer a cautious person gives to an unexpected box: Cancel, No, or OK.
int SafeAnswer(unsigned type);

}  // namespace koprana

/*
 * Plays back the answers a test has queued: each prompt from the code under test takes the front
 * entry of the queue for its kind, so order counts within a kind but not between kinds. A missing
 * or mismatched entry adds a test failure and the call still returns, which lets the code under
 * test carry on. Time is virtual and moves in RunFor, which a message box also uses to stay open.
 * Printed documents go into a list in the host, through a printer object that refers back to it.
 */
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/MessageLoop.h"
#include "toolkit/WinTypes.h"

namespace koprana {

int SafeAnswer(unsigned type) {
    // The mask drops icon and default-button flags, so a Yes/No box with a question icon still
    // gives IDNO.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
        case MB_YESNOCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

ScriptedHost::~ScriptedHost() {
    VerifyAllUsed();
}

ScriptedHost& ScriptedHost::Expect(const std::string& captionOrText, int answer) {
    answers_.push_back({captionOrText, answer});
    return *this;
}

ScriptedHost& ScriptedHost::ExpectOpenFor(const std::string& captionOrText, int answer,
                                          uint32_t openMs) {
    answers_.push_back({captionOrText, answer, openMs});
    return *this;
}

ScriptedHost& ScriptedHost::ExpectDialog(int templateId, std::function<void(Dialog&)> drive) {
    dialogs_.push_back({templateId, std::move(drive)});
    return *this;
}

ScriptedHost& ScriptedHost::ExpectFile(std::optional<std::string> path) {
    files_.push_back(std::move(path));
    return *this;
}

void ScriptedHost::VerifyAllUsed() {
    for (const Answer& a : answers_)
        ADD_FAILURE() << "expected message box never shown: \"" << a.match << "\"";
    for (const DialogScript& d : dialogs_)
        ADD_FAILURE() << "expected dialog " << d.templateId << " never opened";
    if (!files_.empty()) ADD_FAILURE() << files_.size() << " expected file chooser(s) never shown";
    if (!printers_.empty())
        ADD_FAILURE() << printers_.size() << " expected printer dialog(s) never shown";
    // Emptying the queues keeps the destructor from reporting the same leftovers again after a
    // test has called this itself.
    printers_.clear();
    answers_.clear();
    dialogs_.clear();
    files_.clear();
}

std::vector<std::string> ScriptedHost::PromptTexts() const {
    std::vector<std::string> out;
    for (const Prompt& p : prompts_) out.push_back(p.text);
    return out;
}

void ScriptedHost::Pump() {
    MessageLoop::Instance().DispatchPending();
}

// Steps the clock from timer to timer instead of jumping to the end, so each handler sees its own
// due time. From tick 0 with ms = 100 and timers due at 30 and 80, the clock advances by 30, 50
// and finally 20.
void ScriptedHost::RunFor(uint32_t ms) {
    uint32_t end = clock_.TickCount() + ms;
    MessageLoop& loop = MessageLoop::Instance();
    loop.DispatchPending();
    for (;;) {
        auto due = loop.NextTimerDue();
        // The signed difference survives the 32-bit tick count wrapping: due 0xFFFFFFF0 and end
        // 0x10 give -32, still within the span. The next due time is asked for anew in each pass
        // because handlers may set or stop timers.
        if (!due || static_cast<int32_t>(*due - end) > 0) break;
        int32_t wait = static_cast<int32_t>(*due - clock_.TickCount());
        if (wait > 0) clock_.Advance(static_cast<uint32_t>(wait));
        loop.DispatchPending();
    }
    // A handler may have moved the clock itself, for example through a box that stays open, so
    // nothing may be left to advance.
    int32_t rest = static_cast<int32_t>(end - clock_.TickCount());
    if (rest > 0) clock_.Advance(static_cast<uint32_t>(rest));
    loop.DispatchPending();
}

int ScriptedHost::MessageBox(Window*, const std::string& text, const std::string& caption,
                             unsigned type) {
    Prompt p{text, caption, type, 0};
    uint32_t openMs = 0;
    if (answers_.empty()) {
        // Cautious mode drops just the failure; the answer is the same either way.
        if (!cautious_) ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
        p.answer = SafeAnswer(type);
    } else {
        // Taken off the queue before the loop below runs, since a timer or message handled there
        // may open another box, which must get the next entry. A mismatch uses up its entry too.
        Answer a = answers_.front();
        answers_.pop_front();
        openMs = a.openMs;
        bool matches = a.match == caption || text.find(a.match) != std::string::npos;
        if (!matches) {
            ADD_FAILURE() << "message box \"" << caption << "\": " << text
                          << "\n  expected one matching \"" << a.match << "\"";
            p.answer = SafeAnswer(type);
        } else {
            p.answer = a.answer;
        }
    }
    // Recorded before the loop runs, so a box opened meanwhile comes later in the list.
    prompts_.push_back(p);
    // A message box runs a message loop of its own while it is open.
    if (openMs > 0)
        RunFor(openMs);
    else
        MessageLoop::Instance().DispatchPending();
    return p.answer;
}

void ScriptedHost::RunModal(Dialog& dialog) {
    open_.push_back(&dialog);
    if (dialogs_.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.TemplateId() << " \""
                      << dialog.GetWindowText() << "\"";
    } else {
        DialogScript s = dialogs_.front();
        dialogs_.pop_front();
        // A wrong template is reported, yet the drive still runs on the dialog that did open.
        if (s.templateId != 0 && s.templateId != dialog.TemplateId())
            ADD_FAILURE() << "dialog " << dialog.TemplateId() << " opened, expected "
                          << s.templateId;
        // Messages already posted arrive before the drive touches the controls.
        MessageLoop::Instance().DispatchPending();
        if (s.drive) s.drive(dialog);
    }
    // Covers an unexpected dialog, a script without a drive and a drive that left the dialog open.
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
    // Removed by value, as windows attached during the drive may stand behind it in the list.
    std::erase(open_, &dialog);
}

void ScriptedHost::Attach(Window& window) {
    open_.push_back(&window);
}

void ScriptedHost::Detach(Window& window) {
    std::erase(open_, &window);
}

std::optional<std::string> ScriptedHost::ChooseFile(Window*, const FileDialogSpec& spec) {
    // Recorded first, so that even an unexpected request can be inspected.
    fileRequests.push_back(spec);
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file chooser \"" << spec.title << "\"";
        return std::nullopt;
    }
    auto f = files_.front();
    files_.pop_front();
    return f;
}

std::optional<std::string> ScriptedHost::ChooseFolder(Window*, const std::string& title,
                                                      const std::string&) {
    // Folder choosers draw on the same queue as file choosers, so expectations for both must be
    // queued in the order they will appear.
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected folder chooser \"" << title << "\"";
        return std::nullopt;
    }
    auto f = files_.front();
    files_.pop_front();
    return f;
}

ScriptedHost& ScriptedHost::ExpectPrinter(std::optional<PrintSettings> settings) {
    printers_.push_back(std::move(settings));
    return *this;
}

bool ScriptedHost::ChoosePrinter(Window*, PrintSettings& settings) {
    if (printers_.empty()) {
        ADD_FAILURE() << "unexpected printer dialog";
        return false;
    }
    auto choice = printers_.front();
    printers_.pop_front();
    // On cancel the caller's settings stay untouched.
    if (!choice) return false;
    settings = *choice;
    return true;
}

// Keeps every page printed, in the host, for the test to read.
class RecordingPrinter : public PrintTarget {
public:
    explicit RecordingPrinter(ScriptedHost& host) : host_(host) {}
    int BeginDocument(const std::string& name) override {
        // The failure is used up by one attempt and leaves no record, so pages may follow only a
        // successful start.
        if (host_.failNextDoc_) {
            host_.failNextDoc_ = false;
            return -1;
        }
        host_.printed_.push_back({name, {}, false, false});
        // An index stays valid when a later document makes the vector reallocate; a pointer would
        // not.
        index_ = host_.printed_.size() - 1;
        return 1;
    }
    int PrintPage(const Canvas& page) override {
        host_.printed_[index_].pages.push_back(page);
        return 1;
    }
    int EndDocument() override {
        // A failed end keeps the pages but leaves `ended` false.
        if (host_.failNextDocEnd_) {
            host_.failNextDocEnd_ = false;
            return -1;
        }
        host_.printed_[index_].ended = true;
        return 1;
    }
    void Abort() override { host_.printed_[index_].aborted = true; }

private:
    ScriptedHost& host_;
    size_t index_ = 0;
};

std::unique_ptr<PrintTarget> ScriptedHost::OpenPrinter(const PrintSettings&) {
    return std::make_unique<RecordingPrinter>(*this);
}

bool ScriptedHost::IsKeyDown(int vk) {
    // A key never set counts as up, and find adds no entry for it.
    auto it = keys_.find(vk);
    return it != keys_.end() && it->second;
}

}  // namespace koprana

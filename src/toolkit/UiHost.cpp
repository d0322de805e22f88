/*
 * Forwards message boxes, key queries and repaints to one process-wide host, which SetHost swaps
 * and Host() looks up on each call. Until one is installed a built-in fallback answers, ending the
 * process on boxes, dialogs and choosers.
 */
#include "toolkit/UiHost.h"

#include "toolkit/Printing.h"

#include <cstdio>
#include <cstdlib>

namespace koprana {

namespace {

// Stands in until a real host is installed: any use means a window was shown from code
// that runs without a user interface, which must not go unnoticed.
class MissingHost final : public UiHost {
public:
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "koprana: %s without a user interface host\n", what);
        std::abort();
    }
    int MessageBox(Window*, const std::string& text, const std::string&, unsigned) override {
        // Printed first because Fail names only the kind of call and does not return.
        std::fprintf(stderr, "%s\n", text.c_str());
        Fail("message box");
    }
    void RunModal(Dialog&) override { Fail("modal dialog"); }
    // Does nothing, so windows can be created and destroyed without a host.
    void Attach(Window&) override {}
    void Detach(Window&) override {}
    std::optional<std::string> ChooseFile(Window*, const FileDialogSpec&) override {
        Fail("file chooser");
    }
    std::optional<std::string> ChooseFolder(Window*, const std::string&,
                                            const std::string&) override {
        Fail("folder chooser");
    }
    bool IsKeyDown(int) override { return false; }
    void PaintPump() override {}
};

MissingHost missingHost;
UiHost* installed = &missingHost;
int messageBoxCount = 0;
int lastMessageBoxAnswer = 0;

}  // namespace

// Default for hosts without printing: looks like a cancelled dialog and leaves the settings
// untouched.
bool UiHost::ChoosePrinter(Window*, PrintSettings&) {
    return false;
}

std::unique_ptr<PrintTarget> UiHost::OpenPrinter(const PrintSettings&) {
    return nullptr;
}

UiHost& Host() {
    return *installed;
}

// Keeps only the pointer, so the host must outlive its installation; null brings the fallback
// back.
void SetHost(UiHost* host) {
    installed = host ? host : &missingHost;
}

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type) {
    // Counted before the host runs, so while the box is open LastMessageBoxAnswer still gives the
    // previous answer.
    ++messageBoxCount;
    lastMessageBoxAnswer = Host().MessageBox(owner, text, caption, type);
    return lastMessageBoxAnswer;
}

int MessageBoxCount() {
    return messageBoxCount;
}

int LastMessageBoxAnswer() {
    return lastMessageBoxAnswer;
}

bool IsKeyDown(int vk) {
    return Host().IsKeyDown(vk);
}

void PaintPump() {
    Host().PaintPump();
}

}  // namespace koprana

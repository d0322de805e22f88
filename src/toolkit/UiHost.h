#pragma once

#include <memory>
#include <optional>
#include <string>

namespace koprana {

class Dialog;
class PrintTarget;
class Window;
struct PrintSettings;

// A file chooser's request. The filter uses the classic "Text (*.txt)|*.txt|All (*.*)|*.*||"
// form.
struct FileDialogSpec {
    bool save = false;
    std::string title;
    std::string filter;
    std::string defaultExt;  // without the dot
    std::string initialName;
    std::string initialDir;
    bool overwritePrompt = true;  // save: ask before replacing an existing file
    bool mustExist = true;        // open: only existing files
};

// The one door to the person in front of the screen. QtHost shows real windows; the tests'
// ScriptedHost answers from a script.
class UiHost {
public:
    virtual ~UiHost() = default;

    // Shows a message box; `type` combines a MB_ button set, icon and default button.
    // Returns IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, ...
    virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                           unsigned type) = 0;
    // Runs a created dialog until it ends (the dialog's loop delivers timers and messages).
    virtual void RunModal(Dialog& dialog) = 0;
    // A modeless window came into existence / is going away.
    virtual void Attach(Window& window) = 0;
    virtual void Detach(Window& window) = 0;
    // File and folder choosers: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFile(Window* owner, const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> ChooseFolder(Window* owner, const std::string& title,
                                                    const std::string& initialDir) = 0;
    // Whether a key (virtual key code) is held down right now.
    virtual bool IsKeyDown(int vk) = 0;
    // Lets changed windows repaint during a long wait. Delivers no timer, posted message or
    // user input.
    virtual void PaintPump() = 0;
    // The size of the screen the program's windows appear on, and how many monitors there
    // are.
    struct ScreenSize {
        int width = 1024;
        int height = 768;
        int monitors = 1;
    };
    virtual ScreenSize Screen() { return {}; }
    // The printer dialog: fills in the choice; false when cancelled.
    virtual bool ChoosePrinter(Window* owner, PrintSettings& settings);
    // Opens the chosen printer (or PDF file); nullptr when that fails.
    virtual std::unique_ptr<PrintTarget> OpenPrinter(const PrintSettings& settings);
};

// The host in force. Without one installed every call is a programming error and aborts.
UiHost& Host();
void SetHost(UiHost* host);

class ScopedHost {
public:
    explicit ScopedHost(UiHost& host) { SetHost(&host); }
    ~ScopedHost() { SetHost(nullptr); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;
};

// Short forms used throughout the program.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type);
// How many message boxes MessageBox has shown so far, and the answer to the last one: a long
// run that stops tells by them whether the person has already been told why.
int MessageBoxCount();
int LastMessageBoxAnswer();
bool IsKeyDown(int vk);
void PaintPump();

}  // namespace koprana

#pragma once

#include <memory>

#include "toolkit/UiHost.h"

class QWidget;

namespace koprana {

class LoopPump;
class KeyTracker;

// The real desktop: every window of the model as Qt widgets. Needs a QApplication; create it
// after the application object and install it with SetHost.
class QtHost final : public UiHost {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // The widget that shows a window, or nullptr when it has none.
    static QWidget* WidgetOf(const Window* window);

    int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                   unsigned type) override;
    void RunModal(Dialog& dialog) override;
    void Attach(Window& window) override;
    void Detach(Window& window) override;
    std::optional<std::string> ChooseFile(Window* owner, const FileDialogSpec& spec) override;
    std::optional<std::string> ChooseFolder(Window* owner, const std::string& title,
                                            const std::string& initialDir) override;
    bool IsKeyDown(int vk) override;
    void PaintPump() override;
    ScreenSize Screen() override;
    bool ChoosePrinter(Window* owner, PrintSettings& settings) override;
    std::unique_ptr<PrintTarget> OpenPrinter(const PrintSettings& settings) override;

private:
    // The window a prompt belongs to: the owner's widget, else the active window.
    static QWidget* OwnerWidget(const Window* owner);

    std::unique_ptr<KeyTracker> keys_;
    std::unique_ptr<LoopPump> pump_;  // the top-level loop's
};

}  // namespace koprana

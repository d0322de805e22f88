#include "toolkit/qt/QtHost.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <clocale>
#include <set>

#include "toolkit/Dialog.h"
#include "toolkit/FrameWindow.h"
#include "toolkit/Printing.h"
#include "toolkit/qt/QtChildView.h"
#include "toolkit/qt/QtDialogView.h"
#include "toolkit/qt/QtFrameView.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtPrinting.h"
#include "toolkit/qt/QtPrompts.h"
#include "toolkit/qt/QtStyle.h"
#include "toolkit/qt/QtSupport.h"
#include "toolkit/qt/QtX11Keys.h"

namespace koprana {

// Keys held down, as far as the application has seen them pressed and released.
class KeyTracker final : public QObject {
public:
    KeyTracker() { qApp->installEventFilter(this); }
    ~KeyTracker() override { qApp->removeEventFilter(this); }
    bool IsDown(int vk) const { return down_.count(vk) != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:  // an accelerator's key never arrives as a press
                if (int vk = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key())) down_.insert(vk);
                break;
            case QEvent::KeyRelease: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (!key->isAutoRepeat()) down_.erase(VirtualKeyOf(key->key()));
                break;
            }
            case QEvent::ApplicationDeactivate:
                down_.clear();  // releases elsewhere are not seen
                break;
            default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::set<int> down_;
};

QtHost::QtHost() : keys_(std::make_unique<KeyTracker>()), pump_(std::make_unique<LoopPump>()) {
    // The application object hands the desktop's locale to the C library. Project, channel
    // and settings files, fields and telegram texts write their numbers with a point
    // ("471.25", "%.1f dB"): under a comma locale they would print "0,5 dB" and read
    // "471.25" as 471. Numbers stay in C notation; Qt's own locale is not touched.
    std::setlocale(LC_NUMERIC, "C");
    UseProgramStyle();
}

QtHost::~QtHost() = default;

QWidget* QtHost::WidgetOf(const Window* window) {
    if (!window) return nullptr;
    auto* view = dynamic_cast<QtWindowView*>(window->View());
    return view ? view->Widget() : nullptr;
}

QWidget* QtHost::OwnerWidget(const Window* owner) {
    if (QWidget* w = WidgetOf(owner)) return w;
    return QApplication::activeWindow();
}

int QtHost::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                       unsigned type) {
    return ShowMessageBox(OwnerWidget(owner), text, caption, type);
}

void QtHost::RunModal(Dialog& dialog) {
    QtDialogView view(dialog, OwnerWidget(dialog.Parent()));
    view.RunModal();
}

void QtHost::Attach(Window& window) {
    // Views delete themselves when released.
    if (auto* frame = dynamic_cast<FrameWindow*>(&window)) {
        new QtFrameView(*frame);
        return;
    }
    if (window.IsChild()) {
        // A child whose parent has no view yet is adopted when the parent's view is made.
        auto* parent =
            window.Parent() ? dynamic_cast<QtWindowView*>(window.Parent()->View()) : nullptr;
        if (!parent) return;
        if (ChildArea* area = parent->Children()) {
            new QtChildView(window, *area);
            return;
        }
    }
    new QtDialogView(window, WidgetOf(window.Parent()));
}

void QtHost::Detach(Window& window) {
    if (auto* view = dynamic_cast<QtWindowView*>(window.View())) view->Release();
}

std::optional<std::string> QtHost::ChooseFile(Window* owner, const FileDialogSpec& spec) {
    return ShowFileChooser(OwnerWidget(owner), spec);
}

std::optional<std::string> QtHost::ChooseFolder(Window* owner, const std::string& title,
                                                const std::string& initialDir) {
    return ShowFolderChooser(OwnerWidget(owner), title, initialDir);
}

bool QtHost::IsKeyDown(int vk) {
    // The events seen tell only of keys pressed while a loop ran; a handler's long wait runs
    // none, so a key pressed during it is asked of the X server directly.
    if (keys_->IsDown(vk)) return true;
    return X11KeyDown(vk).value_or(false);
}

UiHost::ScreenSize QtHost::Screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height(),
            static_cast<int>(QGuiApplication::screens().size())};
}

void QtHost::PaintPump() {
    RepaintChanged();
}

bool QtHost::ChoosePrinter(Window* owner, PrintSettings& settings) {
    return ShowPrinterDialog(OwnerWidget(owner), settings);
}

std::unique_ptr<PrintTarget> QtHost::OpenPrinter(const PrintSettings& settings) {
    return OpenQtPrinter(settings);
}

}  // namespace koprana

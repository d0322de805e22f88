#include "toolkit/qt/QtFrameView.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "toolkit/Canvas.h"
#include "toolkit/FrameWindow.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// The frame's client area: whatever the frame's OnPaint draws.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(FrameWindow*& frame) : frame_(frame) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (frame_) PaintWindow(*this, *frame_);
    }

private:
    FrameWindow*& frame_;
};

// A description of the menu's shape (everything but texts, enabling and checks).
void Shape(const std::vector<MenuItem>& items, std::vector<int>& out) {
    for (const MenuItem& m : items) {
        out.push_back(m.separator ? -1 : m.id);
        if (m.IsPopup()) {
            out.push_back(-2);
            Shape(m.items, out);
            out.push_back(-3);
        }
    }
}

void Commands(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
    for (const MenuItem& m : items) {
        if (m.IsPopup())
            Commands(m.items, out);
        else if (!m.separator)
            out.push_back(&m);
    }
}

size_t CommandCount(const std::vector<MenuItem>& items) {
    size_t n = 0;
    for (const MenuItem& m : items) n += m.IsPopup() ? CommandCount(m.items) : !m.separator;
    return n;
}

void ApplyItem(QAction& a, const QString& text, bool enabled, bool checked) {
    if (a.text() != text) a.setText(text);
    a.setEnabled(enabled);
    a.setCheckable(checked || a.isCheckable());
    a.setChecked(checked);
}

// A bar never hidden is shown with its window. Showing it while the window is still hidden
// would lay it out at once, and again at the window's size when the window shows.
void ShowWithWindow(QWidget& bar, bool visible) {
    if (visible && !bar.testAttribute(Qt::WA_WState_ExplicitShowHide) && !bar.window()->isVisible())
        return;
    bar.setVisible(visible);
}

}  // namespace

QtFrameView::QtFrameView(FrameWindow& frame) : frame_(&frame) {
    client_ = new ClientArea(frame_);
    setCentralWidget(client_);
    toolbar_ = addToolBar(QString());
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->setMovable(true);
    statusBar()->setSizeGripEnabled(true);

    frame.GetMenu().onChanged = [this] { SyncMenu(); };
    frame.GetToolBar().onChanged = [this] { SyncToolBar(); };
    frame.GetStatusBar().onChanged = [this] { SyncStatusBar(); };
    SyncMenu();
    SyncToolBar();
    SyncStatusBar();
    MakeShortcuts();
    frame.SetView(this);
    WindowChanged();
}

QtFrameView::~QtFrameView() {
    KeepOwnedDialogs(this);
    Unhook();
}

void QtFrameView::Unhook() {
    if (!frame_) return;
    frame_->GetMenu().onChanged = nullptr;
    frame_->GetToolBar().onChanged = nullptr;
    frame_->GetStatusBar().onChanged = nullptr;
    if (frame_->View() == this) frame_->SetView(nullptr);
    frame_ = nullptr;
}

void QtFrameView::Release() {
    Unhook();
    close();
    DeleteAfterOwnedDialogs(this);
}

void QtFrameView::Command(int id) {
    if (!frame_) return;
    frame_->UserCommand(id);
    // Qt flips a checkable entry by itself; the model decides.
    if (frame_) {
        SyncMenu();
        SyncToolBar();
    }
}

QAction* QtFrameView::MakeAction(const MenuItem& item) {
    auto* a = new QAction(ToQ(item.text), menuOwner_);
    int id = item.id;
    connect(a, &QAction::triggered, this, [this, id] { Command(id); });
    connect(a, &QAction::hovered, this, [this, id] {
        if (frame_) frame_->OnMenuSelect(id);
    });
    return a;
}

// A popup gets its entries when it first opens: a menu nobody opens costs only its title.
// `path` leads from the menu bar to the popup's item, `firstCommand` is the index of its first
// command entry among all of them.
QMenu* QtFrameView::MakePopup(const MenuItem& popup, std::vector<size_t> path,
                              size_t firstCommand) {
    auto* menu = new QMenu(ToQ(popup.text));
    // The owner object deletes the menus of an old shape.
    const QPointer<QObject> owner = menuOwner_;
    connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (frame_) frame_->OnMenuSelect(0);
    });
    connect(menu, &QMenu::aboutToShow, this, [this, menu, owner, path, firstCommand] {
        // A menu of an old shape may still be open; the model no longer describes it.
        if (owner && owner == menuOwner_) FillPopup(*menu, path, firstCommand);
    });
    // The commands' states are asked for again before the menu shows them.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (frame_) frame_->OnInitMenu();
    });
    return menu;
}

void QtFrameView::FillPopup(QMenu& menu, const std::vector<size_t>& path, size_t firstCommand) {
    if (!frame_ || !menu.actions().isEmpty()) return;
    const std::vector<MenuItem>* items = &frame_->GetMenu().Bar();
    for (size_t i : path) {
        if (i >= items->size()) return;
        items = &(*items)[i].items;
    }
    size_t command = firstCommand;
    for (size_t i = 0; i < items->size(); ++i) {
        const MenuItem& m = (*items)[i];
        if (m.separator) {
            menu.addSeparator();
        } else if (m.IsPopup()) {
            std::vector<size_t> sub = path;
            sub.push_back(i);
            menu.addMenu(MakePopup(m, std::move(sub), command));
            command += CommandCount(m.items);
        } else if (command < menuActions_.size()) {
            QAction* a = MakeAction(m);
            ApplyItem(*a, a->text(), m.enabled, m.checked);
            menuActions_[command++] = a;
            menu.addAction(a);
        }
    }
}

void QtFrameView::SyncMenu() {
    if (!frame_) return;
    const auto& bar = frame_->GetMenu().Bar();
    std::vector<int> shape;
    Shape(bar, shape);
    QVariant old = menuBar()->property("koprana.shape");
    QList<QVariant> now;
    for (int v : shape) now.push_back(v);
    std::vector<const MenuItem*> commands;
    Commands(bar, commands);
    if (!menuOwner_ || old.toList() != now) {
        // Replace the menus; the old ones may be running the command that changed the shape.
        for (QAction* a : menuBar()->actions()) menuBar()->removeAction(a);
        if (menuOwner_) menuOwner_->deleteLater();
        menuOwner_ = new QObject(this);
        menuActions_.assign(commands.size(), nullptr);
        size_t command = 0;
        for (size_t i = 0; i < bar.size(); ++i) {
            const MenuItem& m = bar[i];
            if (m.separator) {
                menuBar()->addSeparator();
            } else if (m.IsPopup()) {
                menuBar()->addMenu(MakePopup(m, {i}, command));
                command += CommandCount(m.items);
            } else {
                menuActions_[command] = MakeAction(m);
                menuBar()->addAction(menuActions_[command++]);
            }
        }
        menuBar()->setProperty("koprana.shape", now);
    }
    for (size_t i = 0; i < commands.size() && i < menuActions_.size(); ++i)
        if (menuActions_[i])
            ApplyItem(*menuActions_[i], ToQ(commands[i]->text), commands[i]->enabled,
                      commands[i]->checked);
    // Popup titles may change too.
    const auto actions = menuBar()->actions();
    for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(bar.size()); ++i)
        if (bar[i].IsPopup()) actions[i]->setText(ToQ(bar[i].text));
    MarkChanged(menuBar());
}

void QtFrameView::SyncToolBar() {
    if (!frame_) return;
    const auto& buttons = frame_->GetToolBar().Buttons();
    bool same = toolOwner_ && toolActions_.size() == buttons.size();
    for (size_t i = 0; same && i < buttons.size(); ++i)
        same = toolActions_[i]->isSeparator() == (buttons[i].id == 0) &&
               toolActions_[i]->data().toInt() == buttons[i].id;
    if (!same) {
        for (QAction* a : toolbar_->actions()) toolbar_->removeAction(a);
        if (toolOwner_) toolOwner_->deleteLater();
        toolOwner_ = new QObject(this);
        toolActions_.clear();
        for (const ToolButton& b : buttons) {
            auto* a = new QAction(toolOwner_);
            a->setData(b.id);
            if (b.id == 0) {
                a->setSeparator(true);
            } else {
                int id = b.id;
                connect(a, &QAction::triggered, this, [this, id] { Command(id); });
            }
            toolbar_->addAction(a);
            toolActions_.push_back(a);
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].id == 0) continue;
        QAction& a = *toolActions_[i];
        ApplyItem(a, ToQ(buttons[i].text), buttons[i].enabled, buttons[i].checked);
        a.setToolTip(ToQ(buttons[i].tooltip.empty() ? buttons[i].text : buttons[i].tooltip));
    }
    ShowWithWindow(*toolbar_, frame_->GetToolBar().IsVisible());
    MarkChanged(toolbar_);
}

void QtFrameView::SyncStatusBar() {
    if (!frame_) return;
    const auto& panes = frame_->GetStatusBar().Panes();
    if (panes_.size() != panes.size()) {
        for (QLabel* l : panes_) {
            statusBar()->removeWidget(l);
            l->deleteLater();
        }
        panes_.clear();
        for (size_t i = 0; i < panes.size(); ++i) {
            auto* l = new QLabel;
            l->setTextFormat(Qt::PlainText);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // The first pane takes the room the others leave.
            if (i == 0)
                statusBar()->addWidget(l, 1);
            else
                statusBar()->addPermanentWidget(l);
            panes_.push_back(l);
        }
    }
    for (size_t i = 0; i < panes.size(); ++i) {
        QLabel* l = panes_[i];
        l->setText(ToQ(panes[i].text));
        // A pane is at least as wide as asked, and never cuts its text.
        if (i > 0) l->setMinimumWidth(panes[i].width);
        MarkChanged(l);
    }
    ShowWithWindow(*statusBar(), frame_->GetStatusBar().IsVisible());
}

void QtFrameView::MakeShortcuts() {
    for (const Accelerator& a : frame_->Accelerators()) {
        QKeySequence seq = AcceleratorSequence(a.key, a.modifiers);
        if (seq.isEmpty()) continue;
        auto* sc = new QShortcut(seq, this);
        int key = a.key;
        unsigned mods = a.modifiers;
        connect(sc, &QShortcut::activated, this, [this, key, mods] {
            if (!frame_) return;
            frame_->UserKey(key, mods);
            if (frame_) {
                SyncMenu();
                SyncToolBar();
            }
        });
    }
}

void QtFrameView::WindowChanged() {
    if (!frame_) return;
    setWindowTitle(ToQ(frame_->GetWindowText()));
    setEnabled(frame_->IsWindowEnabled());
    // The size is set even for a maximised frame: a desktop without a window manager (or one
    // that ignores the hint) shows the window at this size.
    const Window::Rect r = frame_->GetWindowRect();
    const QRect wanted(r.x, r.y, r.width, r.height);
    if (r.width > 0 && r.height > 0 && wanted != placed_) {
        placed_ = wanted;
        setGeometry(wanted);
    }
    if (frame_->IsZoomed() != isMaximized()) {
        applyingState_ = true;
        setWindowState(frame_->IsZoomed() ? windowState() | Qt::WindowMaximized
                                          : windowState() & ~Qt::WindowMaximized);
        applyingState_ = false;
    }
    if (frame_->IsWindowVisible() != isVisible()) setVisible(frame_->IsWindowVisible());
}

// The frame restored, maximised or minimised by the person: the model keeps that state, so
// that a new title does not maximise the frame again.
void QtFrameView::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && frame_ && !applyingState_)
        frame_->UserStateChanged(isMinimized(), isMaximized());
}

void QtFrameView::Repaint(bool now) {
    RepaintWidget(client_, now);
}

void QtFrameView::closeEvent(QCloseEvent* e) {
    if (!frame_) {
        e->accept();
        return;
    }
    e->ignore();
    frame_->UserClose();
}

}  // namespace koprana

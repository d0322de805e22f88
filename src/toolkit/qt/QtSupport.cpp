#include "toolkit/qt/QtSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <vector>

#include "toolkit/MessageLoop.h"

namespace koprana {

namespace {

// How often a loop looks at the model's queue. Window timers are at least this coarse.
constexpr int kPumpIntervalMs = 10;
// How deep layouts nest in a window: group boxes in columns in sheets in dialogs.
constexpr int kLayoutLevels = 8;

std::vector<QPointer<QWidget>>& Changed() {
    static std::vector<QPointer<QWidget>> changed;
    return changed;
}

}  // namespace

QString WithoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

int CharsWidth(const QWidget& w, int chars) {
    return QFontMetrics(w.font()).averageCharWidth() * chars + 12;
}

void MarkChanged(QWidget* w) {
    if (!w) return;
    for (const auto& p : Changed())
        if (p == w) return;
    Changed().emplace_back(w);
}

void RepaintWidget(QWidget* w, bool now) {
    if (now) {
        w->repaint();
    } else {
        w->update();
        MarkChanged(w);
    }
}

void RepaintChanged() {
    // A text that grew asks for room through posted layout requests, one level of nested
    // layouts at a time; deliver those (and nothing else: no input, no timer) so it shows in
    // full.
    for (int level = 0; level < kLayoutLevels; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Copy: painting may mark again.
    std::vector<QPointer<QWidget>> list;
    list.swap(Changed());
    for (const auto& w : list)
        if (w && w->isVisible()) w->repaint();
}

void KeepOwnedDialogs(QWidget* going) {
    for (QDialog* d : going->findChildren<QDialog*>()) {
        if (!d->isWindow() || !d->isModal()) continue;
        // A dialog inside another one moves with that one.
        bool nested = false;
        for (QWidget* p = d->parentWidget(); p && p != going; p = p->parentWidget())
            nested = nested || qobject_cast<QDialog*>(p) != nullptr;
        if (nested) continue;
        bool shown = d->isVisible();
        d->setParent(nullptr, d->windowFlags());
        if (shown) d->show();
    }
}

void DeleteAfterOwnedDialogs(QWidget* view) {
    for (QDialog* d : view->findChildren<QDialog*>()) {
        if (!d->isWindow() || !d->isModal() || !d->isVisible()) continue;
        // Asked again once it has ended (queued: the dialog may be going away then).
        const QPointer<QWidget> later(view);
        const auto again = [later] {
            if (later) DeleteAfterOwnedDialogs(later);
        };
        QObject::connect(d, &QDialog::finished, view, again, Qt::QueuedConnection);
        QObject::connect(d, &QObject::destroyed, view, again, Qt::QueuedConnection);
        return;
    }
    view->deleteLater();
}

void ForgetChanged() {
    Changed().clear();
}

LoopPump::LoopPump() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
        // The event loop runs, so queued paints happen anyway.
        ForgetChanged();
        MessageLoop::Instance().DispatchPending();
    });
    timer_.start(kPumpIntervalMs);
}

LoopPump::~LoopPump() = default;

}  // namespace koprana

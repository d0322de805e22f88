#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

// Texts in the model are UTF-8.
inline QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQ(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A caption with its '&' mnemonic markers removed ("&&" stays one '&'), for places that
// show the text without a keyboard shortcut.
QString WithoutMnemonic(const QString& text);

// Width of `chars` average characters of the widget's font, plus its frame.
int CharsWidth(const QWidget& w, int chars);

// Widgets whose content the model changed since the event loop last ran. The paint pump
// repaints exactly these, without running the event loop.
void MarkChanged(QWidget* w);
// Paints a window's widget at once, or soon (and with the paint pump).
void RepaintWidget(QWidget* w, bool now);
void RepaintChanged();
void ForgetChanged();

// A window's widget is being deleted. Modal dialogs over it (a dialog or a prompt that lives
// on the stack of the code that runs its loop) become windows of their own instead of going
// with it.
void KeepOwnedDialogs(QWidget* going);

// Deletes a released view once no modal dialog or prompt it owns is open: deleting it takes
// them along, and moving them out of it (as KeepOwnedDialogs does) ends a prompt's loop
// without the person's answer.
void DeleteAfterOwnedDialogs(QWidget* view);

// Delivers the model's posted messages and due timers from whatever Qt event loop runs while
// it exists. Qt never fires one timer again while its own handler still runs, so every loop
// that a handler may open (a modal dialog, a message box, a chooser) brings a pump of its
// own; the top-level loop has the host's.
class LoopPump {
public:
    LoopPump();
    ~LoopPump();
    LoopPump(const LoopPump&) = delete;
    LoopPump& operator=(const LoopPump&) = delete;

private:
    QTimer timer_;
};

}  // namespace koprana

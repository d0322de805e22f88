#include "toolkit/qt/QtStyle.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace koprana {

namespace {

// An icon of the base style that is read when it is first drawn or measured.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QProxyStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("koprana.deferred"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(style_, which_); }

private:
    const QIcon& Real() {
        if (!loaded_) {
            // A style replaced in the meantime: the one in force draws it.
            const QStyle* base = style_ ? style_->baseStyle() : QApplication::style();
            real_ = base->standardIcon(which_);
            loaded_ = true;
        }
        return real_;
    }

    QPointer<const QProxyStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon real_;
    bool loaded_ = false;
};

class ProgramStyle final : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(this, which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void UseProgramStyle() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (dynamic_cast<ProgramStyle*>(QApplication::style())) return;
    // The style in force (the platform's, or one chosen on the command line) stays the base.
    const QString name = QApplication::style()->name();
    QApplication::setStyle(
        new ProgramStyle(name.isEmpty() ? nullptr : QStyleFactory::create(name)));
}

}  // namespace koprana

#include <QPainter>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/SmallControls.h"
#include "toolkit/qt/QtBindingKinds.h"
#include "toolkit/qt/QtBitmaps.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

class TabBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    TabCtrl& Model() const { return *static_cast<TabCtrl*>(control_); }
    QWidget* CreateWidget() override {
        bar_ = new QTabBar;
        bar_->setExpanding(false);
        bar_->setDrawBase(true);
        connect(bar_, &QTabBar::currentChanged, this,
                [this](int index) { User([this, index] { Model().UserSelect(index); }); });
        return bar_;
    }
    void SyncKind() override {
        TabCtrl& tabs = Model();
        while (bar_->count() > tabs.GetItemCount()) bar_->removeTab(bar_->count() - 1);
        while (bar_->count() < tabs.GetItemCount()) bar_->addTab(QString());
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            QString text = ToQ(tabs.GetItemText(i));
            if (bar_->tabText(i) != text) bar_->setTabText(i, text);
        }
        if (tabs.GetCurSel() >= 0 && bar_->currentIndex() != tabs.GetCurSel())
            bar_->setCurrentIndex(tabs.GetCurSel());
    }

private:
    QTabBar* bar_ = nullptr;
};

// Two small arrow buttons, one above the other.
class SpinBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    SpinButton& Model() const { return *static_cast<SpinButton*>(control_); }
    QToolButton* Arrow(Qt::ArrowType type, int delta) {
        auto* b = new QToolButton;
        b->setArrowType(type);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 13);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this,
                [this, delta] { User([this, delta] { Model().UserDelta(delta); }); });
        return b;
    }
    QWidget* CreateWidget() override {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(Arrow(Qt::UpArrow, +1));
        column->addWidget(Arrow(Qt::DownArrow, -1));
        return box;
    }
    void SyncKind() override {}
};

class SliderBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    Slider& Model() const { return *static_cast<Slider*>(control_); }
    QWidget* CreateWidget() override {
        bool vertical = (control_->StyleBits() & Style::kVertical) != 0;
        slider_ = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal);
        if (vertical)
            slider_->setMinimumHeight(100);
        else
            slider_->setMinimumWidth(
                CharsWidth(*slider_, control_->Hint().width > 0 ? control_->Hint().width : 20));
        connect(slider_, &QSlider::valueChanged, this,
                [this](int v) { User([this, v] { Model().UserMove(v); }); });
        return slider_;
    }
    void SyncKind() override {
        Slider& s = Model();
        slider_->setRange(s.GetRangeMin(), std::max(s.GetRangeMin(), s.GetRangeMax()));
        slider_->setValue(s.GetPos());
        slider_->setTickPosition(s.TicFreq() > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        if (s.TicFreq() > 0) slider_->setTickInterval(s.TicFreq());
    }

private:
    QSlider* slider_ = nullptr;
};

// One of the program's bitmaps; a name it does not know shows a placeholder with the name.
class PictureWidget final : public QWidget {
public:
    explicit PictureWidget(ControlBinding& binding) : binding_(binding) {}
    QSize sizeHint() const override {
        const Picture* model = Model();
        if (!model) return {32, 32};
        QPixmap pm = ProgramBitmap(Name(*model));
        if (!pm.isNull()) return pm.size();
        int text = fontMetrics().horizontalAdvance(Name(*model)) + 12;
        return {std::max(32, text), 32};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const Picture* model = Model();
        if (!model) return;
        QPainter p(this);
        PaintBitmap(p, QRect(QPoint(0, 0), sizeHint()), Name(*model), Name(*model));
    }

private:
    const Picture* Model() const { return static_cast<const Picture*>(binding_.Model()); }
    // Until the program chooses a bitmap, the template's label names the one shown.
    static QString Name(const Picture& p) {
        return ToQ(p.Bitmap().empty() ? p.Label() : p.Bitmap());
    }
    ControlBinding& binding_;
};

class PictureBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override { return picture_ = new PictureWidget(*this); }
    void SyncKind() override {
        picture_->updateGeometry();
        picture_->update();
    }

private:
    PictureWidget* picture_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlBinding> NewTabBinding(Control& c) {
    return std::make_unique<TabBinding>(c);
}

std::unique_ptr<ControlBinding> NewSpinBinding(Control& c) {
    return std::make_unique<SpinBinding>(c);
}

std::unique_ptr<ControlBinding> NewSliderBinding(Control& c) {
    return std::make_unique<SliderBinding>(c);
}

std::unique_ptr<ControlBinding> NewPictureBinding(Control& c) {
    return std::make_unique<PictureBinding>(c);
}

}  // namespace koprana

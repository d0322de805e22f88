#include "toolkit/qt/QtControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <array>

#include "toolkit/Controls.h"
#include "toolkit/Window.h"
#include "toolkit/qt/QtBindingKinds.h"
#include "toolkit/qt/QtBitmaps.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// Lines a list or a multi-line edit shows when the template gives no height.
constexpr int kDefaultListLines = 4;
constexpr int kDefaultMultilineLines = 3;

int LinesHeight(const QWidget& w, int lines) {
    return QFontMetrics(w.font()).lineSpacing() * lines + 8;
}

// A width the template asks for is kept; a kind's default is only the least width.
void ApplyWidth(QWidget& w, int chars, int defaultChars) {
    if (chars > 0)
        w.setFixedWidth(CharsWidth(w, chars));
    else if (defaultChars > 0)
        w.setMinimumWidth(CharsWidth(w, defaultChars));
}

// Multi-line edits keep the window system's CR LF line ends in the model.
QString ToWidgetLines(const std::string& text) {
    QString t = ToQ(text);
    t.remove(QLatin1Char('\r'));
    return t;
}

std::string ToModelLines(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQ(t);
}

// --- kinds -----------------------------------------------------------------------------------

// Static text; with colours, bold or underline a colour label, and with Style::kNotify it
// reports clicks.
class StaticBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override {
        label_ = new QLabel;
        label_->setTextFormat(Qt::PlainText);
        if (control_->StyleBits() & Style::kCentered) label_->setAlignment(Qt::AlignCenter);
        if (control_->StyleBits() & Style::kNotify) label_->setCursor(Qt::PointingHandCursor);
        ApplyWidth(*label_, control_->Hint().width, 0);
        return label_;
    }
    void SyncKind() override {
        label_->setText(WithoutMnemonic(ToQ(control_->Text())));
        auto* s = dynamic_cast<StaticText*>(control_);
        if (!s) return;
        QFont font = label_->font();
        if (font.bold() != s->IsBold() || font.underline() != s->IsUnderline()) {
            font.setBold(s->IsBold());
            font.setUnderline(s->IsUnderline());
            label_->setFont(font);
        }
        // A coloured background needs a little room around the text.
        label_->setMargin(control_->BackColor() ? 2 : 0);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::MouseButtonRelease && control_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            label_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            auto* s = dynamic_cast<StaticText*>(control_);
            if (s) User([s] { s->UserClick(); });
        }
        if (watched == label_ && event->type() == QEvent::MouseButtonDblClick && control_) {
            auto* s = dynamic_cast<StaticText*>(control_);
            if (s) User([s] { s->UserDoubleClick(); });
        }
        return ControlBinding::eventFilter(watched, event);
    }

private:
    QLabel* label_ = nullptr;
};

class GroupBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override { return box_ = new QGroupBox; }
    void SyncKind() override { box_->setTitle(ToQ(control_->Text())); }

private:
    QGroupBox* box_ = nullptr;
};

class ButtonBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override {
        button_ = new QPushButton;
        // Enter on a focused button presses it; elsewhere the dialog presses its default.
        button_->setAutoDefault(true);
        if (control_->StyleBits() & Style::kDefault) button_->setDefault(true);
        ApplyWidth(*button_, control_->Hint().width, 0);
        connect(button_, &QPushButton::clicked, this,
                [this] { User([this] { static_cast<PushButton*>(control_)->UserClick(); }); });
        return button_;
    }
    void SyncKind() override {
        const auto& b = *static_cast<PushButton*>(control_);
        QPixmap bitmap = b.Bitmap().empty() ? QPixmap() : ProgramBitmap(ToQ(b.Bitmap()));
        if (bitmap.isNull()) {
            button_->setIcon(QIcon());
            button_->setText(ToQ(control_->Text()));
            button_->setToolTip({});
        } else {
            button_->setText({});
            button_->setIcon(QIcon(bitmap));
            button_->setIconSize(bitmap.size());
            button_->setToolTip(WithoutMnemonic(ToQ(control_->Text())));
        }
    }

private:
    QPushButton* button_ = nullptr;
};

class CheckBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override {
        box_ = new QCheckBox;
        // An unlabelled box of a grid of boxes takes its column's width, so columns line up.
        if (control_->Text().empty()) ApplyWidth(*box_, control_->Hint().width, 0);
        // A show-only box takes no focus; a click on it is undone by the model's refusal.
        if (static_cast<CheckBox*>(control_)->IsShowOnly()) box_->setFocusPolicy(Qt::NoFocus);
        connect(box_, &QCheckBox::clicked, this,
                [this] { User([this] { static_cast<CheckBox*>(control_)->UserClick(); }); });
        return box_;
    }
    void SyncKind() override {
        box_->setText(ToQ(control_->Text()));
        int state = static_cast<CheckBox*>(control_)->GetCheck();
        box_->setTristate(state == BST_INDETERMINATE);
        box_->setCheckState(state == BST_CHECKED         ? Qt::Checked
                            : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
    }

private:
    QCheckBox* box_ = nullptr;
};

class RadioBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    QWidget* CreateWidget() override {
        radio_ = new QRadioButton;
        // The model decides which buttons exclude each other (by radio group).
        radio_->setAutoExclusive(false);
        connect(radio_, &QRadioButton::clicked, this,
                [this] { User([this] { static_cast<RadioButton*>(control_)->UserClick(); }); });
        return radio_;
    }
    void SyncKind() override {
        radio_->setText(ToQ(control_->Text()));
        radio_->setChecked(static_cast<RadioButton*>(control_)->GetCheck() == BST_CHECKED);
    }

private:
    QRadioButton* radio_ = nullptr;
};

class EditBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    Edit& Model() const { return *static_cast<Edit*>(control_); }

    QWidget* CreateWidget() override {
        if (Model().IsMultiline()) {
            text_ = new QPlainTextEdit;
            text_->setTabChangesFocus(true);
            ApplyWidth(*text_, control_->Hint().width, 30);
            int lines =
                control_->Hint().height > 0 ? control_->Hint().height : kDefaultMultilineLines;
            text_->setFixedHeight(LinesHeight(*text_, lines));
            connect(text_, &QPlainTextEdit::textChanged, this, [this] {
                User([this] { Model().UserType(ToModelLines(text_->toPlainText())); });
            });
            return text_;
        }
        line_ = new QLineEdit;
        if (Model().IsPassword()) line_->setEchoMode(QLineEdit::Password);
        // A short limit makes a narrow field.
        int limit = Model().LimitText();
        int chars = control_->Hint().width;
        if (chars == 0 && limit > 0 && limit < 20) chars = std::max(limit + 1, 4);
        ApplyWidth(*line_, chars, 20);
        connect(line_, &QLineEdit::textEdited, this,
                [this](const QString& t) { User([this, t] { Model().UserType(FromQ(t)); }); });
        return line_;
    }
    void SyncKind() override {
        if (text_) {
            text_->setReadOnly(Model().IsReadOnly());
            QString t = ToWidgetLines(Model().Text());
            const QString shown = text_->toPlainText();
            if (shown != t) {
                // As in a line: the caret stays behind what the model took of the typing (a
                // new text would put it at the start, and the next keys would go there).
                const int caret =
                    text_->textCursor().position() + static_cast<int>(t.size() - shown.size());
                text_->setPlainText(t);
                QTextCursor cursor = text_->textCursor();
                cursor.setPosition(std::clamp(caret, 0, static_cast<int>(t.size())));
                text_->setTextCursor(cursor);
            }
            return;
        }
        line_->setReadOnly(Model().IsReadOnly());
        QString t = ToQ(Model().Text());
        QString shown = line_->text();
        if (shown != t) SetShownText(t, shown);
        if (Model().SelectionSerial() != selSerial_) {
            selSerial_ = Model().SelectionSerial();
            const int end = Model().SelEnd() < 0 ? static_cast<int>(t.size()) : Model().SelEnd();
            const int start = std::clamp(Model().SelStart(), 0, static_cast<int>(t.size()));
            line_->setSelection(start, std::clamp(end, start, static_cast<int>(t.size())) - start);
        }
    }

private:
    void SetShownText(const QString& t, const QString& shown) {
        // Keep the caret where the person was typing when the model refused a character.
        int caret = line_->cursorPosition() + static_cast<int>(t.size() - shown.size());
        line_->setText(t);
        line_->setCursorPosition(std::clamp(caret, 0, static_cast<int>(t.size())));
    }

    QLineEdit* line_ = nullptr;
    unsigned selSerial_ = 0;
    QPlainTextEdit* text_ = nullptr;
};

class ComboBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    ComboBox& Model() const { return *static_cast<ComboBox*>(control_); }

    QWidget* CreateWidget() override {
        combo_ = new QComboBox;
        combo_->setMaxVisibleItems(15);
        combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        int chars = control_->Hint().width > 0 ? control_->Hint().width : 16;
        combo_->setMinimumContentsLength(chars);
        // A choice made in the open list, or a step with the keys or the wheel on the
        // closed one: they raise different notifications.
        popup_ = combo_->view()->window();
        popup_->installEventFilter(this);
        connect(combo_, &QComboBox::activated, this, [this](int index) {
            bool fromList = listOpen_;
            listOpen_ = false;
            User([this, index, fromList] {
                if (fromList)
                    Model().UserSelect(index);
                else
                    Model().UserStep(index);
            });
        });
        if (Model().IsEditable()) {
            combo_->setEditable(true);
            combo_->setInsertPolicy(QComboBox::NoInsert);
            // Qt completes a typed text inline from the items, by program, so the model would
            // never hear of the completed text: the field showed "27500" while "2750" was
            // stored. The field takes what is typed, as the model does.
            combo_->setCompleter(nullptr);
            connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                    [this](const QString& t) { User([this, t] { Model().UserType(FromQ(t)); }); });
            WatchFocus(combo_->lineEdit());
        }
        return combo_;
    }
    void SyncKind() override {
        const auto& items = Model().Items();
        bool same = combo_->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < combo_->count(); ++i)
            same = combo_->itemText(i) == ToQ(items[i].text);
        if (!same) {
            combo_->clear();
            for (const ListItem& item : items) combo_->addItem(ToQ(item.text));
        }
        if (combo_->currentIndex() != Model().GetCurSel()) {
            // A key typed into a chosen entry clears the choice, and Qt then empties the
            // field: put back what was shown with the caret where the person is typing, or
            // the next key lands at the end of the field.
            QLineEdit* line = Model().IsEditable() ? combo_->lineEdit() : nullptr;
            const QString shown = line ? line->text() : QString();
            const int caret = line ? line->cursorPosition() : 0;
            combo_->setCurrentIndex(Model().GetCurSel());
            if (line && Model().GetCurSel() < 0 && shown == ToQ(Model().Text())) {
                line->setText(shown);
                line->setCursorPosition(caret);
            }
        }
        if (Model().IsEditable()) {
            const int limit = Model().LimitText() > 0 ? Model().LimitText() : 32767;
            if (combo_->lineEdit() && combo_->lineEdit()->maxLength() != limit)
                combo_->lineEdit()->setMaxLength(limit);
            if (combo_->currentText() != ToQ(Model().Text()))
                combo_->setEditText(ToQ(Model().Text()));
        }
        // Only the program's requests to open or close the list are followed here; the
        // person opens it with the mouse.
        if (Model().IsDroppedDown() != dropped_) {
            dropped_ = Model().IsDroppedDown();
            if (dropped_)
                combo_->showPopup();
            else
                combo_->hidePopup();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == popup_ && event->type() == QEvent::Show) listOpen_ = true;
        // A choice from the list arrives right after the list closed; a list closed without
        // one leaves nothing behind for a later key. A list the program opened and the person
        // closed (Escape, a click beside it) is closed in the model too, so that the program
        // can open it again.
        if (watched == popup_ && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] {
                listOpen_ = false;
                if (dropped_) {
                    dropped_ = false;
                    User([this] { Model().ShowDropDown(false); });
                }
            });
        return ControlBinding::eventFilter(watched, event);
    }

private:
    QComboBox* combo_ = nullptr;
    QPointer<QWidget> popup_;
    bool listOpen_ = false;
    bool dropped_ = false;
};

class ListBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    ListBox& Model() const { return *static_cast<ListBox*>(control_); }

    QWidget* CreateWidget() override {
        list_ = new QListWidget;
        list_->setSelectionMode(Model().IsMultiple() ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
        ApplyWidth(*list_, control_->Hint().width, 20);
        int lines = control_->Hint().height > 0 ? control_->Hint().height : kDefaultListLines;
        list_->setFixedHeight(LinesHeight(*list_, lines));
        connect(list_, &QListWidget::itemSelectionChanged, this,
                [this] { User([this] { Picked(); }); });
        connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            User([this, item] { Model().UserDoubleClick(list_->row(item)); });
        });
        return list_;
    }
    // The selection the person made, as the model's selection steps.
    void Picked() {
        if (Model().IsMultiple()) {
            for (int i = 0; control_ && i < list_->count(); ++i)
                if (list_->item(i)->isSelected() != (Model().GetSel(i) > 0)) Model().UserSelect(i);
            return;
        }
        auto selected = list_->selectedItems();
        if (selected.isEmpty()) return;
        int row = list_->row(selected.front());
        if (row != Model().GetCurSel()) Model().UserSelect(row);
    }
    void SyncKind() override {
        const auto& items = Model().Items();
        bool same = list_->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < list_->count(); ++i)
            same = list_->item(i)->text() == ToQ(items[i].text);
        if (!same) {
            list_->clear();
            for (const ListItem& item : items) list_->addItem(ToQ(item.text));
        }
        for (int i = 0; i < list_->count(); ++i) {
            bool sel = Model().GetSel(i) > 0;
            if (list_->item(i)->isSelected() != sel) list_->item(i)->setSelected(sel);
        }
        if (Model().GetCurSel() >= 0)
            list_->setCurrentRow(Model().GetCurSel(), QItemSelectionModel::NoUpdate);
    }

private:
    QListWidget* list_ = nullptr;
};

class ProgressBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    QWidget* CreateWidget() override {
        bar_ = new QProgressBar;
        bar_->setTextVisible(false);
        ApplyWidth(*bar_, control_->Hint().width, 20);
        return bar_;
    }
    void SyncKind() override {
        auto& p = *static_cast<ProgressBar*>(control_);
        int lo = 0, hi = 0;
        p.GetRange(lo, hi);
        bar_->setInvertedAppearance(hi < lo);
        bar_->setRange(std::min(lo, hi), std::max(lo, hi));
        bar_->setValue(p.GetPos());
    }

private:
    QProgressBar* bar_ = nullptr;
};

// Four number fields 0-255 separated by dots. The model decides what a key does ("." to the
// next part, Backspace at a part's start back to the previous one, no part above 255); the
// fields only show its parts and where the typing goes.
class IpBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    IpAddressCtrl& Model() const { return *static_cast<IpAddressCtrl*>(control_); }

    QWidget* CreateWidget() override {
        auto* frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(2, 1, 2, 1);
        row->setSpacing(0);
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i > 0) row->addWidget(new QLabel(QStringLiteral(".")));
            auto* f = new QLineEdit;
            f->setFrame(false);
            f->setAlignment(Qt::AlignCenter);
            f->setMaxLength(3);
            f->setFixedWidth(CharsWidth(*f, 3));
            // A paste or an edit in the middle of a part: the model takes or refuses the text.
            connect(f, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                User([this, i, text] {
                    Model().UserSetPart(static_cast<int>(i), text.toStdString());
                });
            });
            WatchFocus(f);
            row->addWidget(f);
            fields_[i] = f;
        }
        frame->setFocusProxy(fields_[0]);
        row->addStretch(1);
        return frame;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int part = PartOf(watched);
        if (part >= 0 && event->type() == QEvent::KeyPress && control_) {
            auto* key = static_cast<QKeyEvent*>(event);
            QLineEdit* f = fields_[static_cast<size_t>(part)];
            const bool atEnd = f->cursorPosition() == f->text().size() || f->hasSelectedText();
            char typed = 0;
            if (key->key() == Qt::Key_Period)
                typed = '.';
            else if (key->key() == Qt::Key_Backspace && f->cursorPosition() == 0 &&
                     !f->hasSelectedText())
                typed = '\b';
            else if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && atEnd &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                typed = static_cast<char>('0' + (key->key() - Qt::Key_0));
            if (typed) {
                const bool replace = f->hasSelectedText();
                User([this, part, replace, typed] {
                    Model().SetCurrentPart(part, replace);
                    if (typed == '\b' && !replace && !Model().PartText(part).empty())
                        Model().SetCurrentPart(part - 1);  // the cursor stood at the start
                    else
                        Model().TypeKey(typed);
                });
                return true;
            }
        }
        return ControlBinding::eventFilter(watched, event);
    }
    void SyncKind() override {
        bool ours = false;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const QString v = ToQ(Model().PartText(static_cast<int>(i)));
            if (fields_[i]->text() != v) fields_[i]->setText(v);
            ours = ours || fields_[i]->hasFocus();
        }
        QLineEdit* current = fields_[static_cast<size_t>(Model().CurrentPart())];
        if (ours && !current->hasFocus()) {
            current->setFocus();
            if (Model().ReplacesPart())
                current->selectAll();
            else
                current->end(false);
        }
    }

private:
    int PartOf(QObject* o) const {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i] == o) return static_cast<int>(i);
        return -1;
    }

    std::array<QLineEdit*, 4> fields_{};
};

std::unique_ptr<ControlBinding> NewBinding(Control& c);

}  // namespace

// --- common ----------------------------------------------------------------------------------

ControlBinding::ControlBinding(Control& c) : control_(&c) {}

ControlBinding::~ControlBinding() {
    Detach();
}

void ControlBinding::Detach() {
    if (control_) control_->onChanged = nullptr;
    control_ = nullptr;
}

void ControlBinding::Sync() {
    if (!control_ || !widget_) return;
    syncing_ = true;
    {
        const QSignalBlocker block(widget_);
        SyncCommon();
        SyncKind();
    }
    syncing_ = false;
    MarkChanged(widget_);
    if (label_) MarkChanged(label_);
}

void ControlBinding::SyncCommon() {
    widget_->setEnabled(control_->IsWindowEnabled());
    if (label_) {
        label_->setText(ToQ(control_->Label()));
        label_->setEnabled(control_->IsWindowEnabled());
        label_->setVisible(control_->IsWindowVisible() && !control_->Label().empty());
    }
    auto text = control_->TextColor();
    auto back = control_->BackColor();
    if (text || back || colored_) {
        QPalette pal = QPalette();
        if (text) {
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(role, ToQColor(*text));
        }
        if (back) {
            pal.setColor(QPalette::Window, ToQColor(*back));
            pal.setColor(QPalette::Base, ToQColor(*back));
        }
        widget_->setPalette(pal);
        widget_->setAutoFillBackground(back.has_value());
        colored_ = text || back;
    }
    // Visibility last: a hidden parent (a view not shown yet) must not hide it for good.
    // A widget not yet placed in its window would show as a window of its own: it shows
    // with its window unless hidden.
    if (widget_->parentWidget() || !control_->IsWindowVisible())
        widget_->setVisible(control_->IsWindowVisible());
}

void ControlBinding::WatchFocus(QWidget* w) {
    w->installEventFilter(this);
}

bool ControlBinding::eventFilter(QObject* watched, QEvent* event) {
    // The wheel turns a list's choice, a slider or the tabs only while the control has the
    // focus, as on a window system where the wheel goes to the focus: an installer scrolling
    // past a channel list must not change the channel.
    if (event->type() == QEvent::Wheel && control_ && widget_ &&
        (control_->Kind() == ControlKind::ComboBox || control_->Kind() == ControlKind::Slider ||
         control_->Kind() == ControlKind::Tab)) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || (focus != widget_ && !widget_->isAncestorOf(focus))) return true;
    }
    if (event->type() == QEvent::FocusIn && control_ &&
        control_->Owner().FocusedId() != control_->Id())
        control_->UserFocus();
    // Windows that emphasise what the pointer is over poll the model on their timer.
    if (control_ && event->type() == QEvent::Enter)
        control_->Owner().SetPointerControlId(control_->Id());
    if (control_ && event->type() == QEvent::Leave &&
        control_->Owner().PointerControlId() == control_->Id())
        control_->Owner().SetPointerControlId(0);
    return QObject::eventFilter(watched, event);
}

namespace {

std::unique_ptr<ControlBinding> NewBinding(Control& c) {
    switch (c.Kind()) {
        case ControlKind::Static: return std::make_unique<StaticBinding>(c);
        case ControlKind::GroupBox: return std::make_unique<GroupBinding>(c);
        case ControlKind::Button: return std::make_unique<ButtonBinding>(c);
        case ControlKind::CheckBox: return std::make_unique<CheckBinding>(c);
        case ControlKind::Radio: return std::make_unique<RadioBinding>(c);
        case ControlKind::Edit: return std::make_unique<EditBinding>(c);
        case ControlKind::ComboBox: return std::make_unique<ComboBinding>(c);
        case ControlKind::ListBox: return std::make_unique<ListBinding>(c);
        case ControlKind::Progress: return std::make_unique<ProgressBinding>(c);
        case ControlKind::IpAddress: return std::make_unique<IpBinding>(c);
        case ControlKind::Tree: return NewTreeBinding(c);
        case ControlKind::Grid: return NewGridBinding(c);
        case ControlKind::ReportList: return NewReportListBinding(c);
        case ControlKind::Tab: return NewTabBinding(c);
        case ControlKind::Spin: return NewSpinBinding(c);
        case ControlKind::Slider: return NewSliderBinding(c);
        case ControlKind::Picture: return NewPictureBinding(c);
        case ControlKind::OwnerDraw: return NewOwnerDrawBinding(c);
    }
    return std::make_unique<StaticBinding>(c);
}

}  // namespace

ControlBinding* MakeBinding(Control& c, QWidget* labelParent) {
    ControlBinding* b = NewBinding(c).release();
    QWidget* w = b->CreateWidget();
    b->widget_ = w;
    b->setParent(w);  // the widget owns its binding
    b->WatchFocus(w);
    if (b->HasFrontLabel()) {
        b->label_ = new QLabel(labelParent);
        b->label_->setTextFormat(Qt::PlainText);
        b->label_->setBuddy(w);
    }
    c.onChanged = [b] { b->Sync(); };
    b->Sync();
    return b;
}

}  // namespace koprana

#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace koprana {

class Control;

// One control's widget. It is made from the control, kept equal to it through the control's
// onChanged hook, and turns what the person does into the control's User* calls. A change
// mirrored into the widget never comes back as a user action. The binding lives as a child of
// its widget.
class ControlBinding : public QObject {
public:
    explicit ControlBinding(Control& c);
    ~ControlBinding() override;

    QWidget* Widget() const { return widget_; }
    // The label shown in front of a field; nullptr for kinds that carry their own caption.
    QLabel* Label() const { return label_; }
    Control* Model() const { return control_; }

    // Model -> widget.
    void Sync();
    // Runs what a person did in a widget of the kind's own on the model (see User).
    template <class F>
    void Act(F&& action) {
        User(std::forward<F>(action));
    }
    bool Syncing() const { return syncing_; }
    // The control goes away (or the view is rebuilt): forget it and stop reacting.
    void Detach();

protected:
    // Makes the widget; called once by MakeBinding.
    virtual QWidget* CreateWidget() = 0;
    // Copies the kind's own state into the widget (signals of the widget are blocked).
    virtual void SyncKind() = 0;
    // Whether the kind shows a label in front of it.
    virtual bool HasFrontLabel() const { return false; }
    // Runs a person's action on the model and shows the outcome, whatever the model made of it.
    template <class F>
    void User(F&& action);
    // Reports focus changes of `w` (the widget or one of its parts) to the model.
    void WatchFocus(QWidget* w);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Control* control_;
    bool syncing_ = false;

private:
    friend ControlBinding* MakeBinding(Control& c, QWidget* labelParent);
    void SyncCommon();

    QPointer<QWidget> widget_;
    QPointer<QLabel> label_;
    bool colored_ = false;
};

template <class F>
void ControlBinding::User(F&& action) {
    if (!control_ || syncing_) return;
    action();
    if (control_) Sync();  // the model may have refused or changed what was typed
}

// Makes the widget (and its front label, parented to `labelParent`) for a control and hooks
// it to the model.
ControlBinding* MakeBinding(Control& c, QWidget* labelParent);

}  // namespace koprana

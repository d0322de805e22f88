#include "toolkit/qt/QtDialogLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <map>
#include <set>

#include "toolkit/PropertySheet.h"
#include "toolkit/Window.h"
#include "toolkit/qt/QtChildArea.h"
#include "toolkit/qt/QtControls.h"

namespace koprana {

namespace {

using Line = std::vector<Control*>;

bool IsFieldKind(ControlKind k) {
    switch (k) {
        case ControlKind::Edit:
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::Progress:
        case ControlKind::IpAddress:
        case ControlKind::ReportList:
        case ControlKind::Tree:
        case ControlKind::Grid:
        case ControlKind::Spin:
        case ControlKind::Slider:
        case ControlKind::OwnerDraw: return true;
        default: return false;
    }
}

// Lists, trees, grids, drawing areas and multi-line edits are taller than a line: their
// labels sit at their top.
bool IsTall(const Control* c) {
    switch (c->Kind()) {
        case ControlKind::ListBox:
        case ControlKind::ReportList:
        case ControlKind::Tree:
        case ControlKind::Grid:
        case ControlKind::OwnerDraw: return true;
        case ControlKind::Edit: return (c->StyleBits() & Style::kMultiline) != 0;
        default: return false;
    }
}

bool IsGroupLine(const Line& line) {
    for (Control* c : line)
        if (c->Kind() != ControlKind::GroupBox) return false;
    return true;
}

class Builder {
public:
    Builder(Window& w, QWidget* content, std::vector<ControlBinding*>& bindings,
            ChildArea* children)
        : window_(w), bindings_(bindings), children_(children) {
        for (Control* c : w.Controls())
            if (c->Kind() == ControlKind::GroupBox) groups_.insert(c->Id());
        for (Control* c : w.Controls()) {
            ControlBinding* b = MakeBinding(*c, content);
            bindings_.push_back(b);
            byControl_[c] = b;
        }
    }

    QLayout* Build() {
        auto* outer = new QVBoxLayout;
        // A framed child area is a sheet's page panel: it joins the tabs above it.
        auto* body = new QVBoxLayout;
        if (children_ && children_->frameShape() != QFrame::NoFrame) body->setSpacing(0);
        body->addLayout(Container(0, std::max(1, Columns())));
        if (children_) body->addWidget(children_);
        outer->addLayout(body);
        outer->addStretch(1);
        auto* buttons = ButtonsRow();
        if (buttons) outer->addLayout(buttons);
        return outer;
    }

private:
    int Columns() const { return window_.Template() ? window_.Template()->columns : 1; }

    bool InButtonsRow(const Control* c) const {
        if (c->Hint().row == LayoutHint::kButtonRow) return true;
        return c->Kind() == ControlKind::Button && (c->Id() == IDOK || c->Id() == IDCANCEL);
    }

    // The group a control sits in; a hint that names no group box means the window itself.
    int GroupOf(const Control* c) const {
        int g = c->Hint().group;
        return g != 0 && groups_.count(g) && g != c->Id() ? g : 0;
    }

    // The group's controls, split into lines: one row number shares a line.
    std::vector<Line> Lines(int group) const {
        std::vector<Line> lines;
        std::map<int, size_t> lineOfRow;
        for (Control* c : window_.Controls()) {
            if (GroupOf(c) != group || InButtonsRow(c)) continue;
            int row = c->Hint().row;
            if (row >= 0) {
                auto it = lineOfRow.find(row);
                if (it != lineOfRow.end()) {
                    lines[it->second].push_back(c);
                    continue;
                }
                lineOfRow[row] = lines.size();
            }
            lines.push_back({c});
        }
        return lines;
    }

    QWidget* GroupWidget(Control* box) {
        QWidget* w = byControl_[box]->Widget();
        // A group box that (through others) names itself as its group stays empty.
        if (building_.insert(box->Id()).second) w->setLayout(Container(box->Id(), 1));
        return w;
    }

    // Lines of a window or a group box; runs of lone group boxes flow into `columns` columns.
    QLayout* Container(int group, int columns) {
        auto* layout = new QVBoxLayout;
        std::vector<Line> lines = Lines(group);
        bool anyLabel = false;
        for (const Line& line : lines)
            for (Control* c : line)
                if (byControl_[c]->Label() && !c->Label().empty()) anyLabel = true;

        QGridLayout* form = nullptr;
        QGridLayout* groupGrid = nullptr;
        int groupCount = 0;
        for (const Line& line : lines) {
            if (IsGroupLine(line)) {
                form = nullptr;
                if (line.size() == 1 && columns > 1) {
                    if (!groupGrid) {
                        groupGrid = new QGridLayout;
                        groupCount = 0;
                        layout->addLayout(groupGrid);
                    }
                    groupGrid->addWidget(GroupWidget(line[0]), groupCount / columns,
                                         groupCount % columns, Qt::AlignTop);
                    ++groupCount;
                    continue;
                }
                groupGrid = nullptr;
                auto* row = new QHBoxLayout;
                for (Control* c : line) row->addWidget(GroupWidget(c), 1, Qt::AlignTop);
                layout->addLayout(row);
                continue;
            }
            groupGrid = nullptr;
            if (!form) {
                form = new QGridLayout;
                form->setColumnStretch(1, 1);
                layout->addLayout(form);
            }
            AddLine(*form, line, anyLabel);
        }
        return layout;
    }

    // One line of a form: the first field's label in the label column, the rest after it.
    void AddLine(QGridLayout& form, const Line& line, bool formHasLabels) {
        int r = form.rowCount();
        auto* fields = new QHBoxLayout;
        bool first = true;
        QLabel* frontLabel = nullptr;
        for (Control* c : line) {
            ControlBinding* b = byControl_[c];
            if (c->Kind() == ControlKind::GroupBox) {
                fields->addWidget(GroupWidget(c), 0, Qt::AlignTop);
                first = false;
                continue;
            }
            Qt::Alignment align = IsTall(c) ? Qt::AlignTop : Qt::Alignment();
            if (b->Label()) {
                if (first)
                    frontLabel = b->Label();
                else
                    fields->addWidget(b->Label(), 0, align);
            }
            fields->addWidget(b->Widget(), 0, align);
            first = false;
        }
        fields->addStretch(1);
        Control* lead = line.front();
        if (frontLabel) {
            Qt::Alignment align = Qt::AlignLeft | (IsTall(lead) ? Qt::AlignTop : Qt::AlignVCenter);
            form.addWidget(frontLabel, r, 0, align);
            form.addLayout(fields, r, 1);
        } else if (formHasLabels && IsAligned(lead)) {
            form.addLayout(fields, r, 1);
        } else {
            form.addLayout(fields, r, 0, 1, 2);
        }
    }

    // Check boxes, radio buttons and unlabelled fields line up with the fields of a form;
    // texts and buttons span the whole line.
    static bool IsAligned(const Control* c) {
        return c->Kind() == ControlKind::CheckBox || c->Kind() == ControlKind::Radio ||
               IsFieldKind(c->Kind());
    }

    QHBoxLayout* ButtonsRow() {
        std::vector<Control*> buttons;
        for (Control* c : window_.Controls())
            if (InButtonsRow(c)) buttons.push_back(c);
        if (buttons.empty()) return nullptr;
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (Control* c : buttons) {
            ControlBinding* b = byControl_[c];
            if (b->Label()) row->addWidget(b->Label());
            row->addWidget(b->Widget());
        }
        return row;
    }

    Window& window_;
    std::vector<ControlBinding*>& bindings_;
    ChildArea* children_;
    std::set<int> groups_;
    std::set<int> building_;
    std::map<const Control*, ControlBinding*> byControl_;
};

}  // namespace

QWidget* BuildWindowContent(Window& window, std::vector<ControlBinding*>& bindings,
                            ChildArea* children) {
    auto* content = new QWidget;
    Builder builder(window, content, bindings, children);
    content->setLayout(builder.Build());
    return content;
}

WindowContent::WindowContent(Window& window, QWidget& host)
    : window_(window), host_(host), children_(new ChildArea(&host)) {
    // A sheet's pages lie on a panel under its tabs.
    if (dynamic_cast<PropertySheet*>(&window)) children_->setFrameShape(QFrame::StyledPanel);
}

WindowContent::~WindowContent() {
    Unbind();
}

void WindowContent::Unbind() {
    for (ControlBinding* b : bindings_) b->Detach();
    bindings_.clear();
}

void WindowContent::Build() {
    // A rebuild may happen inside a handler of one of the old widgets: let them go later.
    // The child area moves over into the new content.
    Unbind();
    QPointer<QWidget> old = content_;
    content_ = BuildWindowContent(window_, bindings_, children_);
    host_.layout()->addWidget(content_);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

ControlBinding* WindowContent::BindingOf(const Control* c) const {
    for (ControlBinding* b : bindings_)
        if (c && b->Model() == c) return b;
    return nullptr;
}

}  // namespace koprana

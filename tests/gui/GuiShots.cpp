#include "GuiShots.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <string>

#include "GuiCheck.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"

namespace koprana {

namespace {

std::map<std::string, GuiShot>& Shots() {
    static std::map<std::string, GuiShot> shots;
    return shots;
}

// A modal window that a shot neither asked for nor closes waits for a person forever and
// hangs the run. The watch looks at the active modal window every two seconds; one still
// open after five looks fails the run with the shot's name and is closed as Cancel would.
class ModalWatch {
public:
    ModalWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(kPeriodMs);
    }
    void SetShot(const std::string& name) { shot_ = name; }

private:
    static constexpr int kPeriodMs = 2000;
    static constexpr int kLooks = 5;

    // The offscreen platform does not always report a window-modal dialog as the active
    // modal widget: look for a shown top-level window that is modal.
    static QWidget* OpenModal() {
        if (QWidget* w = QApplication::activeModalWidget()) return w;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->windowModality() != Qt::NonModal) return t;
        return nullptr;
    }

    void Look() {
        QWidget* w = OpenModal();
        if (!w || w != seen_) {
            seen_ = w;
            looks_ = w ? 1 : 0;
            return;
        }
        if (++looks_ < kLooks) return;
        Fail("shot " + shot_ + ": a modal window \"" + w->windowTitle().toStdString() +
             "\" stayed open unanswered");
        seen_ = nullptr;
        looks_ = 0;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QAbstractButton* b = box->escapeButton();
            if (!b) b = box->defaultButton();
            if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
            if (b) b->click();
            return;
        }
        w->close();  // a dialog of the program takes its close box as Cancel
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }

    QTimer timer_;
    QPointer<QWidget> seen_;
    int looks_ = 0;
    std::string shot_;
};

}  // namespace

GuiShotRegistration::GuiShotRegistration(const char* name, GuiShot shot) {
    Shots().emplace(name, std::move(shot));
}

void RunRegisteredShots(CMainFrame& frame, const QString& folder) {
    // Every shot starts from the smoke run's project: one that clears or replaces the
    // project must not change what the next shot finds.
    const std::string project = ProjectPath;
    ModalWatch watch;
    for (auto& [name, shot] : Shots()) {
        watch.SetShot(name);
        shot(frame, folder);
        if (!ReadProjectFile(project))
            Fail("shot " + name + ": the project could not be read back");
    }
}

}  // namespace koprana

#include "toolkit/qt/QtPrompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonSpec> ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES},
                    {QMessageBox::No, IDNO},
                    {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONSTOP: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

size_t DefaultIndex(unsigned type) {
    switch (type & MB_DEFMASK) {
        case MB_DEFBUTTON2: return 1;
        case MB_DEFBUTTON3: return 2;
        default: return 0;
    }
}

// A save dialog that gives a name its default extension unless the name ends in one of the
// chosen file type's patterns. Qt adds the extension only to a name without any dot, so a
// project named "Hotel 2.0" was saved without ".m24", and no open dialog of the program
// listed it. The name is extended before the dialog asks whether to replace the file, so the
// question is about the file that will be written; that needs the dialog's own widgets.
class SaveFileDialog final : public QFileDialog {
public:
    SaveFileDialog(QWidget* owner, const QString& title, const QString& extension)
        : QFileDialog(owner, title), extension_(extension) {
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

protected:
    void accept() override {
        // A folder's name (or none) opens the folder, as in any save dialog.
        const QStringList files = selectedFiles();
        const QFileInfo chosen(files.value(0));
        if (files.size() == 1 && !chosen.isDir()) {
            QString name = chosen.fileName();
            if (!OfChosenType(name)) name += QLatin1Char('.') + extension_;
            // A file there whose name differs only in letter case ("Hotel" typed beside
            // Hotel.m24) is the one meant, as the program finds files everywhere: the dialog
            // then asks before replacing it, and no second file is made beside it.
            const std::string folder = FromQ(chosen.absolutePath());
            const std::optional<std::string> onDisk = FindPathIgnoringCase(folder, FromQ(name));
            const QString wanted = onDisk ? ToQ(*onDisk) : chosen.absolutePath() + '/' + name;
            if (wanted != files.front()) {
                // The dialog puts a chosen name into its name field only while the field does
                // not have the focus.
                if (QWidget* focus = focusWidget()) focus->clearFocus();
                selectFile(wanted);
            }
        }
        QFileDialog::accept();
    }

private:
    bool OfChosenType(const QString& name) const {
        const QString filter = selectedNameFilter();
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            return QFileInfo(name).suffix().compare(extension_, Qt::CaseInsensitive) == 0;
        const QStringList patterns =
            filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& pattern : patterns) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch()) return true;
        }
        return false;
    }

    QString extension_;
};

// An open dialog that finds a typed name in other letters than the disk has ("hotel" or
// "Hotel" for Hotel.M24), as the program finds files everywhere: a name Qt finds no file for
// is looked up ignoring case before Qt says the file is not there.
class OpenFileDialog final : public QFileDialog {
public:
    OpenFileDialog(QWidget* owner, const QString& title) : QFileDialog(owner, title) {
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        const QFileInfo chosen(files.value(0));
        if (files.size() == 1 && !chosen.exists()) {
            const std::optional<std::string> onDisk =
                FindPathIgnoringCase(FromQ(chosen.absolutePath()), FromQ(chosen.fileName()));
            if (onDisk) {
                if (QWidget* focus = focusWidget()) focus->clearFocus();
                selectFile(ToQ(*onDisk));
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                   unsigned type) {
    QMessageBox box(owner);
    box.setTextFormat(Qt::PlainText);  // a '<' in a message is just a character
    box.setText(ToQ(text));
    // A box without a caption of its own carries the program's name, as it always has.
    box.setWindowTitle(caption.empty() ? QGuiApplication::applicationDisplayName() : ToQ(caption));
    box.setIcon(IconOf(type));
    std::vector<ButtonSpec> buttons = ButtonsOf(type);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const ButtonSpec& b : buttons) answers.emplace_back(box.addButton(b.button), b.answer);
    size_t def = std::min(DefaultIndex(type), buttons.size() - 1);
    box.setDefaultButton(static_cast<QPushButton*>(answers[def].first));
    // Escape answers Cancel where there is one, OK in a box with OK alone.
    for (auto [button, answer] : answers)
        if (answer == IDCANCEL || buttons.size() == 1) box.setEscapeButton(button);

    LoopPump pump;
    box.exec();
    for (auto [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    // Closed without a button: the answer Escape would give, else the safest one offered.
    return answers.back().second;
}

QStringList NameFilters(const std::string& filter) {
    QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (desc.isEmpty() && patterns.isEmpty()) break;  // the "||" at the end
        // "*.*" means every file; Qt reads it as names with a dot only.
        QStringList pats;
        for (QString p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            pats << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
        }
        // Qt takes the patterns from the parentheses; the pattern field is authoritative.
        qsizetype paren = desc.lastIndexOf(QLatin1Char('('));
        if (paren > 0 && desc.endsWith(QLatin1Char(')'))) desc = desc.left(paren).trimmed();
        out << desc + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

std::optional<std::string> ShowFileChooser(QWidget* owner, const FileDialogSpec& spec) {
    QString ext = ToQ(spec.defaultExt);
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    std::unique_ptr<QFileDialog> made =
        spec.save && !ext.isEmpty() ? std::make_unique<SaveFileDialog>(owner, ToQ(spec.title), ext)
        : spec.save                 ? std::make_unique<QFileDialog>(owner, ToQ(spec.title))
                                    : std::make_unique<OpenFileDialog>(owner, ToQ(spec.title));
    QFileDialog& dialog = *made;
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.save || !spec.mustExist ? QFileDialog::AnyFile
                                                    : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.overwritePrompt);
    QStringList filters = NameFilters(spec.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (!spec.initialDir.empty()) dialog.setDirectory(ToQ(spec.initialDir));
    if (!spec.initialName.empty()) {
        // A name with wildcards is a pattern to list, not a name to propose.
        QString name = ToQ(spec.initialName);
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
            QFileInfo info(name);
            if (!info.path().isEmpty() && info.path() != QStringLiteral("."))
                dialog.setDirectory(info.path());
        } else {
            dialog.selectFile(name);
        }
    }
    LoopPump pump;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQ(dialog.selectedFiles().front());
}

std::optional<std::string> ShowFolderChooser(QWidget* owner, const std::string& title,
                                             const std::string& initialDir) {
    QFileDialog dialog(owner, ToQ(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!initialDir.empty()) dialog.setDirectory(ToQ(initialDir));
    LoopPump pump;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQ(dialog.selectedFiles().front());
}

}  // namespace koprana

#pragma once

#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace koprana {

struct FileDialogSpec;

// A message box with the window system's button sets, icons and default button; returns
// IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY or IDIGNORE.
int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                   unsigned type);

// "Desc (*.a)|*.a;*.b|All (*.*)|*.*||" as Qt name filters.
QStringList NameFilters(const std::string& filter);

std::optional<std::string> ShowFileChooser(QWidget* owner, const FileDialogSpec& spec);
std::optional<std::string> ShowFolderChooser(QWidget* owner, const std::string& title,
                                             const std::string& initialDir);

}  // namespace koprana

#include "satdb/SatProgramDlgBase.h"

#include <filesystem>
#include <set>
#include <vector>

#include "platform/Files.h"
#include "platform/LetterCase.h"
#include "project/Windows1252.h"
#include "satdb/SatDatabaseFile.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

constexpr size_t kSatelliteNameChars = 15;
constexpr size_t kItemNameChars = 20;

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return CompareNamesIgnoringCase(a, b) == 0;
}

// A character that would break the file's lines or fields, or a path. A satellite is
// listed by its file's name up to the first '.', so a name holding one could not be found
// again.
std::optional<char> RefusedCharacter(const std::string& name, bool satellite) {
    for (char c : name) {
        if (c == '#' || c == '\r' || c == '\n') return c;
        if (satellite && (c == '/' || c == '\\' || c == '.')) return c;
    }
    return std::nullopt;
}

}  // namespace

int CompareNamesIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = SmallLetterCp1252(static_cast<unsigned char>(a[i]));
        const unsigned char y = SmallLetterCp1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

SatProgramDlgBase::SatProgramDlgBase(const DialogTemplate& t, const Layout& layout)
    : Dialog(t), layout_(layout) {
    SetEscapeAction(CloseAction::Ignore);
    SetCloseBoxAction(CloseAction::Ignore);
    analog_->Clear();
    packets_->Clear();
    On(layout_.satellites, Notify::SelChange, [this] { OnSatelliteSelected(); });
    On(layout_.items, Notify::SelChange, [this] { OnItemSelected(); });
    OnCommand(layout_.satNew, [this] { OnNewSatellite(); });
    OnCommand(layout_.satRename, [this] { OnRenameSatellite(); });
    OnCommand(layout_.satDelete, [this] { OnDeleteSatellite(); });
    OnCommand(layout_.itemNew, [this] { OnNewItem(); });
    OnCommand(layout_.itemDelete, [this] { OnDeleteItem(); });
}

std::string SatProgramDlgBase::PathOf(const std::string& name) const {
    return SatDatabasePath(m_Imported != 0, name);
}

bool SatProgramDlgBase::OnInitDialog() {
    Dialog::OnInitDialog();
    analog_->Clear();
    packets_->Clear();
    current_.clear();
    state_ = kNoFile;
    FillSatelliteList();
    auto& list = Ctrl<ListBox>(layout_.satellites);
    if (list.GetCount() == 0) {
        index_ = -1;
        Show(-1);
        UpdateCommands();
        return true;
    }
    list.SetCurSel(0);
    OpenSelectedSatellite();
    return true;
}

void SatProgramDlgBase::FillSatelliteList() {
    auto& list = Ctrl<ListBox>(layout_.satellites);
    list.ResetContent();
    std::set<std::string, bool (*)(const std::string&, const std::string&)> stems(
        [](const std::string& a, const std::string& b) {
            return CompareNamesIgnoringCase(a, b) < 0;
        });
    for (const std::string& file : ListDirectory(SatFolder(m_Imported != 0), "*.sat")) {
        const std::string name = Utf8ToCp1252(file);
        if (name.size() < 4 || name.size() > 19) continue;
        const std::string stem = name.substr(0, std::min(name.find('.'), kSatelliteNameChars));
        if (stem.empty() || !stems.insert(stem).second) continue;
        list.AddString(Cp1252ToUtf8(stem));
    }
}

void SatProgramDlgBase::OpenSelectedSatellite() {
    auto& list = Ctrl<ListBox>(layout_.satellites);
    current_ = Utf8ToCp1252(list.GetText(list.GetCurSel()));
    ReadCurrent();
    SortItems();
    FillItemList();
    index_ = ItemCount() > 0 ? 0 : -1;
    Ctrl<ListBox>(layout_.items).SetCurSel(index_);
    Show(index_);
    UpdateCommands();
}

void SatProgramDlgBase::ReadCurrent() {
    analog_->Clear();
    packets_->Clear();
    bool cut = false;
    const int result =
        SatDatabaseFile(PathOf(current_), *analog_, this, kSatFileRead, *packets_, &cut);
    if (result != kSatFileOk) {
        // What could not be read is never written back: the satellite shows nothing.
        analog_->Clear();
        packets_->Clear();
        state_ = kUnread;
        return;
    }
    state_ = cut ? kReadOnly : kEditable;
    if (cut)
        MessageBox(this,
                   "This SAT-File holds more programs than can be edited!\n\nMore than 120 "
                   "programs or 150 packets, a text that does not fit its field, a program "
                   "or packet without a name, or a line out of its place cannot be edited "
                   "here. Changes to the file are not saved.",
                   "Information!", MB_OK | MB_ICONINFORMATION);
}

int SatProgramDlgBase::WriteCurrent() {
    if (current_.empty() || state_ != kEditable) return kSatFileOk;
    const std::string path = PathOf(current_);
    const std::string bytes = SatFileBytes(*analog_, *packets_);
    // A database that was only looked at keeps its file, and with it its age.
    std::vector<uint8_t> old;
    if (ReadWholeFile(path, old, bytes.size() + 1) == kReadOk &&
        std::string(old.begin(), old.end()) == bytes)
        return kSatFileOk;
    return SatDatabaseFile(path, *analog_, this, kSatFileWrite, *packets_);
}

void SatProgramDlgBase::FillItemList() {
    auto& list = Ctrl<ListBox>(layout_.items);
    list.ResetContent();
    const int n = ItemCount();
    for (int i = 0; i < n; ++i) list.AddString(Cp1252ToUtf8(ItemName(i)));
}

void SatProgramDlgBase::SelectSatelliteEntry(const std::string& name) {
    auto& list = Ctrl<ListBox>(layout_.satellites);
    list.SetCurSel(list.FindStringExact(-1, Cp1252ToUtf8(name)));
}

void SatProgramDlgBase::UpdateCommands() {
    const bool editable = Editable();
    GetDlgItem(layout_.satRename)->EnableWindow(editable);
    GetDlgItem(layout_.itemNew)->EnableWindow(editable);
    GetDlgItem(layout_.itemDelete)->EnableWindow(editable);
    EnableFields(editable && index_ >= 0);
}

bool SatProgramDlgBase::CheckStoredName(const std::string& name) {
    if (!name.empty()) return true;
    MessageBox(this, "Length invalid!", "Error!", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void SatProgramDlgBase::FocusFrequency(int id) {
    GotoDlgCtrl(id);
    Ctrl<Edit>(id).SetSel(0, -1);
}

std::optional<std::string> SatProgramDlgBase::AskName(const char* prompt, std::string proposal,
                                                      size_t maxChars, bool satellite,
                                                      bool unique) {
    auto refuseCharacter = [this](const std::string& shown) {
        MessageBox(this, "The character '" + shown + "' is not allowed!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
    };
    for (;;) {
        TexteingabeDlg dlg;
        dlg.m_Prompt = prompt;
        dlg.m_Text = Cp1252ToUtf8(proposal);
        if (dlg.DoModal(this) != IDOK) return std::nullopt;
        const std::string name = Utf8ToCp1252(dlg.m_Text);
        proposal = name;
        // A character the records and files cannot hold would become '?' there (and a file
        // named so on the disk).
        if (const std::string lacking = CharacterOutsideCp1252(dlg.m_Text); !lacking.empty()) {
            refuseCharacter(lacking);
            continue;
        }
        if (name.size() > maxChars) {
            MessageBox(this, "Length invalid!", "Error!", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (const auto c = RefusedCharacter(name, satellite)) {
            refuseCharacter(*c == '\r' || *c == '\n' ? "line end" : std::string(1, *c));
            continue;
        }
        if (name.empty()) return name;
        bool taken = false;
        for (int i = 0; unique && i < ItemCount() && !taken; ++i)
            taken = EqualIgnoringCase(ItemName(i), name);
        if (taken) {
            MessageBox(this, "The program name already exists!", "Error!",
                       MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        return name;
    }
}

// --- satellites ----------------------------------------------------------------------

void SatProgramDlgBase::OnSatelliteSelected() {
    auto& list = Ctrl<ListBox>(layout_.satellites);
    const int sel = list.GetCurSel();
    // A refused entry or a failed save keeps the satellite and its edits, to try again.
    if (!StoreShown() || WriteCurrent() != kSatFileOk) {
        SelectSatelliteEntry(current_);
        return;
    }
    if (sel < 0) return;
    list.SetCurSel(sel);
    OpenSelectedSatellite();
}

void SatProgramDlgBase::OnNewSatellite() {
    if (!current_.empty() && (!StoreShown() || WriteCurrent() != kSatFileOk)) return;
    const auto name = AskName(layout_.satellitePrompt, "", kSatelliteNameChars, true, false);
    if (!name || name->empty()) return;
    const std::string path = PathOf(*name);
    if (std::filesystem::exists(path) &&
        MessageBox(this, "File already exist!\n\nOverwriting?", "File Error!",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    analog_->Clear();
    packets_->Clear();
    if (SatDatabaseFile(path, *analog_, this, kSatFileWrite, *packets_) != kSatFileOk) {
        // The tables that were shown are gone; show the satellite as it is on disk again.
        if (!current_.empty()) OpenSelectedSatellite();
        return;
    }
    auto& list = Ctrl<ListBox>(layout_.satellites);
    if (list.FindStringExact(-1, Cp1252ToUtf8(*name)) < 0) list.AddString(Cp1252ToUtf8(*name));
    SelectSatelliteEntry(*name);
    current_ = Utf8ToCp1252(list.GetText(list.GetCurSel()));
    ReadCurrent();
    SortItems();
    FillItemList();
    index_ = 0;
    UpdateCommands();
    SetNewSatelliteFields();
    // As if the new first record had been picked from the list: it is stored and listed.
    if (!StoreShown()) return;
    FillItemList();
    Ctrl<ListBox>(layout_.items).SetCurSel(0);
    Show(0);
    UpdateCommands();
}

void SatProgramDlgBase::OnRenameSatellite() {
    if (current_.empty() || !Editable() || !StoreShown()) return;
    const auto name = AskName(layout_.renamePrompt, current_, kSatelliteNameChars, true, false);
    if (!name || name->empty() || *name == current_) return;
    const std::string oldPath = PathOf(current_);
    const bool sameFile = EqualIgnoringCase(*name, current_);
    if (sameFile) {
        // Only the letter case changes: the file is renamed in place.
        if (WriteCurrent() != kSatFileOk) return;
        const std::string newPath =
            JoinPath(SatFolder(m_Imported != 0), Cp1252ToUtf8(*name) + ".sat");
        std::error_code ec;
        std::filesystem::rename(oldPath, newPath, ec);
        if (ec) {
            MessageBox(this, "Unable to open file!\n\n" + newPath + "\n\n", "File Error!",
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } else {
        const std::string newPath = PathOf(*name);
        if (std::filesystem::exists(newPath) &&
            MessageBox(this, "File already exist!\n\nOverwriting?", "File Error!",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The old file goes only when the new one holds everything.
        if (SatDatabaseFile(newPath, *analog_, this, kSatFileWrite, *packets_) != kSatFileOk)
            return;
        std::error_code ec;
        std::filesystem::remove(oldPath, ec);
    }
    auto& list = Ctrl<ListBox>(layout_.satellites);
    const int old = list.FindStringExact(-1, Cp1252ToUtf8(current_));
    if (old >= 0) list.DeleteString(old);
    if (list.FindStringExact(-1, Cp1252ToUtf8(*name)) < 0) list.AddString(Cp1252ToUtf8(*name));
    current_ = *name;
    SelectSatelliteEntry(current_);
}

void SatProgramDlgBase::OnDeleteSatellite() {
    auto& list = Ctrl<ListBox>(layout_.satellites);
    const int sel = list.GetCurSel();
    if (sel < 0) return;
    const std::string name = Utf8ToCp1252(list.GetText(sel));
    std::string question = "Delete the satellite '" + list.GetText(sel) + "' ?";
    if (OtherTableUsed()) question = std::string(layout_.otherTableNotice) + question;
    if (MessageBox(this, question, "Possible loss of data!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::error_code ec;
    std::filesystem::remove(PathOf(name), ec);
    list.DeleteString(sel);
    if (list.GetCount() > 0) {
        list.SetCurSel(0);
        OpenSelectedSatellite();
        return;
    }
    current_.clear();
    state_ = kNoFile;
    index_ = -1;
    Ctrl<ListBox>(layout_.items).ResetContent();
    Show(-1);
    UpdateCommands();
}

// --- programs or packets ---------------------------------------------------------------

void SatProgramDlgBase::OnItemSelected() {
    auto& list = Ctrl<ListBox>(layout_.items);
    const int sel = list.GetCurSel();
    if (!StoreShown()) {
        list.SetCurSel(index_);
        return;
    }
    if (index_ >= 0 && index_ < list.GetCount()) {
        list.DeleteString(index_);
        list.InsertString(index_, Cp1252ToUtf8(ItemName(index_)));
    }
    list.SetCurSel(sel);
    index_ = sel;
    Show(index_);
    UpdateCommands();
}

void SatProgramDlgBase::OnNewItem() {
    if (current_.empty() || !Editable()) return;
    auto& list = Ctrl<ListBox>(layout_.items);
    if (index_ >= 0) {
        if (!StoreShown()) return;
        list.DeleteString(index_);
        list.InsertString(index_, Cp1252ToUtf8(ItemName(index_)));
        list.SetCurSel(index_);
    }
    const int count = ItemCount();
    if (count >= layout_.capacity) {
        MessageBox(this, layout_.fullMessage, "Error!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto name = AskName(layout_.itemPrompt, "Program" + std::to_string(count + 1),
                              kItemNameChars, false, true);
    if (!name || name->empty()) return;
    SetItemName(count, *name);
    SortItems();
    FillItemList();
    int added = 0;
    while (added < ItemCount() - 1 && ItemName(added) != *name) ++added;
    list.SetCurSel(added);
    index_ = added;
    Show(index_);
    UpdateCommands();
    SetNewItemFields();
}

void SatProgramDlgBase::OnDeleteItem() {
    auto& list = Ctrl<ListBox>(layout_.items);
    const int sel = list.GetCurSel();
    if (sel < 0 || !Editable() || sel >= ItemCount()) return;
    // Edits of the shown record would otherwise land on the record that moves into its place.
    if (sel != index_ && !StoreShown()) return;
    const std::string question = "Delete the program '" + list.GetText(sel) + "' ?";
    if (MessageBox(this, question, "Possible loss of data!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    list.DeleteString(sel);
    RemoveItem(sel);
    int next = sel > 0 ? sel - 1 : (layout_.firstDeletedLeavesNone ? -1 : 0);
    if (next >= ItemCount()) next = -1;
    index_ = next;
    list.SetCurSel(index_);
    Show(index_);
    UpdateCommands();
}

void SatProgramDlgBase::OnOK() {
    // A refused entry keeps the dialog open, so nothing of the satellite is lost. So does a
    // failed save, unless the person chooses to close without it: a folder that stays
    // write-protected would otherwise never let the dialog close.
    if (!StoreShown()) return;
    if (WriteCurrent() != kSatFileOk &&
        MessageBox(this,
                   "The changes to the satellite '" + Cp1252ToUtf8(current_) +
                       "' could not be saved!\n\nClose without saving them?",
                   "Possible loss of data!", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    EndDialog(IDOK);
}

}  // namespace koprana

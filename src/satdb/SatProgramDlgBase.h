#pragma once

// What the analog and the digital satellite program editors share: the list of satellites
// with its New, Rename and Delete, reading and writing the current database, the list of
// programs (or packets) of it with New and Delete, the name prompts and the sort. Each editor
// adds its fields: how a record is shown, stored and given its first values.

#include <memory>
#include <optional>
#include <string>

#include "satdb/SatRecords.h"
#include "toolkit/Dialog.h"

namespace koprana {

class SatProgramDlgBase : public Dialog {
public:
    // The controls and texts that tell the two editors apart.
    struct Layout {
        int satellites, satNew, satRename, satDelete;
        int items, itemNew, itemDelete;
        int capacity;
        const char* satellitePrompt;
        const char* renamePrompt;
        const char* itemPrompt;
        const char* fullMessage;
        const char* otherTableNotice;  // the delete question's prefix
        bool firstDeletedLeavesNone;   // deleting the first record leaves none current
    };
    // The imported switch: 0 the local databases, 1 the imported ones.
    int m_Imported = 0;

    const std::string& CurrentSatellite() const { return current_; }  // Windows-1252
    int CurrentIndex() const { return index_; }
    const AnalogSatTable& AnalogTable() const { return *analog_; }
    const PacketTable& Packets() const { return *packets_; }

    bool OnInitDialog() override;
    void OnOK() override;
    // Escape and the close box leave the dialog open: it closes through "&Close" only.
    void OnCancel() override {}

protected:
    SatProgramDlgBase(const DialogTemplate& t, const Layout& layout);

    // --- what each editor adds ---
    // Takes the shown record into the tables; false (after its message) when refused.
    virtual bool StoreShown() = 0;
    // Shows record i, or none (-1).
    virtual void Show(int i) = 0;
    // Fills the fields of a brand-new satellite's first record.
    virtual void SetNewSatelliteFields() = 0;
    // Gives the fields of a new record their first values and the frequency field the focus.
    virtual void SetNewItemFields() = 0;
    // Enables the record's fields as the file allows.
    virtual void EnableFields(bool enable) = 0;
    virtual int ItemCount() const = 0;
    virtual std::string ItemName(int i) const = 0;  // Windows-1252
    virtual void SetItemName(int i, const std::string& name) = 0;
    virtual void RemoveItem(int i) = 0;
    virtual void SortItems() = 0;
    // Whether the other editor's table of the file holds anything.
    virtual bool OtherTableUsed() const = 0;

    // Whether the current file may be changed: read completely and not cut.
    bool Editable() const { return state_ == kEditable; }
    // Refuses a name that is empty (the table would end at it): true when it may be stored.
    bool CheckStoredName(const std::string& name);
    // Focus on the frequency field with its text selected.
    void FocusFrequency(int id);

    std::unique_ptr<AnalogSatTable> analog_ = std::make_unique<AnalogSatTable>();
    std::unique_ptr<PacketTable> packets_ = std::make_unique<PacketTable>();
    int index_ = -1;

private:
    enum FileState { kNoFile, kEditable, kReadOnly, kUnread };

    void OnSatelliteSelected();
    void OnItemSelected();
    void OnNewSatellite();
    void OnRenameSatellite();
    void OnDeleteSatellite();
    void OnNewItem();
    void OnDeleteItem();

    void FillSatelliteList();
    // Reads the current satellite's file; the tables are emptied first.
    void ReadCurrent();
    // Writes the current file when it may be written and its bytes changed. 0 when the file
    // holds the tables (or must not be written), else the file routine's result.
    int WriteCurrent();
    void OpenSelectedSatellite();
    void FillItemList();
    void SelectSatelliteEntry(const std::string& name);
    void UpdateCommands();
    // Asks for a name until one is acceptable: nothing when cancelled, "" when left empty.
    std::optional<std::string> AskName(const char* prompt, std::string proposal, size_t maxChars,
                                       bool satellite, bool unique);
    std::string PathOf(const std::string& name) const;

    Layout layout_;
    std::string current_;
    FileState state_ = kNoFile;
};

// Sorts a table by name, ignoring letter case; records are exchanged whole.
template <class Table>
void SortByName(Table& table);

int CompareNamesIgnoringCase(const std::string& a, const std::string& b);

template <class Table>
void SortByName(Table& table) {
    const int n = table.Count();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (CompareNamesIgnoringCase(table.records[j].Text(0, 21),
                                         table.records[i].Text(0, 21)) < 0)
                std::swap(table.records[i], table.records[j]);
}

}  // namespace koprana

#pragma once

#include <string>
#include <vector>

#include "busctl/LogbookEvents.h"
#include "toolkit/Dialog.h"

namespace koprana {

class Canvas;

// The event log of the current card (CurrentUnit, CurrentCard): read from the card and shown
// newest first, cleared on the card, saved as a text file and printed.
class LogbuchDlg : public Dialog {
public:
    static constexpr int kMaxEntries = 1024;
    static constexpr int kRowsPerPage = 45;

    explicit LogbuchDlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;

    void OnReadLogbook();
    void OnDeleteLogbook();
    void OnSave();
    void OnPrint();

    // The entries in the order the card delivered them (oldest first).
    const std::vector<LogbookEntry>& Entries() const { return m_Entries; }
    void SetEntries(std::vector<LogbookEntry> entries);
    // Fills the list from the entries, newest first.
    void ShowEntries();
    // The text of an entry's event for the current card's type.
    std::string EventText(const LogbookEntry& e) const;
    // Draws page `page` (from 0) of the printout.
    void DrawPage(Canvas& canvas, int page, int pages) const;

    Window* m_pParent;

private:
    // Add the entries the card delivers to `entries`; 0 when the read went through.
    int ReadFromTable(std::vector<LogbookEntry>& entries);
    int ReadBySubCommand(int cardType, std::vector<LogbookEntry>& entries);
    std::vector<LogbookEntry> m_Entries;
    std::string m_LastPath;  // the file chosen last while the dialog is open
};

// The date column of a list row or a printed row: "no RTC" for cards without a clock.
std::string LogbookDateText(uint16_t mjd);

}  // namespace koprana

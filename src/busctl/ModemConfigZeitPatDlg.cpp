/*
 * Shows one time switching at a time and writes the edited rows straight into the project's bus
 * controller settings. m_Shown says which switching the controls belong to, so StoreSwitching has
 * to run before ShowSwitching changes it. Entry 0 of the card lists stands for no card, which puts
 * entry k at element k-1 of the vectors in m_Lists. The clock functions work on the selected
 * reference card: ReadClock sends the request, and ClockTimeText and ReadTime then take the answer
 * from the global CardClockReading.
 */
#include "busctl/ModemConfigZeitPatDlg.h"

#include <cstdio>

#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "platform/LocalTime.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/BusControllerTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using BCS = BusControllerSettings;
// The kGeneration value for which StoreSwitching keeps the time reference even when no switching
// is in use.
constexpr int kTq7 = 3;
constexpr CardSubCommand kClockRead = 0xA2;
constexpr unsigned kTestPeriodMs = 20000;

// Hands out a reference, so a write through it changes the project at once; the dialog holds no
// working copy.
BusControllerSettings& Bc() {
    return Project().busController;
}

// The label and program name come from the card records (Windows-1252).
std::string EntryText(const TimeCardEntry& e) {
    return Cp1252ToUtf8(e.label + " - " + e.name);
}

}  // namespace

ModemConfigZeitPatDlg::ModemConfigZeitPatDlg(Window* parent)
    : Dialog(kBcTimeTemplate), m_pParent(parent) {}

// Combo entries are added in the order of m_Lists, and selections are turned back into cards by
// index alone. Sorting or filtering one side without the other would pick the wrong card.
bool ModemConfigZeitPatDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_Lists = BuildTimeCardLists();

    ComboBox& reference = Ctrl<ComboBox>(IDC_BCT_REFERENCE);
    reference.AddString("none");
    int chosen = 0;
    const uint8_t refAddress = Bc().U8(BCS::kTimeRefAddress), refCard = Bc().U8(BCS::kTimeRefCard);
    for (size_t i = 0; i < m_Lists.references.size(); ++i) {
        const TimeCardEntry& e = m_Lists.references[i];
        reference.AddString(EntryText(e));
        // A card is recognised by bus address and card byte together, and address 0 means no
        // reference is stored. The first match wins: a hit at i = 2 selects entry 3. Without a
        // match "none" stays selected.
        if (chosen == 0 && refAddress != 0 && e.busAddress == refAddress && e.cardByte == refCard)
            chosen = static_cast<int>(i) + 1;
    }
    reference.SetCurSel(chosen);
    SetDlgItemText(IDC_BCT_REFERENCE_TEXT,
                   chosen ? ReferenceCardText(refAddress, refCard) : std::string());
    // Only the description follows the selection here; the settings get the new reference in
    // StoreSwitching.
    On(IDC_BCT_REFERENCE, Notify::SelChange, [this] {
        const TimeCardEntry* e = Reference();
        SetDlgItemText(IDC_BCT_REFERENCE_TEXT,
                       e ? ReferenceCardText(e->busAddress, e->cardByte) : std::string());
    });

    // The controls of the rows have consecutive IDs, so base ID plus r reaches row r. The handler
    // captures r by value because it runs long after the loop has ended.
    for (int r = 0; r < kSwitchingRows; ++r) {
        ComboBox& row = Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r);
        row.AddString("unassigned");
        for (const TimeCardEntry& e : m_Lists.switchable) row.AddString(EntryText(e));
        On(IDC_BCT_ROW_CHANNEL + r, Notify::SelChange, [this, r] { OnRowChannel(r); });
    }
    ComboBox& switching = Ctrl<ComboBox>(IDC_BCT_SWITCHING);
    for (int n = 1; n <= kSwitchings; ++n)
        switching.AddString(std::to_string(n) + ". Time controlled switching");
    switching.SetCurSel(0);
    // The combo box already holds the new choice while m_Shown still names the switching on
    // screen. Storing first therefore saves the rows under their own switching; the other order
    // would overwrite the edits before they are saved.
    On(IDC_BCT_SWITCHING, Notify::SelChange, [this] {
        StoreSwitching();
        ShowSwitching(Ctrl<ComboBox>(IDC_BCT_SWITCHING).GetCurSel());
    });
    OnCommand(IDC_BCT_READ, [this] { ReadTime(); });
    OnCommand(IDC_BCT_TEST, [this] { TimeTest(); });
    GetDlgItem(IDC_BCT_TEST)->ShowWindow(TraceMode ? SW_SHOW : SW_HIDE);
    ShowSwitching(0);
    return true;
}

// The pointer refers into m_Lists.references and is valid only as long as that vector is not
// rebuilt. Selection 3 gives element 2; a selection of 0, below 0 or past the end gives nullptr.
const TimeCardEntry* ModemConfigZeitPatDlg::Reference() const {
    const int sel =
        const_cast<ModemConfigZeitPatDlg*>(this)->Ctrl<ComboBox>(IDC_BCT_REFERENCE).GetCurSel();
    if (sel <= 0 || sel > static_cast<int>(m_Lists.references.size())) return nullptr;
    return &m_Lists.references[static_cast<size_t>(sel - 1)];
}

// Reloads all rows from the settings, so edits that were not stored are lost. An index out of
// range falls back to the first switching.
void ModemConfigZeitPatDlg::ShowSwitching(int n) {
    if (n < 0 || n >= kSwitchings) n = 0;
    m_Shown = n;
    SetDlgItemText(IDC_BCT_ROWS,
                   "Parameters of the " + std::to_string(n + 1) + ". Time controlled switching");
    for (int r = 0; r < kSwitchingRows; ++r) {
        Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r).SetCurSel(0);
        const SwitchingRow row = GetSwitchingRow(Bc(), n, r);
        Control* time = GetDlgItem(IDC_BCT_ROW_TIME + r);
        // Bus address 0 marks a free row, whose time cannot be edited.
        if (row.busAddress == 0) {
            SetDlgItemText(IDC_BCT_ROW_TIME + r, "");
            time->EnableWindow(false);
            SetDlgItemText(IDC_BCT_ROW_SLOT + r, "");
            continue;
        }
        time->EnableWindow(true);
        SetDlgItemText(IDC_BCT_ROW_TIME + r, SwitchingTimeText(row.minutes));
        for (size_t i = 0; i < m_Lists.switchable.size(); ++i) {
            const TimeCardEntry& e = m_Lists.switchable[i];
            if (e.busAddress == row.busAddress && e.cardByte == row.cardByte) {
                Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r).SetCurSel(static_cast<int>(i) + 1);
                break;
            }
        }
        SetDlgItemText(IDC_BCT_ROW_SLOT + r, RowCardText(row.busAddress, row.cardByte));
    }
}

// Changes the controls only. Moving from one channel to another keeps the time already typed;
// choosing "unassigned" clears it.
void ModemConfigZeitPatDlg::OnRowChannel(int r) {
    const int sel = Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r).GetCurSel();
    Control* time = GetDlgItem(IDC_BCT_ROW_TIME + r);
    if (sel <= 0 || sel > static_cast<int>(m_Lists.switchable.size())) {
        time->EnableWindow(false);
        SetDlgItemText(IDC_BCT_ROW_TIME + r, "");
        SetDlgItemText(IDC_BCT_ROW_SLOT + r, "");
        return;
    }
    const TimeCardEntry& e = m_Lists.switchable[static_cast<size_t>(sel - 1)];
    time->EnableWindow(true);
    SetDlgItemText(IDC_BCT_ROW_SLOT + r, RowCardText(e.busAddress, e.cardByte));
}

void ModemConfigZeitPatDlg::StoreSwitching() {
    const TimeCardEntry* ref = Reference();
    Bc().U8(BCS::kTimeRefAddress) = ref ? ref->busAddress : 0;
    Bc().U8(BCS::kTimeRefCard) = ref ? ref->cardByte : 0;
    for (int r = 0; r < kSwitchingRows; ++r) {
        const int sel = Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r).GetCurSel();
        // A row without a channel stays default-constructed and still gets written, replacing what
        // the settings held there.
        SwitchingRow row;
        if (sel > 0 && sel <= static_cast<int>(m_Lists.switchable.size())) {
            const TimeCardEntry& e = m_Lists.switchable[static_cast<size_t>(sel - 1)];
            row = {e.busAddress, e.cardByte,
                   ParseSwitchingTime(GetDlgItemText(IDC_BCT_ROW_TIME + r))};
        }
        SetSwitchingRow(Bc(), m_Shown, r, row);
    }
    SortSwitchingRows(Bc(), m_Shown);
    if (Bc().U8(BCS::kGeneration) == kTq7) return;
    // Looks at row 0 alone to decide whether a switching is in use, so it has to come after the
    // sort, which may change the row standing first.
    for (int n = 0; n < kSwitchings; ++n)
        if (GetSwitchingRow(Bc(), n, 0).busAddress != 0) return;
    // Without any switching the bus controller needs no time of day.
    Bc().U8(BCS::kTimeRefAddress) = 0;
    Bc().U8(BCS::kTimeRefCard) = 0;
}

// Storing the shown switching is enough, as the others were stored when the selection left them.
void ModemConfigZeitPatDlg::OnOK() {
    StoreSwitching();
    EndDialog(IDOK);
}

// The low four bits of the card byte count from 1, the request from 0: 0x23 gives 3 - 1 = 2. Any
// result other than 1 counts as failure.
bool ModemConfigZeitPatDlg::ReadClock(const TimeCardEntry& card) {
    return ExtendedCardCommand((card.cardByte & 0x0F) - 1, card.unitIndex, this, kClockRead, 0) ==
           1;
}

// Needs a successful ReadClock before it. Hour and minute are printed as hex digits, which suits
// BCD bytes: 0x09 and 0x45 give "09:45".
std::string ModemConfigZeitPatDlg::ClockTimeText() {
    const CardClockRecord& c = CardClockReading;
    if (c.status != 0) return "? : ?";
    char text[16];
    std::snprintf(text, sizeof text, "%.2X:%.2X", c.hour, c.minute);
    return text;
}

// Without a reference, or after a failed request, the time and date shown earlier stay as they
// are.
void ModemConfigZeitPatDlg::ReadTime() {
    const TimeCardEntry* ref = Reference();
    if (!ref || !ReadClock(*ref)) return;
    SetDlgItemText(IDC_BCT_TIME, ClockTimeText());
    Control* date = GetDlgItem(IDC_BCT_DATE);
    // A card without a valid time has no date either: an earlier read's date goes.
    if (CardClockReading.status != 0 || CardClockReading.date == 0) {
        date->ShowWindow(SW_HIDE);
        return;
    }
    int day = 0, month = 0, year = 0;
    MjdToDate(CardClockReading.date, day, month, year);
    char text[32];
    std::snprintf(text, sizeof text, "%2d.%02d.%4d", day, month, year);
    SetDlgItemText(IDC_BCT_DATE, text);
    date->ShowWindow(SW_SHOW);
}

void ModemConfigZeitPatDlg::TimeTest() {
    const TimeCardEntry* ref = Reference();
    if (!ref) return;
    // A copy, so the whole test keeps asking the card selected at the start.
    const TimeCardEntry card = *ref;
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = "Zeit-Test (*.tst)|*.tst||";
    spec.defaultExt = "tst";
    spec.initialName = "*.tst";
    spec.initialDir = ProgramDir;
    const std::optional<std::string> path = Host().ChooseFile(this, spec);
    if (!path) return;  // cancelled: no file
    // Creates or empties the file before the first request, so a path that cannot be written is
    // reported at once.
    std::FILE* f = std::fopen(path->c_str(), "w+b");
    if (!f) {
        MessageBox(this, "The file can not be saved!\n\nPerhaps the file is write protected!",
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::fclose(f);
    while (ReadClock(card)) {
        const std::string cardTime = ClockTimeText();
        SetDlgItemText(IDC_BCT_TIME, cardTime);
        const LocalTime now = CurrentLocalTime();
        char line[96];
        std::snprintf(line, sizeof line, "PC: %02d:%02d %02d.%02d.%04d -> Karte: %s\r\n", now.hour,
                      now.minute, now.day, now.month, now.year, cardTime.c_str());
        // Opened and closed for each line, so finished lines are in the file during the long wait.
        // If opening fails, that line is dropped and the test goes on.
        if (std::FILE* out = std::fopen(path->c_str(), "ab")) {
            std::fputs(line, out);
            std::fclose(out);
        }
        DelayMs(kTestPeriodMs);
        // The person's way out of a test that would otherwise run until the card fails.
        if (IsKeyDown('Q')) break;
    }
}

}  // namespace koprana

#include "busctl/LogbuchDlg.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/LogbookTemplate.h"
#include "toolkit/Canvas.h"
#include "toolkit/Printing.h"
#include "toolkit/ReportList.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kLogbookSubCommand = 0x70;
constexpr uint16_t kClearBlock = 0x8000;
constexpr int kLogbookTable = 3;
constexpr int kTableKind = 2;
constexpr int kEmptyRepliesAllowed = 5;
constexpr uint16_t kLastDateWithoutClock = 51543;
constexpr size_t kEntryBytes = 8;
// Room for every entry a whole configuration table can carry: a count and the groups.
constexpr size_t kTableRecordSize = 2 + XmlTableBuffer::kCapacity;

bool TableLogbook(int type) {
    return type == 193 || type == 194 || type == 248;
}

bool TransportStreamCard(int type) {
    return LogbookCountsSeconds(type);
}

int CurrentType() {
    return Card(CurrentUnit, CurrentCard).Type();
}

std::string Format(const char* format, int a, int b = 0, int c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string TimeText(const LogbookEntry& e) {
    return Format("%02d:%02d:%02d", e.Hours(), e.Minutes(), e.Seconds());
}

// An entry as the sub-command carries it, 16-bit values high byte first.
LogbookEntry EntryFromWire(const uint8_t* b) {
    LogbookEntry e;
    e.mjd = static_cast<uint16_t>(b[0] << 8 | b[1]);
    e.time = static_cast<uint16_t>(b[2] << 8 | b[3]);
    e.event = b[4];
    e.p1 = b[5];
    e.p2 = b[6];
    e.p3 = b[7];
    return e;
}

ReportList& List(const Window& w) {
    return w.Ctrl<ReportList>(IDC_LOGBOOK_LIST);
}

}  // namespace

std::string LogbookDateText(uint16_t mjd) {
    return mjd <= kLastDateWithoutClock ? "no RTC" : MjdToDateText(mjd);
}

LogbuchDlg::LogbuchDlg(Window* parent) : Dialog(kLogbookTemplate), m_pParent(parent) {}

bool LogbuchDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ReportList& list = List(*this);
    list.InsertColumn(0, "No.", 46, ReportList::kCenter);
    // Wide enough for "dd.mm.yyyy" and "hh:mm:ss" in the desktop's list font.
    list.InsertColumn(1, "Date", 84, ReportList::kCenter);
    list.InsertColumn(2, "Time", 70, ReportList::kCenter);
    list.InsertColumn(3, "Event", 230, ReportList::kLeft);
    OnCommand(IDC_LOGBOOK_READ, [this] { OnReadLogbook(); });
    OnCommand(IDC_LOGBOOK_DELETE, [this] { OnDeleteLogbook(); });
    OnCommand(IDC_LOGBOOK_SAVE, [this] { OnSave(); });
    OnCommand(IDC_LOGBOOK_PRINT, [this] { OnPrint(); });
    return true;
}

std::string LogbuchDlg::EventText(const LogbookEntry& e) const {
    const int type = CurrentType();
    return TransportStreamCard(type) ? DecodeTsCardLogEvent(type, e.event, e.p1, e.p2, e.p3)
                                     : DecodeCardLogEvent(e.event, e.p1, e.p2, e.p3);
}

void LogbuchDlg::SetEntries(std::vector<LogbookEntry> entries) {
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    m_Entries = std::move(entries);
}

int LogbuchDlg::ReadFromTable(std::vector<LogbookEntry>& entries) {
    // The card hands over its whole table: decode all of it, keep what the log has room for.
    std::vector<uint8_t> record(kTableRecordSize, 0);
    if (TransferConfigTable(CurrentUnit, this, CurrentCard, 0, kTableKind, kLogbookTable, 0, 0,
                            record, 0) != 0)
        return 1;
    const size_t count = std::min<size_t>(GetU16(record.data()), kMaxEntries);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = record.data() + 2 + kEntryBytes * i;
        // The first two words arrive swapped into host order: together the seconds count.
        const uint32_t seconds = static_cast<uint32_t>(GetU16(b)) << 16 | GetU16(b + 2);
        LogbookEntry e;
        e.mjd = static_cast<uint16_t>(seconds >> 16);
        e.time = static_cast<uint16_t>(seconds);
        e.event = b[4];
        e.p1 = b[5];
        e.p2 = b[6];
        e.p3 = b[7];
        entries.push_back(e);
    }
    return 0;
}

int LogbuchDlg::ReadBySubCommand(int cardType, std::vector<LogbookEntry>& entries) {
    const bool paged = cardType >= 149 && cardType <= 156;
    const uint16_t step = paged ? 64 : 1;
    uint16_t block = 0;
    int empty = 0;
    bool ended = false;
    // The block number with its top bit set is the card's command to clear the log: a card
    // that sends fewer entries a reply than its pages hold must not bring a read there.
    while (!ended && entries.size() < kMaxEntries && block < kClearBlock) {
        subcmd::Begin(kLogbookSubCommand);
        subcmd::PutWord(block);
        if (subcmd::Send(CurrentUnit, CurrentCard, this) != 0) return 1;
        // Behind the echoed block come whole entries; a reply without one counts as empty.
        const size_t data = subcmd::AnswerDataCount();
        const size_t count = data > 2 ? (data - 2) / kEntryBytes : 0;
        if (count == 0) {
            if (++empty >= kEmptyRepliesAllowed) {
                MessageBox(this, "Read Error!", "Logbook!", MB_OK | MB_ICONEXCLAMATION);
                return 1;
            }
            DelayMs(100);
            continue;
        }
        for (size_t i = 0; i < count && entries.size() < kMaxEntries; ++i) {
            uint8_t b[kEntryBytes];
            subcmd::CopyData(2 + kEntryBytes * i, kEntryBytes, b, sizeof b);
            if (b[4] == 0) {
                ended = true;
                break;
            }
            entries.push_back(EntryFromWire(b));
        }
        SetDlgItemText(IDC_LOGBOOK_STATUS,
                       Format("%d Logbook entries were read! (max. 1000 entries)",
                              static_cast<int>(entries.size())));
        PaintPump();
        block = static_cast<uint16_t>(block + step);
    }
    return 0;
}

void LogbuchDlg::OnReadLogbook() {
    SetDlgItemText(IDC_LOGBOOK_STATUS, "Reading of the logbook..");
    PaintPump();
    const int type = CurrentType();
    // A read that fails leaves the list as it was, and with it the entries that Save and
    // Print take.
    std::vector<LogbookEntry> entries;
    if ((TableLogbook(type) ? ReadFromTable(entries) : ReadBySubCommand(type, entries)) != 0)
        return;
    if (LogbookCountsSeconds(type))
        for (LogbookEntry& e : entries)
            e.SetFromUnixSeconds(static_cast<uint32_t>(e.mjd) << 16 | e.time);
    m_Entries = std::move(entries);
    // An empty log empties the list too: rows of an earlier read would pass for the card's.
    ShowEntries();
    if (m_Entries.empty())
        MessageBox(this, "No entries present!", "Logbook!", MB_OK | MB_ICONINFORMATION);
    SetDlgItemText(IDC_LOGBOOK_STATUS, "");
}

void LogbuchDlg::ShowEntries() {
    ReportList& list = List(*this);
    list.DeleteAllItems();
    const int n = static_cast<int>(m_Entries.size());
    for (int row = 0; row < n; ++row) {
        const LogbookEntry& e = m_Entries[static_cast<size_t>(n - 1 - row)];
        list.InsertItem(row, Format("%04d", row + 1));
        list.SetItemText(row, 1, LogbookDateText(e.mjd));
        list.SetItemText(row, 2, TimeText(e));
        list.SetItemText(row, 3, EventText(e));
    }
    list.EnsureVisible(n - 1);
}

void LogbuchDlg::OnDeleteLogbook() {
    if (MessageBox(this, "Delete really the logbook of the card?", "Information",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int r;
    if (TableLogbook(CurrentType())) {
        r = TransferConfigTable(CurrentUnit, this, CurrentCard, 4, kTableKind, kLogbookTable, 0, 0,
                                {}, 0);
    } else {
        subcmd::Begin(kLogbookSubCommand);
        subcmd::PutWord(kClearBlock);
        r = subcmd::Send(CurrentUnit, CurrentCard, this, true);
    }
    if (r == 0) List(*this).DeleteAllItems();
}

void LogbuchDlg::OnSave() {
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = "Logbook (*.log)|*.log||";
    spec.defaultExt = "log";
    spec.initialName = m_LastPath.empty() ? JoinPath(ProgramDir, "*.log") : m_LastPath;
    std::optional<std::string> chosen = Host().ChooseFile(this, spec);
    if (!chosen) return;
    m_LastPath = *chosen;
    std::string text;
    const int n = static_cast<int>(m_Entries.size());
    for (int row = 0; row < n; ++row) {
        const LogbookEntry& e = m_Entries[static_cast<size_t>(n - 1 - row)];
        const std::string date = LogbookDateText(e.mjd);
        text += Format("%04d\t", row + 1);
        text += date == "no RTC" ? "  no RTC  " : date;
        text += "\t" + TimeText(e) + "\t" + Utf8ToCp1252(EventText(e)) + "\r\n";
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (!WriteFileAtomically(*chosen, bytes))
        MessageBox(this, "The file can not be saved!\n\nPerhaps the file is write protected!",
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
}

void LogbuchDlg::OnPrint() {
    if (m_Entries.empty()) {
        MessageBox(this, "No items in logbook!", "Information", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    PrintDialog& dialog = ProgramPrintDialog();
    if (dialog.DoModal(this) != IDOK) return;
    std::unique_ptr<PrinterDC> dc = dialog.CreatePrinterDC();
    if (!dc || dc->StartDoc("Druck") <= 0) return;
    const int count = static_cast<int>(m_Entries.size());
    const int pages = (count + kRowsPerPage - 1) / kRowsPerPage;
    // The print job makes one copy of what it is given: collated copies are whole logbooks
    // one after the other, uncollated ones each page repeated before the next.
    const int copies = std::max(1, dialog.GetCopies());
    const int passes = dialog.PrintCollate() ? copies : 1;
    const int repeats = dialog.PrintCollate() ? 1 : copies;
    for (int pass = 0; pass < passes; ++pass) {
        for (int page = 0; page < pages; ++page) {
            for (int repeat = 0; repeat < repeats; ++repeat) {
                if (dc->StartPage() <= 0) {
                    dc->AbortDoc();
                    return;
                }
                DrawPage(dc->Page(), page, pages);
                if (dc->EndPage() <= 0) {
                    dc->AbortDoc();
                    return;
                }
            }
        }
    }
    dc->EndDoc();
}

void LogbuchDlg::DrawPage(Canvas& canvas, int page, int pages) const {
    const Font title{"Arial", 60, 900}, heading{"Arial", 40, 900}, row{"Arial", 40, 400};
    const unsigned center = TextAlign::kCenter, right = TextAlign::kRight;
    canvas.TextOut(1000, -100, "Logbook", 0, title, center);
    canvas.TextOut(1000, -200,
                   Format("%d. Unit / %d. Card / Channel", CurrentUnit + 1, CurrentCard + 1), 0,
                   heading, center);
    const int type = CurrentType();
    if (!TableLogbook(type)) {
        const CardRecord& card = Card(CurrentUnit, CurrentCard);
        const std::string name = Cp1252ToUtf8(card.Text(0, 21));
        const std::string label = Cp1252ToUtf8(card.Text(21, 5));
        canvas.TextOut(1000, -275, name + " / Channel: " + label, 0, heading, center);
    }
    struct Column {
        int left, right, textX;
        const char* heading;
    };
    static const Column kColumns[] = {{380, 480, 430, "No."},
                                      {480, 680, 580, "Date"},
                                      {680, 880, 780, "Time"},
                                      {880, 1680, 1280, "Event"}};
    for (const Column& c : kColumns) {
        canvas.Rectangle(c.left, -350, c.right, -400);
        canvas.TextOut(c.textX, -358, c.heading, 0, heading, center);
    }
    const int count = static_cast<int>(m_Entries.size());
    for (int r = 0; r < kRowsPerPage; ++r) {
        const int index = page * kRowsPerPage + r;
        if (index >= count) break;
        const LogbookEntry& e = m_Entries[static_cast<size_t>(count - 1 - index)];
        const int top = -400 - 50 * r, bottom = -450 - 50 * r, y = top - 8;
        for (const Column& c : kColumns) canvas.Rectangle(c.left, top, c.right, bottom);
        canvas.TextOut(475, y, Format("%d.", index + 1), 0, row, right);
        canvas.TextOut(580, y, LogbookDateText(e.mjd), 0, row, center);
        canvas.TextOut(780, y, TimeText(e), 0, row, center);
        canvas.TextOut(885, y, EventText(e), 0, row, TextAlign::kLeft);
    }
    const std::string site = Cp1252ToUtf8(Settings().Text(ProjectSettings::kCity, 31));
    if (!site.empty()) canvas.TextOut(150, -2800, "Head End: " + site, 0, row);
    canvas.TextOut(1000, -2700, Format("Page %d of %d", page + 1, pages), 0, row, center);
    const LocalTime now = CurrentLocalTime();
    canvas.TextOut(1880, -2700, Format("Printed on %04d.%02d.%02d", now.year, now.month, now.day),
                   0, row, right);
}

}  // namespace koprana

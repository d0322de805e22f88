/*
 * Shows the services and PIDs a card receives in two trees and turns their ticks into the filter
 * lists of the card record. Reading waits until the card has stream information, fetches the
 * tables in numbered parts and builds the trees, whose ticks come from the record. Clicks only set
 * marks; a timer then copies the ticks into the entries, and ApplyStreamSelection merges these
 * into the record before tables are loaded, filters are programmed or OK closes the dialog. The
 * busy flag keeps the timers' card requests out while a command runs, and an answer is read
 * through subcmd before the next request begins.
 */
#include "cards/digital/Karte_D_Twin4_SI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/common/ModCodTable.h"
#include "cards/digital/Karte_D_Twin4_Page_Tree.h"
#include "cards/digital/PalReceiver.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/digital/Twin4FilterEntry.h"
#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/UiHost.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

// The pause between two tries of a reading while the card is not ready, and the time after which
// no further pause is made.
constexpr uint32_t kRestartWaitMs = 4000, kRestartLimitMs = 25000;
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 176, 80), kGrey = RGB(192, 192, 192);
// Pairs of load and rate: 0 and 1 channel A, 2 and 3 channel B, 4 and 5 the output, 6 and 7 the
// selected PID, 8 and 9 the FIFO. MeasureDataRates relies on this order.
constexpr int kLabelIds[10] = {
    IDC_T4I_LOAD_A,   IDC_T4I_RATE_A,   IDC_T4I_LOAD_B,   IDC_T4I_RATE_B,    IDC_T4I_LOAD_OUT,
    IDC_T4I_RATE_OUT, IDC_T4I_LOAD_PID, IDC_T4I_RATE_PID, IDC_T4I_FIFO_LOAD, IDC_T4I_FIFO_PACKETS};
// Item data of tree A: the kind in bits 16 to 19, the index below. 0x20003 is the fourth PID of a
// service. Tree B stores the bare index.
constexpr uint32_t kServiceItem = 0x10000, kPidChild = 0x20000, kTablePid = 0x30000;

using currentcard::Record;

// One stream-information exchange: 1 answered, 0 not ready yet, -1 failed (its message was
// shown). The card answers "not ready" while it still collects the stream's tables; those
// answers come back without the request's prompts.
int StreamRequest(Window* owner) {
    QuietStatusScope quiet;
    const int r = subcmd::Send(CurrentUnit, CurrentCard, owner);
    if (r == 0) return 1;
    return r == 2 ? 0 : -1;
}

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PidOnly(uint16_t pid) {
    char text[24];
    std::snprintf(text, sizeof text, "PID (0x%.4X)", pid);
    return text;
}

bool Contains(const std::vector<uint16_t>& list, uint16_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Returns words, not entries: three remap pairs come back as six words, source and target in turn.
std::vector<uint16_t> ListWords(const CardRecord& r, const card_field::ListField& f, int ch) {
    std::vector<uint16_t> out;
    const int n = card_field::ListCount(r, f, ch) * f.wordsPerEntry;
    for (int i = 0; i < n; ++i) out.push_back(card_field::ListWord(r, f, ch, i));
    return out;
}

void PutList(CardRecord& r, const card_field::ListField& f, int ch,
             const std::vector<uint16_t>& words) {
    // The whole room is cleared first, so a shorter list leaves no old entries behind its end.
    for (int i = 0; i < f.room * f.wordsPerEntry; ++i)
        r.SetU16(f.Entries(ch) + 2 * static_cast<size_t>(i), 0);
    // The next field follows the list's room: what does not fit is not written.
    const size_t entries =
        std::min(words.size() / static_cast<size_t>(f.wordsPerEntry), static_cast<size_t>(f.room));
    for (size_t i = 0; i < entries * static_cast<size_t>(f.wordsPerEntry); ++i)
        r.SetU16(f.Entries(ch) + 2 * i, words[i]);
    // The count is in entries, not words: six words of remap pairs are stored as 3.
    r.SetU16(f.Count(ch), static_cast<uint16_t>(entries));
}

}  // namespace

// Net rate in kbit/s: symbol rate times bits per symbol after error correction, times 188/204 for
// the 16 check bytes added to each packet. At 27500 kS/s with FEC 3/4 that is 27500 * 1.5 * 188 /
// 204, about 38015. A result of 0 means unknown, and the callers then leave labels empty.
double StreamNetRate(const CardRecord& r, int ch, uint8_t modcod) {
    const double symbolRate =
        BcdToNumber(r.InputSymbolRate(ch)) * 10.0;  // kS/s: ten-thousands down to tens
    double factor = 0;
    const int type = r.Type();
    if (type == 244 || type == 247) {
        // Bits 2 to 6 hold the index, bit 0 selects the table. 0x0C has index 3 with bit 0 clear,
        // so the rate is 0.75 and the factor 1.5.
        const int index = (modcod >> 2) & 0x1F;
        if (modcod & 0x01) {
            factor = ModCodTable[index].efficiency;
        } else {
            static constexpr double kRates[] = {1,     0.5,   0.667, 0.75, 0.833,
                                                0.875, 0.889, 0.6,   0.8,  0.9};
            // An index outside 1 to 9 counts as rate 1.0, which gives the factor 2.
            factor = 2 * (index >= 1 && index <= 9 ? kRates[index] : 1.0);
        }
    } else {
        // The code rate as two nibbles, numerator high: 0x34 is 3/4. The denominator is tested
        // before it divides.
        const uint8_t code = r.U8(CardRecord::Channel(ch).fec);
        if ((code & 0x0F) == 0) return 0;
        factor = 2.0 * (code >> 4) / (code & 0x0F);
    }
    return symbolRate * factor * 188 / 204;
}

// Net output rate in kbit/s. The index in the high nibble gives 2 bits per symbol for 0, and index
// + 3 otherwise. A symbol rate of 6900 with index 3 has 6 bits and gives 6900 * 188 / 204 * 6,
// about 38153.
double OutputCapacity(const CardRecord& r) {
    const int index = r.U8(43) >> 4;
    const int bits = index == 0 ? 2 : index + 3;
    return BcdToNumber(r.OutputSymbolRate(0)) * 188.0 / 204 * bits;
}

// One percent is 10152 bytes, 54 packets of 188 bytes. 50760 bytes give "5.0%", and exactly 10152
// still gives "< 1.0%".
std::string FifoLoadText(uint32_t bytes) {
    return bytes > 10152 ? Format("%.1f%%", bytes / 10152.0) : "< 1.0%";
}

std::string FifoPacketsText(uint32_t bytes) {
    // Tied to the same scale: 100 percent would be 5400 packets. 50760 bytes are 270 packets and
    // show as 269.
    if (bytes / 10152.0 > 99.9) return "> 5400!";
    // 1 to 187 bytes are not a packet: never below 0.
    return std::to_string(std::max(0, static_cast<int>(bytes / 188) - 1));
}

StreamViewRunner DefaultStreamViewRunner() {
    return [](Window* owner) {
        Karte_D_Twin4_SI view;
        view.DoModal(owner);
        // Returned however the dialog was closed; the page uses it to set its own changed mark.
        return view.changed;
    };
}

Karte_D_Twin4_SI::Karte_D_Twin4_SI() : Dialog(kTwin4StreamTemplate) {
    // A command's prompts let the timers in: their requests wait until the command is done.
    const auto command = [this](int id, std::function<void()> handler) {
        OnCommand(id, [this, handler = std::move(handler)] {
            // The old value is put back rather than 0, so a command started from within another
            // one's prompt does not release the outer one's lock.
            const int wasBusy = busy;
            busy = 1;
            handler();
            busy = wasBusy;
        });
    };
    command(IDC_T4I_READ, [this] { ReadStreamInformation(); });
    command(IDC_T4I_SERVICE_VIEW, [this] { SetViewMode(0); });
    command(IDC_T4I_PID_VIEW, [this] { SetViewMode(1); });
    command(IDC_T4I_SET, [this] { SetFilters(); });
    command(IDC_T4I_READ_FILTERS, [this] { ReadFilters(); });
    command(IDC_T4I_MEASURE, [this] { ToggleMeasurement(); });
    command(IDC_T4I_LOGBOOK, [this] { OnLogbook(); });
    command(IDC_T4I_REMAP, [this] { OnRemap(); });
    command(IDC_T4I_SI_PROCESSING, [this] { OnSiProcessing(); });
    command(IDC_T4I_RESET, [this] { OnResetCard(); });
    On(IDC_T4I_TREE_A, Notify::Clicked, [this] { OnTreeClick(true, false); });
    On(IDC_T4I_TREE_A, Notify::KeyDown, [this] { OnTreeClick(true, true); });
    // Only a mark: the children are rebuilt on the next timer tick, outside the tree's own
    // notification.
    On(IDC_T4I_TREE_A, Notify::Expanded, [this] { expanded_ = true; });
    On(IDC_T4I_TREE_B, Notify::Clicked, [this] { OnTreeClick(false, false); });
    On(IDC_T4I_TREE_B, Notify::KeyDown, [this] { OnTreeClick(false, true); });
    On(IDC_T4I_TREE_B, Notify::DblClick, [this] {
        // OnRemap accepts an entry only while tree B is the active one, so both marks are set
        // before it is called.
        treeAActive_ = false;
        clickedB_ = TreeB().GetSelectedItem();
        OnRemap();
    });
}

TreeCtrl& Karte_D_Twin4_SI::TreeA() {
    return Ctrl<TreeCtrl>(IDC_T4I_TREE_A);
}

TreeCtrl& Karte_D_Twin4_SI::TreeB() {
    return Ctrl<TreeCtrl>(IDC_T4I_TREE_B);
}

bool Karte_D_Twin4_SI::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int i = 0; i < 10; ++i) {
        labels_[i].SubclassDlgItem(kLabelIds[i], *this);
        labels_[i].SetBkColor(kGrey).SetFontBold(true);
    }
    notice_.SubclassDlgItem(IDC_T4I_NOTICE, *this);
    notice_.SetText("Es liegen neue Serviceinformationen vor!")
        .SetFontBold(true)
        .SetTextColor(kRed);
    GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_HIDE);
    services.clear();
    previous.clear();
    pidsA.clear();
    pidsB.clear();
    viewMode = 0;
    CheckRadioButton(IDC_T4I_SERVICE_VIEW, IDC_T4I_PID_VIEW, IDC_T4I_SERVICE_VIEW);
    // The record's bit is the reverse of the box: a set bit 0 means the processing is off.
    CheckDlgButton(IDC_T4I_SI_PROCESSING,
                   (Record().U8(card_field::kSiFilterFlags) & 0x01) ? BST_UNCHECKED : BST_CHECKED);
    // Ticks and expansions are handled from here on. The status timer starts only after a complete
    // reading.
    SetTimer(kMarksTimer, 50);
    return true;
}

void Karte_D_Twin4_SI::SetStatus(const std::string& text) {
    // UpdateWindow paints at once, so the text is visible before the long reading that follows.
    SetDlgItemText(IDC_T4I_STATUS_LINE, text);
    UpdateWindow();
}

bool Karte_D_Twin4_SI::Online() {
    return SetCardOnlineMode(1, this, CurrentUnit, CurrentCard, 0) == 1;
}

// ---- reading what the card receives ---------------------------------------------------

int Karte_D_Twin4_SI::WaitForStreamInformation(bool channelAOnly) {
    // Eight tries with 5 s between them, so about 40 s plus the time of the requests.
    for (int attempt = 0; attempt < 8; ++attempt) {
        subcmd::Begin(0x42);
        const int r = StreamRequest(this);
        if (r < 0) return 0;
        SetStatus("");
        // Bytes 4 and 9 are the states of channels A and B: bit 0 means information is there, bit
        // 1 no signal. "Not ready" counts as two empty states and leads to another wait.
        const uint8_t a = r ? subcmd::Data(4) : 0, b = r ? subcmd::Data(9) : 0;
        if ((a & 0x01) && ((b & 0x01) || channelAOnly)) return 1;
        // A missing signal on channel A ends the wait. On channel B it only warns, and the loop
        // goes on.
        if (a & 0x02) {
            MessageBox(this, "Please check the SAT-Signal of the channel A!", "No SAT-Signal!",
                       MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        if ((b & 0x02) && !channelAOnly)
            MessageBox(this, "Please check the SAT-Signal of the channel B source!",
                       "No SAT-Signal!", MB_OK | MB_ICONEXCLAMATION);
        SetStatus("Waiting for stream information..");
        DelayMs(5000);
    }
    MessageBox(this, "The Card could not receive transport stream information!", "Error!",
               MB_OK | MB_ICONEXCLAMATION);
    SetStatus("");
    return 0;
}

// Reads in three phases, service IDs, names and PIDs, as the later ones ask by the IDs of the
// first. Then it marks what the previous reading did not have. On failure it returns 0 and
// services keeps what was read so far.
int Karte_D_Twin4_SI::ReadServiceTable() {
    Clock& clock = TheClock();
    SetStatus("Service IDs werden gelesen..");
    previous = services;
    services.clear();
    // Returns 0 so that a failed phase can report and leave in one statement.
    auto notReceived = [this] {
        MessageBox(this, "The card could not receive transport stream information!", "", MB_OK);
        SetStatus("");
        return 0;
    };
    // Each phase starts again while the card is not ready, for at most 25 s.
    auto phase = [&clock](const std::function<int()>& once) {
        // The unsigned difference of two ticks stays right when the counter wraps around.
        const uint32_t start = clock.TickCount();
        for (;;) {
            const int r = once();
            if (r != 0) return r;
            // With instant answers the tries fall at 0, 4, 8 and so on up to 28 s; the limit is
            // tested after a try, not during the pause.
            if (clock.TickCount() - start >= kRestartLimitMs) return 0;
            DelayMs(kRestartWaitMs);
        }
    };
    // 1 done, 0 not ready, -1 failed.
    const int ids = phase([this]() -> int {
        // A new try starts from an empty list; otherwise the parts read before "not ready" would
        // be in it twice.
        services.clear();
        for (int part = 0;; ++part) {
            subcmd::Begin(0x60);
            subcmd::Put(static_cast<uint8_t>(part));
            const int r = StreamRequest(this);
            if (r <= 0) return r;
            // The count is a byte; the table keeps 128.
            const int total = std::min<int>(subcmd::Data(1), kMaxServices);
            const size_t before = services.size();
            // An answer brings up to eight IDs, so 20 services come as 8, 8 and 4.
            for (size_t i = 0; i < 8 && static_cast<int>(services.size()) < total; ++i) {
                // The answer may be shorter than its count promises; what it does not hold is not
                // read.
                if (!subcmd::Holds(2 + 2 * i, 2)) break;
                StreamServiceEntry s;
                s.serviceId = subcmd::Word(2 + 2 * i);
                services.push_back(s);
            }
            // A part that adds nothing also ends the loop, so a count the card does not fill
            // cannot keep it running.
            if (static_cast<int>(services.size()) >= total || services.size() == before) return 1;
        }
    });
    if (ids < 0) return 0;
    if (ids == 0) return notReceived();

    SetStatus("Reading Service names..");
    const int names = phase([this]() -> int {
        for (StreamServiceEntry& s : services) {
            subcmd::Begin(0x62);
            subcmd::Put(0);
            subcmd::PutWord(s.serviceId);
            const int r = StreamRequest(this);
            if (r <= 0) return r;
            std::string name;
            for (size_t i = 3; i < subcmd::AnswerDataCount() && name.size() < kNameChars; ++i) {
                const uint8_t c = subcmd::Data(i);
                // Control codes and the bytes 0x80 to 0x9F are left out of the name.
                if ((c >= 0x20 && c <= 0x7F) || c >= 0xA0) name += static_cast<char>(c);
            }
            Iso8859_5ToCp1251(reinterpret_cast<uint8_t*>(name.data()), name.size());
            s.name = name;
        }
        return 1;
    });
    if (names < 0) return 0;
    if (names == 0) return notReceived();

    SetStatus("Reading Service-PIDs..");
    const int pids = phase([this]() -> int {
        for (StreamServiceEntry& s : services) {
            // A try that meets "not ready" starts again with the first service, so the PIDs of the
            // earlier try are thrown away.
            s.pids.clear();
            for (int part = 0;; ++part) {
                subcmd::Begin(0x64);
                subcmd::Put(static_cast<uint8_t>(part));
                subcmd::PutWord(s.serviceId);
                const int r = StreamRequest(this);
                if (r <= 0) return r;
                const int count = std::min<int>(subcmd::Data(3), kMaxServicePids);
                const size_t before = s.pids.size();
                for (size_t i = 0; i < 5 && static_cast<int>(s.pids.size()) < count; ++i) {
                    // Three bytes per PID, stream type and then the PID, from byte 4 on: the five
                    // entries start at 4, 7, 10, 13 and 16.
                    const size_t at = 4 + 3 * i;
                    if (!subcmd::Holds(at, 3)) break;
                    StreamPidEntry e;
                    e.streamType = subcmd::Data(at);
                    e.pid = subcmd::Word(at + 1);
                    // The first two entries of a service get types above the byte range, which no
                    // stream type sent by the card can equal.
                    if (part == 0 && i < 2) e.streamType = i == 0 ? 0x100 : 0x101;
                    s.pids.push_back(e);
                }
                if (static_cast<int>(s.pids.size()) >= count || s.pids.size() == before) break;
            }
        }
        return 1;
    });
    if (pids < 0) return 0;
    if (pids == 0) {
        MessageBox(this, "Die Karte konnte noch keine Transportstrominformationen empfangen!", "",
                   MB_OK);
        SetStatus("");
        return 0;
    }

    // What is new since the previous reading.
    if (!previous.empty()) {
        for (StreamServiceEntry& s : services) {
            const auto old = std::find_if(previous.begin(), previous.end(), [&s](const auto& p) {
                return p.serviceId == s.serviceId;
            });
            s.isNew = old == previous.end();
            s.newPids = 0;
            for (StreamPidEntry& e : s.pids) {
                // The service's mark has to be tested first: for a new service old is the end of
                // previous and must not be followed.
                e.isNew =
                    s.isNew ||
                    std::none_of(old->pids.begin(), old->pids.end(), [&e](const StreamPidEntry& o) {
                        return o.pid == e.pid && o.streamType == e.streamType;
                    });
                if (e.isNew) s.newPids = 1;
            }
        }
    }
    previous.clear();
    // Cleared only after a complete reading; a failed one keeps the news pending.
    newInformation = 0;
    SetStatus("");
    return 1;
}

// Reads one channel's PID table in parts of eight and starts over from an empty table while the
// card is not ready. It returns 0 on a failed request or when the time is up.
int Karte_D_Twin4_SI::ReadStreamPidTable(int channel) {
    std::vector<StreamPidEntry>& table = channel ? pidsB : pidsA;
    SetStatus(channel ? "PIDs vom Barker werden gelesen.." : "PIDs vom Nutzkanal werden gelesen..");
    const uint32_t start = TheClock().TickCount();
    for (;;) {
        table.clear();
        int r = 1;
        for (int part = 0;; ++part) {
            subcmd::Begin(0x66);
            // The low seven bits number the part, bit 7 selects channel B: its third part is asked
            // for with 0x82.
            subcmd::Put(static_cast<uint8_t>(part | (channel ? 0x80 : 0)));
            r = StreamRequest(this);
            if (r <= 0) break;
            const uint16_t reported = subcmd::Word(1);
            // An invalid count empties the table but leaves r at 1, so the reading ends as done
            // instead of being repeated.
            if (reported == 0xFFFF) {
                MessageBox(this, "The amount of the TS-PIDs to be read is invalid!", "", MB_OK);
                table.clear();
                break;
            }
            const int total = std::min<int>(reported, kMaxTablePids);
            const size_t before = table.size();
            for (size_t i = 0; i < 8 && static_cast<int>(table.size()) < total; ++i) {
                if (!subcmd::Holds(3 + 2 * i, 2)) break;
                StreamPidEntry e;
                e.pid = subcmd::Word(3 + 2 * i);
                table.push_back(e);
            }
            if (static_cast<int>(table.size()) >= total || table.size() == before) break;
        }
        if (r < 0) return 0;
        if (r > 0) break;
        if (TheClock().TickCount() - start >= kRestartLimitMs) {
            MessageBox(this,
                       channel ? "Please check the SAT-Signal of channel B source!"
                               : "Please check the SAT-Signal of channel A source!",
                       "Bad SAT-Signal!", MB_OK | MB_ICONEXCLAMATION);
            SetStatus("");
            return 0;
        }
        DelayMs(kRestartWaitMs);
    }
    SetStatus("");
    return 1;
}

// Loads what the current view needs and has not been loaded since the last full reading. A flag is
// set only after its table was read, so a failed one is tried again on the next call.
int Karte_D_Twin4_SI::LoadTables() {
    GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_HIDE);
    // The ticks live in the entries that a reading replaces, so they are saved in the record
    // first; BuildStreamTrees takes them from there again.
    ApplyStreamSelection();
    if (viewMode == 1 && !loadedA_) {
        if (!ReadStreamPidTable(0)) return 0;
        loadedA_ = true;
    }
    if (viewMode == 0 && !loadedServices_) {
        if (!ReadServiceTable()) return 0;
        loadedServices_ = true;
    }
    if (!loadedB_) {
        if (!ReadStreamPidTable(1)) return 0;
        loadedB_ = true;
    }
    return 1;
}

void Karte_D_Twin4_SI::ReadStreamInformation() {
    if (!Online()) return;
    // When the card has announced new information, only channel A has to be ready; otherwise both
    // channels.
    if (!WaitForStreamInformation(newInformation != 0)) return;
    // Makes LoadTables read again even if the tables were loaded before.
    loadedServices_ = loadedA_ = loadedB_ = false;
    const int ok = LoadTables();
    // Built after a failure too, showing what could be read.
    BuildStreamTrees();
    if (ok) SetTimer(kStatusTimer, 10000);
}

void Karte_D_Twin4_SI::SetViewMode(int mode) {
    viewMode = mode;
    CheckRadioButton(IDC_T4I_SERVICE_VIEW, IDC_T4I_PID_VIEW,
                     mode ? IDC_T4I_PID_VIEW : IDC_T4I_SERVICE_VIEW);
    if (mode == 1) GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_HIDE);
    TreeA().DeleteAllItems();
    for (StreamServiceEntry& s : services) {
        // Deleting the items made the stored handles invalid. At 0, StyleItem and
        // RefreshServicePids skip the entry while the loading below waits and lets the timers in.
        s.item = 0;
        for (StreamPidEntry& e : s.pids) e.item = 0;
    }
    for (StreamPidEntry& e : pidsA) e.item = 0;
    LoadTables();
    BuildStreamTrees();
}

// ---- the trees ------------------------------------------------------------------------

std::string Karte_D_Twin4_SI::PidText(const StreamPidEntry& e) const {
    // A remapped entry reads "PID (0x0100) ==> PID (0x0200)".
    std::string text = PidOnly(e.pid);
    if (e.remapped) text += " ==> " + PidOnly(e.newPid);
    return text;
}

void Karte_D_Twin4_SI::StyleItem(TreeCtrl& tree, HTREEITEM item, bool ticked, bool isNew,
                                 bool channelB) {
    if (!item) return;
    tree.SetCheck(item, ticked);
    tree.SetItemBold(item, ticked);
    // Ticked entries are red on channel A, where they are dropped, and green on channel B, where
    // they are passed. The underline marks what is new.
    tree.SetItemColor(item, ticked ? std::optional<COLORREF>(channelB ? kGreen : kRed)
                                   : std::optional<COLORREF>(RGB(0, 0, 0)));
    tree.SetItemUnderline(item, isNew);
}

void Karte_D_Twin4_SI::FillServiceNode(StreamServiceEntry& s) {
    TreeCtrl& tree = TreeA();
    // The children are copied before the loop, as deleting changes the list that the tree keeps.
    for (HTREEITEM child : std::vector<HTREEITEM>(tree.Children(s.item))) tree.DeleteItem(child);
    for (size_t p = 0; p < s.pids.size(); ++p) {
        StreamPidEntry& e = s.pids[p];
        std::string text;
        DescribePidEntry(nullptr, text, e.streamType, e.pid, 0, 0, 0, 0, 0);
        e.item = tree.InsertItem(text, s.item);
        tree.SetItemData(e.item, kPidChild | static_cast<uint32_t>(p));
        // A dropped service takes its PIDs along, so the children show the service's tick and have
        // none of their own.
        e.ticked = s.ticked;
        StyleItem(tree, e.item, e.ticked, e.isNew, false);
    }
}

// Builds both trees from the tables. The ticks come from the record's lists and overwrite those in
// the entries, so ticks not yet merged into the record would be lost here.
void Karte_D_Twin4_SI::BuildStreamTrees() {
    const CardRecord& r = Record();
    TreeCtrl& a = TreeA();
    a.DeleteAllItems();
    if (viewMode == 1) {
        const std::vector<uint16_t> dropped = ListWords(r, card_field::kPidFilterList, 0);
        for (size_t i = 0; i < pidsA.size(); ++i) {
            StreamPidEntry& e = pidsA[i];
            e.ticked = Contains(dropped, e.pid);
            e.item = a.InsertItem(PidOnly(e.pid));
            a.SetItemData(e.item, kTablePid | static_cast<uint32_t>(i));
            StyleItem(a, e.item, e.ticked, e.isNew, false);
        }
    } else {
        const std::vector<uint16_t> ids = ListWords(r, card_field::kSidFilterList, 0);
        for (size_t i = 0; i < services.size(); ++i) {
            StreamServiceEntry& s = services[i];
            s.ticked = Contains(ids, s.serviceId);
            // A name of 35 letters above 0x7F takes twice as many bytes in UTF-8.
            char id[16];
            std::snprintf(id, sizeof id, "0x%.4X - ", s.serviceId);
            s.item = a.InsertItem(id + Cp1252ToUtf8(s.name));
            a.SetItemData(s.item, kServiceItem | static_cast<uint32_t>(i));
            // A known service is underlined as well when one of its PIDs is new.
            StyleItem(a, s.item, s.ticked, s.isNew || s.newPids, false);
            FillServiceNode(s);
        }
    }
    TreeCtrl& b = TreeB();
    b.DeleteAllItems();
    const std::vector<uint16_t> pass = ListWords(r, card_field::kPidFilterList, 1);
    const std::vector<uint16_t> pairs = ListWords(r, card_field::kPidRemapList, 1);
    for (size_t i = 0; i < pidsB.size(); ++i) {
        StreamPidEntry& e = pidsB[i];
        e.ticked = Contains(pass, e.pid);
        e.remapped = 0;
        // Even words are sources, odd ones targets. A remapped PID is ticked even if the pass list
        // does not name it.
        for (size_t k = 0; k + 1 < pairs.size(); k += 2)
            if (pairs[k] == e.pid) e.ticked = e.remapped = 1, e.newPid = pairs[k + 1];
        e.item = b.InsertItem(PidText(e));
        b.SetItemData(e.item, i);
        StyleItem(b, e.item, e.ticked, e.isNew, true);
    }
    // These handles belonged to the items just deleted.
    toggled_[0] = toggled_[1] = clickedB_ = 0;
}

void Karte_D_Twin4_SI::OnTreeClick(bool treeA, bool key) {
    TreeCtrl& tree = treeA ? TreeA() : TreeB();
    // The next timer tick reads the check boxes, when the tree has dealt with the click or key.
    clicked_ = true;
    HTREEITEM item = tree.GetSelectedItem();
    if (!key) {
        // The click comes before the tree selects: the item is where it happened. A click on
        // a check box selects the item as well.
        treeAActive_ = treeA;
        unsigned flags = 0;
        item = tree.HitTest(tree.LastClickPoint(), &flags);
        if (item && (flags & TVHT_ONITEMSTATEICON)) tree.SelectItem(item);
        if (!treeA && item) clickedB_ = item;
    }
    // Remembered so that UpdateStreamMarks can take this very tick back if it goes past a limit.
    toggled_[treeA ? 0 : 1] = item;
}

// Copies the trees' check boxes into the entries and sets changed on a difference. The limit is
// tested before the copying: with a 33rd PID ticked, the message comes, the box is cleared, and
// the loop then finds it unchanged.
void Karte_D_Twin4_SI::UpdateStreamMarks() {
    TreeCtrl& a = TreeA();
    // The check that crossed a limit is taken back: the item the click toggled.
    auto overLimit = [this](TreeCtrl& tree, int which, const char* text) {
        MessageBox(this, text, "Information", MB_OK | MB_ICONINFORMATION);
        if (toggled_[which]) tree.SetCheck(toggled_[which], false);
    };
    if (viewMode == 1) {
        int ticked = 0;
        for (StreamPidEntry& e : pidsA) ticked += a.GetCheck(e.item) ? 1 : 0;
        if (ticked > 32) overLimit(a, 0, "Max. 32 PID-Filters are possible!");
        for (StreamPidEntry& e : pidsA) {
            const int c = a.GetCheck(e.item) ? 1 : 0;
            if (c != e.ticked) changed = 1;
            e.ticked = c;
            StyleItem(a, e.item, c, e.isNew, false);
        }
    } else {
        int ticked = 0;
        for (StreamServiceEntry& s : services) ticked += a.GetCheck(s.item) ? 1 : 0;
        if (ticked > 64) overLimit(a, 0, "Max. 64 Service-Filters are possible!");
        for (StreamServiceEntry& s : services) {
            const int c = a.GetCheck(s.item) ? 1 : 0;
            if (c != s.ticked) changed = 1;
            s.ticked = c;
            StyleItem(a, s.item, c, s.isNew || s.newPids, false);
            // The PIDs under a service follow its box, so a tick set on a child alone is
            // overwritten here.
            for (StreamPidEntry& e : s.pids) {
                e.ticked = c;
                StyleItem(a, e.item, c, e.isNew, false);
            }
        }
    }
    TreeCtrl& b = TreeB();
    int ticked = 0;
    for (StreamPidEntry& e : pidsB) ticked += b.GetCheck(e.item) ? 1 : 0;
    if (ticked > 32) overLimit(b, 1, "Max. 32 PID-Filters are possible!");
    for (StreamPidEntry& e : pidsB) {
        const int c = b.GetCheck(e.item) ? 1 : 0;
        if (c != e.ticked) changed = 1;
        e.ticked = c;
        // A remapped PID has to be passed, so taking the tick away also ends the remapping.
        if (!c && e.remapped) {
            e.remapped = 0;
            b.SetItemText(e.item, PidText(e));
        }
        StyleItem(b, e.item, c, e.isNew, true);
    }
    // The remembered items serve one update only; an older click must not be taken back later.
    toggled_[0] = toggled_[1] = 0;
}

// Runs after a node was expanded and builds the children of the open services anew, with their
// current ticks and colours.
void Karte_D_Twin4_SI::RefreshServicePids() {
    for (StreamServiceEntry& s : services)
        if (s.item && TreeA().IsExpanded(s.item)) FillServiceNode(s);
}

void Karte_D_Twin4_SI::OnRemap() {
    StreamPidEntry* entry = nullptr;
    // Goes by the remembered click and not by the selection, which TrackCursor clears when the
    // cursor is over no item.
    if (!treeAActive_ && clickedB_)
        for (StreamPidEntry& e : pidsB)
            if (e.item == clickedB_) entry = &e;
    if (!entry) {
        MessageBox(this, "Please select a PASS-PID!", "", MB_OK);
        return;
    }
    const int remapped = static_cast<int>(
        std::count_if(pidsB.begin(), pidsB.end(), [](const auto& e) { return e.remapped != 0; }));
    TexteingabeDlg input;
    char title[48];
    std::snprintf(title, sizeof title, "PID-Remapping for PID (0x%.4X)", entry->pid);
    input.SetTitle(title);
    input.m_Prompt = "New PID (hex):";
    if (input.DoModal(this) != IDOK) return;
    // Lets the next tick compare the boxes again after the dialog.
    clicked_ = true;
    uint16_t target = 0xFFFF;
    bool tooWide = false;
    if (!ReadFilterHex(input.m_Text, target)) {
        tooWide = IsFilterHexText(input.m_Text);
        target = 0xFFFF;
    }
    // FFFF, an empty text or one that is not a number takes the remapping off; any other
    // target above 1FFF would carry the list's used mark, so it is refused and the old
    // remapping stays. A number wider than 16 bits is such a target, not FFFF.
    if (tooWide || (target != 0xFFFF && target > 0x1FFF)) {
        MessageBox(this, "Wrong input!", "Information", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The limit counts entries not remapped yet: a remapped one can always be changed.
    if (!entry->remapped && remapped >= 8) {
        MessageBox(this, "Max. 8 PIDS can become geremapped!", "", MB_OK);
        return;
    }
    // A remapped PID is passed: an entry not ticked yet needs room in the pass list.
    if (target != 0xFFFF && !TreeB().GetCheck(entry->item)) {
        int ticked = 0;
        for (const StreamPidEntry& e : pidsB) ticked += TreeB().GetCheck(e.item) ? 1 : 0;
        if (ticked >= 32) {
            MessageBox(this, "Max. 32 PID-Filters are possible!", "Information",
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    if (target == 0xFFFF) {
        // Only the remapping ends; the PID stays ticked and so remains in the pass list.
        entry->remapped = 0;
    } else {
        entry->ticked = 1;
        entry->remapped = 1;
        entry->newPid = target;
    }
    changed = 1;
    TreeB().SetItemText(entry->item, PidText(*entry));
    // Also sets the check box, so the next UpdateStreamMarks finds box and entry alike and does
    // not undo the remapping.
    StyleItem(TreeB(), entry->item, entry->ticked, entry->isNew, true);
}

void Karte_D_Twin4_SI::OnSiProcessing() {
    // Changes bit 0 alone, which is set when the box is not ticked; the other flags stay.
    uint8_t& flags = Record().U8(card_field::kSiFilterFlags);
    flags = static_cast<uint8_t>(
        (flags & ~0x01) | (IsDlgButtonChecked(IDC_T4I_SI_PROCESSING) == BST_CHECKED ? 0 : 1));
}

void Karte_D_Twin4_SI::ApplyStreamSelection() {
    OnSiProcessing();
    CardRecord& r = Record();
    int lost = 0;
    // The checks of what the stream carries, then the old entries the stream does not carry,
    // as far as the list has room.
    auto merge = [&](const card_field::ListField& f, int ch, std::vector<uint16_t> words,
                     const std::vector<uint16_t>& old, const std::vector<uint16_t>& present,
                     int room) {
        // With old entries 0100 and 0200, a stream carrying 0100 unticked and 0300 ticked gives
        // 0300, 0200: 0100 is gone because it was present and not ticked, 0200 stays because the
        // stream cannot show it.
        for (uint16_t v : old) {
            if (Contains(present, v)) continue;
            if (static_cast<int>(words.size()) < room)
                words.push_back(v);
            else
                ++lost;
        }
        PutList(r, f, ch, words);
    };
    // Before a first reading there is nothing to judge by, and the record's list is left alone.
    // The two PID tables below are treated in the same way when they are empty.
    if (loadedServices_ || !services.empty()) {
        std::vector<uint16_t> ticked, present;
        for (const StreamServiceEntry& s : services) {
            present.push_back(s.serviceId);
            if (s.ticked) ticked.push_back(s.serviceId);
        }
        merge(card_field::kSidFilterList, 0, ticked, ListWords(r, card_field::kSidFilterList, 0),
              present, 64);
    }
    if (!pidsA.empty()) {
        std::vector<uint16_t> ticked, present;
        for (const StreamPidEntry& e : pidsA) {
            present.push_back(e.pid);
            if (e.ticked) ticked.push_back(e.pid);
        }
        merge(card_field::kPidFilterList, 0, ticked, ListWords(r, card_field::kPidFilterList, 0),
              present, 32);
    }
    if (!pidsB.empty()) {
        std::vector<uint16_t> pass, pairs, present;
        for (const StreamPidEntry& e : pidsB) {
            present.push_back(e.pid);
            if (e.ticked) pass.push_back(e.pid);
            if (e.remapped) pairs.insert(pairs.end(), {e.pid, e.newPid});
        }
        merge(card_field::kPidFilterList, 1, pass, ListWords(r, card_field::kPidFilterList, 1),
              present, 32);
        const std::vector<uint16_t> oldPairs = ListWords(r, card_field::kPidRemapList, 1);
        for (size_t k = 0; k + 1 < oldPairs.size(); k += 2) {
            if (Contains(present, oldPairs[k])) continue;
            // The vector holds two words per pair, so 16 words are the eight remaps the list may
            // have.
            if (pairs.size() < 16)
                pairs.insert(pairs.end(), {oldPairs[k], oldPairs[k + 1]});
            else
                ++lost;
        }
        PutList(r, card_field::kPidRemapList, 1, pairs);
    }
    // One message covers the entries lost from all the lists merged above.
    if (lost > 0)
        MessageBox(this,
                   std::to_string(lost) +
                       " filter entries of services and PIDs not in the stream did not fit into "
                       "the lists and were removed!",
                   "Information", MB_OK | MB_ICONINFORMATION);
}

// ---- the card's filters ---------------------------------------------------------------

void Karte_D_Twin4_SI::ReadFilters() {
    if (!Online()) return;
    SetStatus("Service-/PID-Filter wird gelesen..");
    const int unit = CurrentUnit, slot = CurrentCard;
    // Stops at the first list that cannot be read; the trees and the check box then stay as they
    // were.
    const bool ok =
        ReadSidFilterList(this, unit, slot, 0) == 1 &&
        ReadPidFilterList(this, unit, slot, 0) == 1 &&
        ReadPidFilterList(this, unit, slot, 1) == 1 && ReadPidRemapList(this, unit, slot, 1) == 1 &&
        ReadCaSystemIdList(this, unit, slot, 0) == 1 && ReadSiFilterFlags(this, unit, slot) == 1;
    if (ok) {
        const CardRecord& r = Record();
        CheckDlgButton(IDC_T4I_SI_PROCESSING,
                       (r.U8(card_field::kSiFilterFlags) & 1) ? BST_UNCHECKED : BST_CHECKED);
        // The trees show one view's ticks, but closing the view merges those of both: the
        // view not shown takes the lists just read as well.
        const std::vector<uint16_t> ids = ListWords(r, card_field::kSidFilterList, 0);
        for (StreamServiceEntry& s : services) {
            s.ticked = Contains(ids, s.serviceId);
            for (StreamPidEntry& e : s.pids) e.ticked = s.ticked;
        }
        const std::vector<uint16_t> dropped = ListWords(r, card_field::kPidFilterList, 0);
        for (StreamPidEntry& e : pidsA) e.ticked = Contains(dropped, e.pid);
        BuildStreamTrees();
    }
    SetStatus("");
}

void Karte_D_Twin4_SI::SetFilters() {
    if (!Online()) return;
    // The filters this writes are the ones the editor's own filter buttons write, behind the
    // project's write password.
    if (AskProjectPassword(this) == 0) return;
    GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_HIDE);
    ApplyStreamSelection();
    // The services as the filter check reads them: ticked ones are exempt.
    std::vector<uint8_t> table(services.size() * kServiceRecordSize, 0);
    for (size_t i = 0; i < services.size(); ++i) {
        uint8_t* s = table.data() + i * kServiceRecordSize;
        const StreamServiceEntry& e = services[i];
        // CheckPidFilterConfig takes flat byte records: two 32-bit values, then 16-bit PIDs at a
        // fixed stride. They are copied bytewise because the offsets need not be aligned for these
        // types.
        const int32_t ticked = e.ticked, count = static_cast<int32_t>(e.pids.size());
        std::memcpy(s + kServiceExemptFlag, &ticked, 4);
        std::memcpy(s + kServicePidCount, &count, 4);
        for (size_t k = 0; k < e.pids.size(); ++k) {
            const uint16_t pid = e.pids[k].pid;
            std::memcpy(s + kServicePids + kServicePidStride * k, &pid, 2);
        }
    }
    if (CheckPidFilterConfig(CurrentUnit, CurrentCard, this, table.data(),
                             static_cast<int>(services.size())) == 0)
        return;
    SetStatus("Service-/PID-Filter wird gesetzt..");
    const int unit = CurrentUnit, slot = CurrentCard;
    // A step that fails ends the chain, and the message of success is left out.
    const bool ok = WriteSidFilterList(this, unit, slot, 0) == 1 &&
                    WriteServiceFilterTable(this, unit, slot) == 1 &&
                    WritePidFilterList(this, unit, slot, 0) == 1 &&
                    WritePidFilterList(this, unit, slot, 1) == 1 &&
                    WritePidRemapList(this, unit, slot, 1) == 1 &&
                    WriteCaSystemIdList(this, unit, slot, 0) == 1 &&
                    WriteSiFilterFlags(this, unit, slot) == 1;
    if (ok) MessageBox(this, "Service-/PID-Filters successfully programmed!", "Information", MB_OK);
    SetStatus("");
}

// ---- measurement ----------------------------------------------------------------------

void Karte_D_Twin4_SI::ToggleMeasurement() {
    measuring = measuring ? 0 : 1;
    if (!Online()) return;
    if (measuring) {
        // 0xFFFF stands for no PID selected. The first PID found is then different and is
        // announced to the card.
        measuredPid = 0xFFFF;
        SetDlgItemText(IDC_T4I_MEASURE, "&Messung stoppen");
        SetTimer(kMeasureTimer, 2000);
    } else {
        StopMeasurement();
    }
}

void Karte_D_Twin4_SI::StopMeasurement() {
    measuring = 0;
    for (CLabel& l : labels_) l.SetText("");
    labels_[4].SetBkColor(kGrey);
    labels_[5].SetBkColor(kGrey);
    SetDlgItemText(IDC_T4I_MEASURE, "&Messung starten");
    SetDlgItemText(IDC_T4I_PID_LABEL, "Selektierte PID:");
    KillTimer(kMeasureTimer);
}

// One round of the measurement: the loads of both channels, the FIFO, for types 244 and 247 the
// modulation in use, and then the labels. A failed request returns at once, and labels not yet
// rewritten keep their last text.
void Karte_D_Twin4_SI::MeasureDataRates() {
    const int unit = CurrentUnit, slot = CurrentCard;
    const CardRecord& r = Record();
    int load[2] = {0, 0};
    std::vector<int> values[2];
    for (int ch = 0; ch < 2; ++ch) {
        for (int part = 0;; ++part) {
            subcmd::Begin(0x6E);
            subcmd::Put(static_cast<uint8_t>(part | (ch ? 0x80 : 0)));
            if (subcmd::Send(unit, slot, this) != 0) return;
            const size_t n = subcmd::Data(1);
            load[ch] = subcmd::Word(2);
            const size_t before = values[ch].size();
            // Six values fit into one answer; a part that adds none ends the loop.
            for (size_t i = 0; i < 6 && values[ch].size() < n; ++i) {
                if (!subcmd::Holds(4 + 2 * i, 2)) break;
                values[ch].push_back(subcmd::Word(4 + 2 * i));
            }
            if (values[ch].size() >= n || values[ch].size() == before) break;
        }
    }
    subcmd::Begin(0x7A);
    subcmd::Put(0x80);
    if (subcmd::Send(unit, slot, this) != 0) return;
    const uint32_t fifo =
        static_cast<uint32_t>(subcmd::Data(2) << 16 | subcmd::Data(3) << 8 | subcmd::Data(4));
    uint32_t n1 = subcmd::Word(5);
    const uint32_t n2 = subcmd::Word(7);
    uint8_t modcod[2] = {0, 0};
    if (r.Type() == 244 || r.Type() == 247) {
        if (ExtendedCardCommand(slot, unit, this, 0x46, 0) == 0) return;
        modcod[0] = subcmd::Data(0);
        modcod[1] = subcmd::Data(7);
    }
    const double capacity = OutputCapacity(r);
    double rate[2] = {0, 0}, net[2] = {0, 0};
    // A rate without a net rate or a capacity to divide by leaves its labels empty.
    for (int ch = 0; ch < 2; ++ch) {
        net[ch] = StreamNetRate(r, ch, modcod[ch]);
        // The load is in 1/1024 of the net rate: 512 at 38015 kbit/s gives about 19007 kbit/s,
        // shown as "19.007". Against a capacity of 38153 that is "49.8%".
        rate[ch] = load[ch] * net[ch] / 1024;
        const bool shown = net[ch] > 0 && capacity > 0;
        labels_[2 * ch].SetText(shown ? Format("%.1f%%", rate[ch] / capacity * 100) : "");
        labels_[2 * ch + 1].SetText(net[ch] > 0 ? Format("%.3f", rate[ch] / 1000) : "");
    }
    // It divides below, so 0 is replaced.
    if (n1 == 0) n1 = 65535;
    if (capacity > 0 && net[0] > 0) {
        const double loadA = rate[0] / capacity * 100;
        // The part of the output not filled by channel A is scaled by n2/n1 and taken from 100.
        // With loadA at 60 and a ratio of 0.5 the result is 100 - 0.5 * 40 = 80 percent.
        const double out = 100 - (static_cast<double>(n2) / n1) * (100 - loadA);
        labels_[4].SetText(Format("%.1f%%", out));
        // Percent times kbit/s over 100000 gives Mbit/s: 80 percent of 38153 shows as "30.522".
        labels_[5].SetText(Format("%.3f", out * capacity / 100000));
    } else {
        labels_[4].SetText("");
        labels_[5].SetText("");
    }
    labels_[8].SetText(FifoLoadText(fifo));
    labels_[9].SetText(FifoPacketsText(fifo));

    // The selected PID of the active tree.
    TreeCtrl& tree = treeAActive_ ? TreeA() : TreeB();
    const HTREEITEM sel = tree.GetSelectedItem();
    std::optional<uint16_t> found;
    if (sel) {
        const uintptr_t data = tree.GetItemData(sel);
        // Tree B's data is the index itself; in tree A the kind has to be looked at first.
        if (!treeAActive_) {
            if (data < pidsB.size()) found = pidsB[data].pid;
        } else if ((data & 0xF0000) == kServiceItem) {
            // A selected service is no PID: this makes the code below empty the labels.
            measuredPid = 0xFFFF;
        } else if ((data & 0xF0000) == kPidChild) {
            const HTREEITEM parent = tree.GetParentItem(sel);
            for (const StreamServiceEntry& s : services)
                if (s.item == parent && (data & 0xFFFF) < s.pids.size())
                    found = s.pids[data & 0xFFFF].pid;
        } else if ((data & 0xF0000) == kTablePid && (data & 0xFFFF) < pidsA.size()) {
            found = pidsA[data & 0xFFFF].pid;
        }
    }
    // A newly selected PID is only announced to the card in this round; its values appear from the
    // next one on.
    if (found && *found != measuredPid) {
        measuredPid = *found;
        subcmd::Begin(0x6F);
        subcmd::Put(treeAActive_ ? 0x00 : 0x80);
        subcmd::Put(1);
        subcmd::PutWord(measuredPid);
        const int answered = StreamRequest(this);
        if (answered < 0) return;
        if (answered == 0) {
            MessageBox(this, "Karte nicht bereit!", "", MB_OK);
            return;
        }
        char text[24];
        std::snprintf(text, sizeof text, "PID (0x%.4X):", measuredPid);
        SetDlgItemText(IDC_T4I_PID_LABEL, text);
        labels_[6].SetText("");
        labels_[7].SetText("");
    } else if (!found && measuredPid == 0xFFFF) {
        SetDlgItemText(IDC_T4I_PID_LABEL, "Selektierte PID:");
        labels_[6].SetText("");
        labels_[7].SetText("");
    } else {
        const int ch = treeAActive_ ? 0 : 1;
        // The first value of the channel's list is the load of the announced PID, again in 1/1024
        // of the net rate.
        const double pidRate = (values[ch].empty() ? 0 : values[ch][0]) * net[ch] / 1024;
        labels_[6].SetText(capacity > 0 && net[ch] > 0 ? Format("%.1f%%", pidRate / capacity * 100)
                                                       : "");
        labels_[7].SetText(net[ch] > 0 ? Format("%.3f", pidRate / 1000) : "");
    }
}

// ---- logbook, restart, timers, close --------------------------------------------------

void Karte_D_Twin4_SI::OnLogbook() {
    if (!Online()) return;
    // The measurement ends here and is not started again after the logbook.
    if (measuring) StopMeasurement();
    SetStatus("Reading logbook..");
    OpenCardLogbook(this);
    SetStatus("");
}

void Karte_D_Twin4_SI::OnResetCard() {
    if (MessageBox(this, "All Plug-In cards of the actual Unit will be restarted!\n\nDo Restart?",
                   "Do card restart?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (SetCardOnlineMode(1, this, CurrentUnit, CurrentCard, 1) != 1) return;
    DelayMs(500);
    uint8_t scratch[160] = {};
    if (DeviceRequest(CurrentUnit, scratch, this, 0xEA, CurrentCard,
                      Settings().UnitBusAddress(CurrentUnit)) != 0)
        return;
    // The next two status ticks are skipped while the cards start, and MeasureDataRates is held
    // back until the count is 0.
    skipCounter = 2;
    MessageBox(this, "Die cards were restarted!", "Information", MB_OK);
    // The first report of new information after a restart comes from the restart itself, so
    // PollStreamStatus raises no notice for it.
    afterReset = 1;
}

void Karte_D_Twin4_SI::PollStreamStatus() {
    // The caller has checked that nothing else is running, so the flag can simply go back to 0 at
    // the end.
    busy = 1;
    subcmd::Begin(0x42);
    if (subcmd::Send(CurrentUnit, CurrentCard, this) == 0 && !(subcmd::Data(4) & 0x02)) {
        // Kept before the next Begin starts another exchange. Bit 0 means the stream's IDs are
        // known, bit 2 that there is new information.
        const uint8_t state = subcmd::Data(4);
        if (state & 0x01) {
            Record().SetTransportStreamId(0, subcmd::Word(0));
            Record().SetOriginalNetworkId(0, subcmd::Word(2));
        }
        if (state & 0x04) {
            if (afterReset) {
                subcmd::Begin(0x60);
                subcmd::Put(0);
                // As long as this request is not answered, afterReset stays set and the next poll
                // tries again.
                if (subcmd::Send(CurrentUnit, CurrentCard, this) == 0) afterReset = 0;
            } else {
                newInformation = 1;
                // The notice concerns services, so the PID view only notes the news in
                // newInformation.
                if (viewMode == 0) GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_SHOW);
            }
        }
    }
    busy = 0;
}

void Karte_D_Twin4_SI::TrackCursor() {
    TreeCtrl* trees[2] = {&TreeA(), &TreeB()};
    for (int t = 0; t < 2; ++t) {
        const HTREEITEM item = trees[t]->HitTest(trees[t]->CursorPosition());
        if (item)
            underCursor_[t] = item;
        else
            trees[t]->SelectItem(0);
    }
}

void Karte_D_Twin4_SI::OnTimer(int id) {
    if (id == kStatusTimer) {
        if (skipCounter > 0) {
            --skipCounter;
            // A skipped status tick does nothing else either; ticks and expansions are still
            // served by the marks timer.
            return;
        }
        if (!busy) PollStreamStatus();
    }
    TrackCursor();
    if (id == kMarksTimer || id == kStatusTimer) {
        // Expansions come first, so the children are rebuilt before UpdateStreamMarks styles them.
        if (expanded_) {
            expanded_ = false;
            RefreshServicePids();
        }
        if (clicked_) {
            clicked_ = false;
            UpdateStreamMarks();
        }
    }
    // Three conditions hold a measurement back: it was switched off, a restart is still being
    // waited for, or another exchange is running.
    if (id == kMeasureTimer && measuring && skipCounter < 1 && !busy) {
        busy = 1;
        MeasureDataRates();
        busy = 0;
    }
}

void Karte_D_Twin4_SI::OnOK() {
    // The ticks are merged into the record before the dialog closes; the page that opened the view
    // then shows the lists from there.
    ApplyStreamSelection();
    Dialog::OnOK();
}

}  // namespace koprana

// Remapping on an online routing tab: new service IDs and PIDs typed for the pointed item,
// and the Dive R's take-over of the PID remappings the card made by itself.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

// A message with up to two values; texts of any length.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
    // The first call has no buffer and just measures the length. A negative result, an encoding
    // failure, gives an empty text. The size + 1 in the second call lets snprintf put its
    // terminator on the string's own closing null.
    const int n = std::snprintf(nullptr, 0, format, a, b);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a, b);
    return text;
}

// A typed hexadecimal value: nothing typed, not a number, or the number (which may be wider
// than 16 bits).
struct HexInput {
    // Empty and NotANumber are kept apart because the callers treat them differently: empty input
    // removes a remapping, an unreadable one changes nothing.
    enum Kind { Empty, NotANumber, Number } kind = Empty;
    uint32_t value = 0;
};

// Trims blanks and tabs, drops a 0x prefix and adds up the digits: " 0x1F " becomes "1F", then 1 *
// 16 + 15 = 31. One wrong character makes the whole input NotANumber.
HexInput ReadHex(const std::string& typed) {
    size_t from = typed.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    const size_t to = typed.find_last_not_of(" \t") + 1;
    std::string text = typed.substr(from, to - from);
    // The prefix goes only when something follows it. A bare "0x" stays whole and fails at the x;
    // cut down to nothing it would pass the loop as the number 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    HexInput in{HexInput::Number, 0};
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {HexInput::NotANumber, 0};
        // Tested before the multiplication so that 32 bits cannot wrap: 0xFFFFFF * 16 + 15 still
        // fits. With 12345678 the value is 0x1234567 at the last digit and becomes 0xFFFFFFFF. The
        // loop goes on, so a later wrong character still gives NotANumber.
        if (in.value > 0xFFFFFFu) {
            in.value = 0xFFFFFFFFu;  // far beyond 16 bits: stays refused
            continue;
        }
        in.value = in.value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                             ? c - '0'
                                                             : std::toupper(c) - 'A' + 10);
    }
    return in;
}

// Runs the text input; nullopt when cancelled.
std::optional<std::string> AskValue(Window* owner, const std::string& title,
                                    const std::string& prompt) {
    TexteingabeDlg dlg;
    dlg.SetTitle(title);
    dlg.m_Prompt = prompt;
    // Cancel has to differ from OK with an empty text, since the callers take the empty text as
    // the wish to remove a remapping.
    if (dlg.DoModal(owner) != IDOK) return std::nullopt;
    return dlg.m_Text;
}

// A PID typed for a remapping: nullopt changes nothing; 0 removes the remapping (also after
// the invalid-value message); else the new PID.
std::optional<uint16_t> ReadNewPid(Window* owner, const std::string& typed, const char* invalid) {
    const HexInput in = ReadHex(typed);
    if (in.kind == HexInput::NotANumber) return std::nullopt;
    if (in.kind == HexInput::Empty) return uint16_t{0};
    // A typed 0 comes here too: it is reported as 0x0000 and then removes the remapping. The upper
    // bound kNullPid itself is accepted.
    if (in.value == 0 || in.value > kNullPid) {
        char shown[16];
        // Values up to 16 bits are shown with four digits, wider ones in full, at most eight
        // digits, which fit the buffer.
        std::snprintf(shown, sizeof shown, in.value > 0xFFFF ? "%X" : "%.4X", in.value);
        std::string text = invalid;
        // The invalid text must contain "%s": without it find returns npos and replace throws.
        text.replace(text.find("%s"), 2, shown);
        MessageBox(owner, text, "Information", MB_OK | MB_ICONEXCLAMATION);
        return uint16_t{0};
    }
    return static_cast<uint16_t>(in.value);
}

}  // namespace

// Finds what the tree item pointed_ stands for and hands it to the matching edit method. View mode
// 0 searches the PID list, any other mode the services and their records. The item is matched by
// its tree handle, so an item that belongs to none of them ends without a dialog.
void Karte_Router_Online::EditRemapping(Karte_Router_Online_Routing& tab, int o) {
    // This has to come before the blocks are fetched, as selectedInput serves as the input index
    // there and a negative one means that no input is chosen.
    if (BypassedInput(o) >= 0 || tab.selectedInput < 0) return;
    const bool pidView = tab.viewMode == 0;
    if (pointed_ == 0) {
        MessageBox(
            this,
            pidView ? "Please select a PASS-PID!" : "Please select a Service-ID or Service-PID!",
            "Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The services, records and entries taken from these blocks are views: they are passed by
    // value, yet their setters change the stream information itself.
    const StreamInfoBlock b = StreamInfoOf(o, tab.selectedInput);
    const PidRateBlock l = PidRatesOf(o, tab.selectedInput);
    if (!pidView) {
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            if (s.TreeItem() == pointed_) return EditServiceRemapping(tab, s);
            // Records are searched only in selected services. The service's own item is compared
            // before this, so an unselected service can still be remapped.
            if (!s.Selected()) continue;
            for (int r = 0; r < s.RecordCount(); ++r)
                if (s.Record(r).TreeItem() == pointed_)
                    return EditRecordRemapping(tab, o, s.Record(r));
        }
        return;
    }
    for (int k = 0; k < l.Count(); ++k)
        if (l.Entry(k).TreeItem() == pointed_) return EditEntryRemapping(tab, o, l.Entry(k));
}

// Changes the remapping of one service in the view and then its tree item. Cancel, unreadable
// input and too wide a value leave before anything is changed.
void Karte_Router_Online::EditServiceRemapping(Karte_Router_Online_Routing& tab, ServiceInfo s) {
    const auto typed = AskValue(this, Format("Remapping for Service-ID (0x%.4X)", s.ServiceId()),
                                "New Service-ID (hex):");
    if (!typed) return;
    const HexInput in = ReadHex(*typed);
    if (in.kind == HexInput::NotANumber) return;
    if (in.kind == HexInput::Number && in.value > 0xFFFF) {
        // Never cut a wider value down to some other service ID.
        MessageBox(this,
                   Format("The entered Service-ID (0x%X) is invalid!\n\nValid Service-IDs: 0x0000 "
                          "to 0xFFFE",
                          in.value),
                   "Information", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // FFFF has the same effect as an empty input and removes the remapping. Unlike with PIDs, 0 is
    // a valid new value here.
    if (in.kind == HexInput::Empty || in.value == 0xFFFF)
        s.SetRemap(false, 0);
    else
        s.SetRemap(true, static_cast<uint16_t>(in.value));
    TreeCtrl& tree = tab.InputTree();
    tree.SetItemText(s.TreeItem(), ServiceItemText(s, false, false));
    // An unchecked item gets its check when a remapping was set. A checked item is left alone, so
    // removing the remapping does not deselect the service.
    if (!tree.GetCheck(s.TreeItem())) tree.SetCheck(s.TreeItem(), s.Remapped());
    tab.applyRequest = true;
}

// Remaps the PID of a service record. A remapping belongs to the PID and not to the single record,
// so the result is copied to the other records with this PID in all services of the input and to
// the PID list.
void Karte_Router_Online::EditRecordRemapping(Karte_Router_Online_Routing& tab, int o, PidInfo r) {
    const auto typed = AskValue(this, Format("Remapping for Service-PID (0x%.4X)", r.Pid()),
                                "New Service-PID (hex):");
    if (!typed) return;
    const auto pid = ReadNewPid(this, *typed,
                                "The entered Service-PID (0x%s) is invalid!\n\nValid PID-Values: "
                                "0x0001 to 0x1FFF");
    if (!pid) return;
    if (*pid == 0) {
        // Removing the remapping leaves the selection as it is, while setting one also selects the
        // record.
        r.SetRemap(false, 0);
    } else {
        r.SetSelected(true);
        r.SetRemap(true, *pid);
    }
    TreeCtrl& tree = tab.InputTree();
    const int in = tab.selectedInput;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    const PidRateBlock l = PidRatesOf(o, in);
    for (int s = 0; s < b.ServiceCount(); ++s) {
        for (int k = 0; k < b.Service(s).RecordCount(); ++k) {
            const PidInfo other = b.Service(s).Record(k);
            // The edited record is recognised by its data address and skipped, because it already
            // holds the new state. Its text is renewed after the loops.
            if (other.Data() == r.Data() || other.Pid() != r.Pid()) continue;
            other.SetSelected(r.Selected());
            other.SetRemap(r.Remapped(), r.NewPid());
            RenewRecordText(tree, other, false);
        }
    }
    for (int k = 0; k < l.Count(); ++k) {
        if (l.Entry(k).Pid() != r.Pid()) continue;
        l.Entry(k).SetSelected(r.Selected());
        l.Entry(k).SetRemap(r.Remapped(), r.NewPid());
    }
    RenewRecordText(tree, r, false);
    if (!tree.GetCheck(r.TreeItem())) tree.SetCheck(r.TreeItem(), r.Remapped());
    // Runs after all records of the PID agree. Mode 1 takes the selection from the records, so the
    // list follows what was set above.
    SyncPidListWithServices(1, b, l);
    tab.applyRequest = true;
}

// The counterpart of EditRecordRemapping, starting from the PID list: the entry is changed first
// and its state is then copied to the records with the same PID.
void Karte_Router_Online::EditEntryRemapping(Karte_Router_Online_Routing& tab, int o, PidInfo e) {
    const int in = tab.selectedInput;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    bool referenced = false;
    // Only selected services count as referencing the PID; for an unselected one the inner loop
    // stops at once.
    for (int s = 0; s < b.ServiceCount(); ++s)
        for (int k = 0; k < b.Service(s).RecordCount() && b.Service(s).Selected(); ++k)
            referenced = referenced || b.Service(s).Record(k).Pid() == e.Pid();
    // The question is asked just for a first remapping. An entry that is already remapped goes
    // straight to the input.
    if (referenced && !e.Remapped() &&
        MessageBox(this,
                   Format("The PID (0x%04x) is referenced by a service!\n\nDo Remapping?", e.Pid()),
                   "Information", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const auto typed =
        AskValue(this, Format("Remapping for PID (0x%.4X)", e.Pid()), "New PID (hex):");
    if (!typed) return;
    const auto pid = ReadNewPid(
        this, *typed, "The entered PID (0x%s) is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFF");
    if (!pid) return;
    if (*pid == 0) {
        e.SetRemap(false, 0);
    } else {
        e.SetSelected(true);
        e.SetRemap(true, *pid);
    }
    TreeCtrl& tree = tab.InputTree();
    tree.SetItemText(e.TreeItem(), e.Remapped()
                                       ? Format("PID (0x%.4X ==> 0x%.4X)", e.Pid(), e.NewPid())
                                       : Format("PID (0x%.4X)", e.Pid()));
    // Unselected services are included here, so that the service view and the PID list hold the
    // same state for this PID.
    for (int s = 0; s < b.ServiceCount(); ++s) {
        for (int k = 0; k < b.Service(s).RecordCount(); ++k) {
            const PidInfo rec = b.Service(s).Record(k);
            if (rec.Pid() != e.Pid()) continue;
            rec.SetSelected(e.Selected());
            rec.SetRemap(e.Remapped(), e.NewPid());
        }
    }
    tab.applyRequest = true;
}

// Builds the question from DynamicRemapList and returns in pairs how many remappings it holds,
// including those that are not listed. The caller uses a count of 0 to skip the question.
std::string DynamicRemapQuestion(int& pairs) {
    std::string list;
    pairs = 0;
    for (int o = 0; o < 2; ++o) {
        for (int i = 0; i < 4; ++i) {
            const PidRemapTable found(DynamicRemapList[o][i]);
            for (int k = 0; k < found.Count(); ++k, ++pairs) {
                // The continue still runs ++pairs, so the count goes on while the list stops
                // growing. With 43 pairs the text shows 40 lines and "and 3 further".
                if (pairs >= 40) continue;
                char line[64];
                // Adding 10 turns an index into its letter in hexadecimal: o = 1 and i = 2 give
                // "Output B [Input C]".
                std::snprintf(line, sizeof line, "Output %X [Input %X]: 0x%.4X ==> 0x%.4X\n",
                              o + 10, i + 10, found.From(k), found.To(k));
                list += line;
            }
        }
    }
    if (pairs > 40)
        list += Format("and %d further PID-Remappings.\n", static_cast<unsigned>(pairs - 40));
    std::string text =
        pairs == 1 ? std::string("The plug-in card has solved 1 PID-Conflict dynamically:\n\n")
                   : Format("The plug-in card has solved %d PID-Conflicts dynamically:\n\n",
                            static_cast<unsigned>(pairs));
    return text + list + "\nDo take over the dynamic PID-Remappings in the Online-Routing?";
}

// Fetches the remappings for both outputs, asks once for all of them, merges them into the stored
// PID remap tables and refreshes the display.
void Karte_Router_Online::TakeOverDynamicRemapping() {
    // An output that is switched off is skipped below. Without clearing, its pairs from an earlier
    // call would be offered again.
    std::memset(DynamicRemapList, 0, sizeof DynamicRemapList);
    // Held in locals so that the fetch and the later write concern the same card, even if the
    // globals change while the question is open.
    const int unit = CurrentUnit, slot = CurrentCard;
    for (int o = 0; o < 2; ++o) {
        if (Card(unit, slot).OutputOff(o)) continue;
        // One failed transfer ends the take-over before a question is asked or the card data is
        // touched.
        if (TransferConfigTable(unit, this, slot, 0, 2, 138, o + 1, 0, {}, 0) != 0) return;
    }
    int pairs = 0;
    const std::string text = DynamicRemapQuestion(pairs);
    if (pairs == 0) return;
    if (MessageBox(this, text, "Dynamic PID-Remapping", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CardDataArea& d = CardData(unit, slot);
    int left = 0;
    for (int o = 0; o < 2; ++o) {
        for (int i = 0; i < 4; ++i) {
            const PidRemapTable found(DynamicRemapList[o][i]);
            PidRemapTable table = PidRemapOf(d, o, i);
            for (int k = 0; k < found.Count(); ++k) {
                int at = -1;
                // A PID that already has a remapping gets its entry overwritten, so the merge adds
                // no second entry for it.
                for (int j = 0; j < table.Count() && at < 0; ++j)
                    if (table.From(j) == found.From(k)) at = j;
                // The old count is the index of the new entry, and the increment makes the table
                // include it. In a full table at stays -1, yet pairs for PIDs already listed are
                // still taken over.
                if (at < 0 && table.Count() < PidRemapTable::kMax) at = table.Count()++;
                if (at < 0) {
                    ++left;
                    continue;
                }
                table.Set(at, found.From(k), found.To(k));
            }
        }
    }
    if (left > 0)
        MessageBox(this,
                   Format("%d PID-Remappings could not be taken over:\nthe PID-Remapping table of "
                          "the output is full!",
                          static_cast<unsigned>(left)),
                   "Dynamic PID-Remapping", MB_OK | MB_ICONEXCLAMATION);
    // Reached even when some pairs were left out, because others may have been written.
    RefreshAsActivated();
}

}  // namespace koprana

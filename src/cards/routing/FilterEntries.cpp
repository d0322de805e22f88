/*
 * Asks for hexadecimal IDs and PIDs, puts them as text into a routing page's filter list and looks
 * for values that an output passes twice. AddFilterEntry calls AskHexValue once, or twice for a
 * remap, and adds nothing until each prompt has given a valid value. The conflict check works on
 * the stored data of the current card and not on the lists, so entries that a page has not stored
 * yet do not count.
 */
#include "cards/routing/FilterEntries.h"

#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "project/RoutingTables.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", v);
    return text;
}

void InvalidPid(Window* owner, const std::string& shown) {
    MessageBox(
        owner,
        "The entered PID (0x" + shown + ") is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFE",
        "Information", MB_OK | MB_ICONEXCLAMATION);
}

const char* Prompt(int kind) {
    switch (kind) {
        case kServiceIdEntry: return "New Service-ID (hex):";
        case kPidRemapEntry: return "PID-Remapping für PID (hex):";
        case kServiceRemapEntry: return "SID-Remapping für Service-ID (hex):";
        default: return "New PID (hex):";
    }
}

const char* LimitWord(int kind) {
    switch (kind) {
        case kServiceIdEntry: return "IDs";
        case kPidRemapEntry:
        case kServiceRemapEntry: return "ID-Remappings";
        case kSecondaryPidEntry: return "PID";
        default: return "PIDs";
    }
}

}  // namespace

std::optional<uint16_t> AskHexValue(Window* owner, const std::string& prompt, bool pid) {
    TexteingabeDlg input;
    input.SetTitle("Data Input");
    input.m_Prompt = prompt;
    // Cancel ends the prompt without a message; the two refusals further down tell the user why no
    // value came back.
    if (input.DoModal(owner) != IDOK) return std::nullopt;
    uint16_t value = 0;
    if (!ReadTypedHex(input.m_Text, value)) {
        if (pid)
            InvalidPid(owner, input.m_Text);
        else
            MessageBox(owner,
                       "The entered value (" + input.m_Text +
                           ") is invalid!\n\nValid values: 0x0000 to 0xFFFF",
                       "Information", MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    // PID 0 belongs to the PAT and 0x1FFF to null packets, so neither can be a filter entry.
    // Typing 1FFF is readable hexadecimal but ends here.
    if (pid && (value == 0 || value > 0x1FFE)) {
        InvalidPid(owner, Hex4(value));
        return std::nullopt;
    }
    return value;
}

void AddFilterEntry(Window& page, ComboBox& list, int maximum, int kind) {
    // A list with a maximum of 1 that shows its placeholder already counts one entry. Without this
    // exception the secondary PID could never be entered.
    const bool oneOverPlaceholder =
        kind == kSecondaryPidEntry && maximum == 1 && ComboShowsPlaceholder(list);
    if (list.GetCount() >= maximum && !oneOverPlaceholder) {
        char text[64];
        std::snprintf(text, sizeof text, "Max. %d %s possible!", maximum, LimitWord(kind));
        MessageBox(&page, text, "Information", MB_OK | MB_ICONINFORMATION);
        if (kind != kSecondaryPidEntry) list.ShowDropDown(true);
        return;
    }
    // Only service IDs may use the full 16 bits. For a PID remap the old and the new value both
    // get the PID range check.
    const bool pid = kind != kServiceIdEntry && kind != kServiceRemapEntry;
    const std::optional<uint16_t> first = AskHexValue(&page, Prompt(kind), pid);
    if (!first) return;
    std::string entry = Hex4(*first);
    if (kind == kPidRemapEntry || kind == kServiceRemapEntry) {
        char prompt[64];
        std::snprintf(prompt, sizeof prompt,
                      kind == kPidRemapEntry ? "New PID value for PID (0x%.4X):"
                                             : "New Service-ID for ID (0x%.4X):",
                      *first);
        const std::optional<uint16_t> second = AskHexValue(&page, prompt, kind == kPidRemapEntry);
        if (!second) return;
        // Old 0x0100 and new 0x0200 give the entry "0100 ==> 0200".
        entry += " ==> " + Hex4(*second);
    }
    // The placeholder goes only now, after the last possible Cancel, so an abandoned prompt leaves
    // the list as it was.
    if (ComboShowsPlaceholder(list)) list.ResetContent();
    if (list.FindStringExact(-1, entry) == CB_ERR) list.AddString(entry);
    list.SetCurSel(0);
}

int CheckOfflineRoutingConflicts(Window* owner) {
    CardDataArea& d = currentcard::Data();
    const int type = currentcard::Type();
    const bool diveR = type == 193 || type == 194;
    for (int o = 0; o < 4; ++o) {
        // Card types 193 and 194 are checked for outputs A and B only; reaching output C means
        // that no report was cancelled.
        if (diveR && o >= 2) return 1;
        // A bypassed output C or D is skipped, so its stored filters raise no conflict.
        if (o >= 2 && BypassSource(d, o) != 0) continue;
        const PassedSet set = PassedSetOf(d, o);
        auto report = [owner, o](const char* what, uint16_t value) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "The %s (0x%.4X) is passed serveral times in output %X!", what, value,
                          o + 10);
            // %X prints o + 10 as a letter, so output 0 reads "A" and output 3 "D".
            return MessageBox(owner, text, "PID-Conflict (Offline-Routing)",
                              MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
        };
        const std::vector<uint16_t> services = EqualPairs(set.services);
        // Of several repeated service IDs just the first is reported, while the PID loop below
        // reports each one.
        if (!services.empty() && !report("Servic-ID", services.front())) return 0;
        std::vector<uint16_t> pids;
        for (uint16_t word : set.pids)
            if (PidOf(word) != kNullPid) pids.push_back(PidOf(word));
        for (uint16_t pid : EqualPairs(pids))
            if (!report("PID", pid)) return 0;
    }
    return 1;
}

}  // namespace koprana

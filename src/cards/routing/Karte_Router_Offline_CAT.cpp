/*
 * Edits, for one output, two lists per input held in the card data: the CA IDs that pass and the
 * pairs that give a CA ID another operator ID. ShowCatLists turns the tables of input_ into combo
 * box text, the add and delete buttons change only that text, and StoreCatLists parses it back
 * into the tables. Because input_ names the tables in both directions, the shown lists must be
 * stored before it moves to another input.
 */
#include "cards/routing/Karte_Router_Offline_CAT.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/FilterEntries.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;

constexpr int kMaxEntries = 16;

// Pads to four digits, so 0x1F becomes "001F". Equal IDs always give equal text, which the
// duplicate search in AddEntry relies on.
std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", v);
    return text;
}

// Replaces the placeholder of a list by its first real entry; adds the text unless the
// list holds it already; selects the first entry.
void AddEntry(ComboBox& list, const std::string& text) {
    // The placeholder has to go first, or "all" or "none" would stay in the list as if it were an
    // entry. A duplicate is dropped silently.
    if (ComboShowsPlaceholder(list)) list.ResetContent();
    if (list.FindStringExact(-1, text) == CB_ERR) list.AddString(text);
    list.SetCurSel(0);
}

// The hexadecimal number at `at` of an entry text.
uint16_t HexAt(const std::string& text, size_t at) {
    // Parsing stops at the first character that is not a hex digit: "0100 (0A1B)" gives 0x0100 at
    // 0 and 0x0A1B at 6. The position is capped at the text's end, where the result is 0.
    return static_cast<uint16_t>(
        std::strtoul(text.c_str() + std::min(at, text.size()), nullptr, 16));
}

}  // namespace

Karte_Router_Offline_CAT::Karte_Router_Offline_CAT() : Dialog(*FindTemplate(IDD_CAT_CONFIG)) {
    for (int i = 0; i < 4; ++i) On(IDC_CAT_INPUT_A + i, Notify::Clicked, [this, i] { OnInput(i); });
    On(IDC_CAT_CA_ADD, Notify::Clicked, [this] { AddCaId(); });
    On(IDC_CAT_OP_ADD, Notify::Clicked, [this] { AddOperatorPair(); });
    On(IDC_CAT_CA_DELETE, Notify::Clicked,
       [this] { RemoveFilterComboEntry(Ctrl<ComboBox>(IDC_CAT_CA_LIST), 1); });
    On(IDC_CAT_OP_DELETE, Notify::Clicked,
       [this] { RemoveFilterComboEntry(Ctrl<ComboBox>(IDC_CAT_OP_LIST), 0); });
}

void Karte_Router_Offline_CAT::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_CAT_INPUT_A, input_);
}

bool Karte_Router_Offline_CAT::OnInitDialog() {
    Dialog::OnInitDialog();
    CardDataArea& d = Data();
    input_ = 0;
    for (int i = 0; i < 4; ++i)
        GetDlgItem(IDC_CAT_INPUT_A + i)->EnableWindow((d.InputFlags(i) & 1) != 0);
    // An output whose CAT comes from one input edits that input only; the others pass all.
    const int s = SiConfigurationOf(d, m_Output).Word(SiConfiguration::kCatSource) & 7;
    // Source values 1 to 4 name inputs 0 to 3, so 3 leaves only the third button usable. With any
    // other value the choice starts at input 0 and no further button is disabled.
    if (s >= 1 && s <= 4) {
        input_ = s - 1;
        for (int i = 0; i < 4; ++i) {
            if (i == input_) continue;
            GetDlgItem(IDC_CAT_INPUT_A + i)->EnableWindow(false);
            // Flag bit 0 with a count of 0 is the same form StoreCatLists writes for a list
            // showing "all".
            const CaIdSelection ca = CaIdSelectionOf(d, m_Output, i);
            ca.Flags() |= 1;
            ca.Count() = 0;
        }
    }
    ShowCatLists();
    return true;
}

void Karte_Router_Offline_CAT::ShowCatLists() {
    CardDataArea& d = Data();
    const CaIdSelection ca = CaIdSelectionOf(d, m_Output, input_);
    ComboBox& caList = Ctrl<ComboBox>(IDC_CAT_CA_LIST);
    caList.ResetContent();
    // Counts beyond a table's room come from outside (a file, a card): show what fits.
    const int caCount = std::min<int>(ca.Count(), CaIdSelection::kMax);
    // Bit 0 wins over any IDs still in the table. A count of 0 also shows as "all", and storing
    // that list then sets the bit.
    if ((ca.Flags() & 1) || caCount == 0)
        caList.AddString("all");
    else
        for (int k = 0; k < caCount; ++k) caList.AddString(Hex4(ca.Id(k)));
    caList.SetCurSel(0);
    const OperatorIdList ops = OperatorIdListOf(d, m_Output, input_);
    ComboBox& opList = Ctrl<ComboBox>(IDC_CAT_OP_LIST);
    opList.ResetContent();
    const int opCount = std::min<int>(ops.Count(), OperatorIdList::kMax);
    if (opCount == 0)
        opList.AddString("none");
    else
        for (int k = 0; k < opCount; ++k)
            opList.AddString(Hex4(ops.From(k)) + " (" + Hex4(ops.To(k)) + ")");
    opList.SetCurSel(0);
    UpdateData(false);
}

int Karte_Router_Offline_CAT::StoreCatLists() {
    CardDataArea& d = Data();
    const CaIdSelection ca = CaIdSelectionOf(d, m_Output, input_);
    const ComboBox& caList = Ctrl<ComboBox>(IDC_CAT_CA_LIST);
    // The placeholder must be caught before parsing: "all" would otherwise be read as the hex
    // number A.
    if (ComboShowsPlaceholder(caList)) {
        ca.Flags() |= 1;
        ca.Count() = 0;
    } else {
        // Clearing bit 0 makes the listed IDs count; left set, they would be ignored by the next
        // showing and by the check below.
        ca.Flags() &= static_cast<uint8_t>(~1u);
        const int n = std::min(caList.GetCount(), kMaxEntries);
        ca.Count() = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k) ca.SetId(k, HexAt(caList.GetLBText(k), 0));
    }
    const OperatorIdList ops = OperatorIdListOf(d, m_Output, input_);
    const ComboBox& opList = Ctrl<ComboBox>(IDC_CAT_OP_LIST);
    if (ComboShowsPlaceholder(opList)) {
        ops.Count() = 0;
    } else {
        const int n = std::min(opList.GetCount(), kMaxEntries);
        ops.Count() = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k) {
            const std::string text = opList.GetLBText(k);
            const size_t open = text.find('(');
            // An entry without a bracket gets operator ID 0.
            ops.Set(k, HexAt(text, 0), open == std::string::npos ? 0 : HexAt(text, open + 1));
        }
    }
    // The check runs on the tables just written, so a result of 0 does not undo the store. When
    // everything passes, no pair can name a missing ID.
    if (ca.Flags() & 1) return 1;
    // Each pair's CA ID must be among the passed ones. With 0100 and 0500 passed, a pair "0648
    // (0001)" brings the message; the first such pair ends the check.
    for (int k = 0; k < ops.Count(); ++k) {
        bool passed = false;
        for (int j = 0; j < ca.Count(); ++j) passed = passed || ca.Id(j) == ops.From(k);
        if (!passed) {
            MessageBox(this,
                       "Achtung, nicht alle zu bearbeitenden CA-Descriptoren() werden gepasst!",
                       "Information", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    return 1;
}

void Karte_Router_Offline_CAT::OnInput(int input) {
    const int remembered = input_;
    // Stores under the old input_ first; moving it earlier would write the old input's lists into
    // the new input's tables.
    if (StoreCatLists()) {
        input_ = input;
        ShowCatLists();
    } else {
        // The click has already moved the radio button, so it is set back to the input whose lists
        // are still shown.
        input_ = remembered;
        UpdateData(false);
    }
}

bool Karte_Router_Offline_CAT::ListFull(int listId) {
    ComboBox& list = Ctrl<ComboBox>(listId);
    // A placeholder counts as one entry here, which does no harm because the limit is far above
    // it.
    if (list.GetCount() < kMaxEntries) return false;
    MessageBox(this, "Max. 16 CA_System_IDs möglich", "Information", MB_OK | MB_ICONINFORMATION);
    list.ShowDropDown(true);
    return true;
}

void Karte_Router_Offline_CAT::AddCaId() {
    if (ListFull(IDC_CAT_CA_LIST)) return;
    const std::optional<uint16_t> id = AskHexValue(this, "New CA_System_ID (hex):", false);
    if (!id) return;
    AddEntry(Ctrl<ComboBox>(IDC_CAT_CA_LIST), Hex4(*id));
}

void Karte_Router_Offline_CAT::AddOperatorPair() {
    if (ListFull(IDC_CAT_OP_LIST)) return;
    const std::optional<uint16_t> id = AskHexValue(this, "New CA_System_ID (hex):", false);
    if (!id) return;
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Operator_ID für CA_system_ID (0x%.4X):", *id);
    const std::optional<uint16_t> op = AskHexValue(this, prompt, false);
    if (!op) return;
    // The whole text is compared for duplicates, so one CA ID can appear with several operator
    // IDs: "0500 (0001)" and "0500 (0002)" are both kept.
    AddEntry(Ctrl<ComboBox>(IDC_CAT_OP_LIST), Hex4(*id) + " (" + Hex4(*op) + ")");
}

// The dialog stays open after a refusal, so that the pair or the passed IDs can be corrected.
void Karte_Router_Offline_CAT::OnOK() {
    if (StoreCatLists()) EndDialog(IDOK);
}

}  // namespace koprana

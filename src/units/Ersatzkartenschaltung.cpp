/*
 * Lets the user pick a failed and a spare card by unit and slot, and checks that the failed card's
 * unit can take part in the exchange. Choosing a unit refills only that side's card list, whose
 * length depends on the unit type and whose texts come from the card records and the replacement
 * marks. The type tests at the top sort cards into families by number. The status and progress
 * helpers serve the replacement procedure, and End returns both displays to idle.
 */
#include "units/Ersatzkartenschaltung.h"

#include <cstdio>
#include <string>

#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/SpareCardTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace spare {

bool IsFilterListCard(int type) {
    return IsOneOf(type, {98, 112, 114, 115, 117, 118, 208, 242}) ||
           InRanges(type, {{120, 123}, {144, 148}, {244, 247}});
}
// Type 117 is the one filter list card left out here.
bool IsNitReadCard(int type) {
    return IsFilterListCard(type) && type != 117;
}
bool IsNitWriteCard(int type) {
    return IsNitReadCard(type) || type == 114;
}
bool IsTvCard(int type) {
    return IsOneOf(type, {91, 92, 129}) || InRanges(type, {{105, 108}, {209, 219}, {222, 231}});
}
// Leaves 91, 92, 129, 209-219 and 222-231; the range 105-108 drops out.
bool IsTvBCard(int type) {
    return IsTvCard(type) && !InRange(type, 105, 108);
}
bool IsXmlCard(int type) {
    return InRange(type, 198, 206);
}
bool IsFourOutputCard(int type) {
    return IsOneOf(type, {149, 150, 151, 192, 195, 198, 199, 200, 201, 206});
}

}  // namespace spare

namespace {

// Unit types with fewer usable slots than kSlotCount; FillCardList stops early for them.
constexpr uint8_t kUnitR3 = 0, kUnitN8 = 3, kUnitR1Twin = 4;

// Decides whether an entry shows a second name. Every type from 112 up counts, below that just the
// listed ones.
bool IsTwoChannelCard(int type) {
    return type >= 112 || IsOneOf(type, {80, 81, 82, 83, 84, 85, 87, 88, 91, 92});
}

}  // namespace

Ersatzkartenschaltung::Ersatzkartenschaltung() : Dialog(kSpareEquipmentTemplate) {
    On(IDC_SPARE_FAILED_UNIT, Notify::SelChange, [this] { OnFailedUnitChanged(); });
    On(IDC_SPARE_SPARE_UNIT, Notify::SelChange, [this] { OnSpareUnitChanged(); });
    OnCommand(IDC_SPARE_ACTIVATE, [this] { OnActivateSpareCard(); });
}

void Ersatzkartenschaltung::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_SPARE_KEEP_PROJECT, KeepProjectData);
}

bool Ersatzkartenschaltung::OnInitDialog() {
    Dialog::OnInitDialog();
    // Must come before the lists are filled, since these read FailedUnit and SpareUnit. Zero
    // matches the first entry selected below.
    FailedUnit = FailedSlot = SpareUnit = SpareSlot = 0;
    ComboBox& failedUnits = Ctrl<ComboBox>(IDC_SPARE_FAILED_UNIT);
    ComboBox& spareUnits = Ctrl<ComboBox>(IDC_SPARE_SPARE_UNIT);
    const int units = Settings().UnitCount();
    // The list shows numbers from 1, while the selection index serves directly as the unit number
    // from 0. The second condition keeps the entries within the unit table.
    for (int n = 1; n <= units && n <= kUnitCount; ++n) {
        failedUnits.AddString(std::to_string(n) + ". Base-unit");
        spareUnits.AddString(std::to_string(n) + ". Base-unit");
    }
    failedUnits.SetCurSel(0);
    spareUnits.SetCurSel(0);
    FillFailedCardList();
    FillSpareCardList();
    Progress().SetRange(0, 100);
    // Without a unit the lists show the slots of an empty unit 0: nothing can be switched.
    GetDlgItem(IDC_SPARE_ACTIVATE)->EnableWindow(units > 0);
    return true;
}

void Ersatzkartenschaltung::OnFailedUnitChanged() {
    // GetCurSel may return -1 when nothing is selected; max turns that into unit 0 so the table
    // access stays in range.
    FailedUnit = std::max(0, Ctrl<ComboBox>(IDC_SPARE_FAILED_UNIT).GetCurSel());
    FillFailedCardList();
}

void Ersatzkartenschaltung::OnSpareUnitChanged() {
    SpareUnit = std::max(0, Ctrl<ComboBox>(IDC_SPARE_SPARE_UNIT).GetCurSel());
    FillSpareCardList();
}

void Ersatzkartenschaltung::FillFailedCardList() {
    FillCardList(FailedUnit, Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD));
}

void Ersatzkartenschaltung::FillSpareCardList() {
    FillCardList(SpareUnit, Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD));
}

// Entry 0 is "no selection", so the card in slot n stands at index n + 1. The slots have to be
// added without gaps for this to hold, which is why the loop breaks and never skips.
void Ersatzkartenschaltung::FillCardList(int unit, ComboBox& combo) {
    combo.ResetContent();
    combo.AddString("no selection");
    const uint8_t kind = Unit(unit).UnitType();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Together the three tests leave one card for kUnitN8, two for kUnitR1Twin and five for
        // kUnitR3; other types list all slots.
        if (slot == 1 && kind == kUnitN8) break;
        if (slot >= 2 && slot <= 4 && (kind == kUnitN8 || kind == kUnitR1Twin)) break;
        if (slot >= 5 && (kind == kUnitR3 || kind == kUnitN8 || kind == kUnitR1Twin)) break;
        AddCardEntry(unit, slot, combo);
    }
    combo.SetCurSel(0);
}

// Builds "3. Card - type - name" for slot 2. A card marked as replaced or as an active spare shows
// its partner instead of its names; if both marks are set, the replaced text wins.
std::string Ersatzkartenschaltung::CardEntryText(int unit, int slot) {
    const CardRecord& card = Card(unit, slot);
    std::string text =
        std::to_string(slot + 1) + ". Card - " +
        Cp1252ToUtf8(Project()
                         .cardTypes.rows[CardTypeIndex(card.Type(), card.U8(CardRecord::kSubCode))]
                         .Name()) +
        " - ";
    // The marks are kept per unit and asked per slot, so one area answers for all cards of the
    // unit.
    CardStatusArea& marks = Project().cardStatus[unit];
    if (marks.ReplacedBySpare(slot) || marks.ActiveSpare(slot)) {
        // The partner comes from the bus controller's list: an index outside the project
        // has no bus address.
        const int partner = marks.PartnerUnit(slot);
        const int address = partner < kUnitCount ? Settings().UnitBusAddress(partner) : 0;
        char buf[96];
        std::snprintf(buf, sizeof buf,
                      marks.ReplacedBySpare(slot)
                          ? "Replaced by Card #%d in Addr.%d (WEB-Interface)"
                          : "Activated Replacement for Card #%d in Addr.%d (WEB-Interface)",
                      marks.PartnerSlot(slot) + 1, address);
        return text + buf;
    }
    const std::string a = Cp1252ToUtf8(card.NameText(0)), b = Cp1252ToUtf8(card.NameText(1));
    text += a.empty() ? "unknown" : a;
    // A missing second name is written as "unknown" too, so the entry still shows that the card
    // has two channels.
    if (IsTwoChannelCard(card.Type())) text += " / " + (b.empty() ? std::string("unknown") : b);
    return text;
}

void Ersatzkartenschaltung::AddCardEntry(int unit, int slot, ComboBox& combo) {
    combo.AddString(CardEntryText(unit, slot));
}

// Asks the device itself what it is, so the answer does not depend on the unit type stored in the
// project. External units are refused before any request goes out.
int Ersatzkartenschaltung::CheckFailedCardUnit() {
    if (Unit(FailedUnit).External()) {
        MessageBox(this, "The connected device is incompatible!", "Info", MB_OK | MB_ICONSTOP);
        return 0;
    }
    uint8_t data[160] = {};
    // Any result but kOk ends the check before the reply is looked at.
    if (DeviceRequest(FailedUnit, data, this, 0x40, 0, Settings().UnitBusAddress(FailedUnit)) !=
        result::kOk)
        return 0;
    // The first two reply bytes form the identifier, high byte first: 0x60 and 0x08 give 0x6008.
    switch ((data[0] << 8) | data[1]) {
        case 0x6001:
            // FailedSlot counts from 0, so 5 is the sixth card. The limit matches the five cards
            // FillCardList offers for kUnitR3.
            if (FailedSlot >= 5) {
                MessageBox(this, "R-3 Serie identified!\n\nThe cards 6-8 will be ignored!",
                           "Information", MB_OK | MB_ICONINFORMATION);
                return 0;
            }
            return 1;
        case 0x6004:
        case 0x6005: return 1;
        case 0x6008:
            // Only slot 0 passes here.
            if (FailedSlot >= 1) {
                MessageBox(this, "N8 identified!\n\nThe cards 2-8 will be ignored!", "Information",
                           MB_OK | MB_ICONINFORMATION);
                return 0;
            }
            return 1;
        default:
            MessageBox(this, "The connected device is incompatible!", "Info", MB_OK | MB_ICONSTOP);
            return 0;
    }
}

ProgressBar& Ersatzkartenschaltung::Progress() const {
    return Ctrl<ProgressBar>(IDC_SPARE_PROGRESS);
}

void Ersatzkartenschaltung::SetStatus(const std::string& text) {
    SetDlgItemText(IDC_SPARE_STATUS, text);
}

void Ersatzkartenschaltung::SetProgress(int pos) {
    Progress().SetPos(pos);
}

void Ersatzkartenschaltung::End() {
    SetStatus("");
    SetProgress(0);
}

}  // namespace koprana

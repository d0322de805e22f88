/*
 * Shows and stores the settings of a time-controlled switch-over: an on/off flag, two times of day
 * and a frequency, kept in the current card's record. Fill copies the record into the controls and
 * Collect takes them back, checking both times before it writes anything. The checkbox decides
 * through EnableFields whether the fields can be edited. Separately from this, a button asks the
 * card for its clock and shows the answer.
 */
#include "cards/analog/Karte_A_Twin_Page_opt.h"

#include <string>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "comm/CardSubCommand.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/KarteATwinTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr size_t kSwitching = 254;

using currentcard::Record;

// "07:05" from the BCD hours and minutes bytes.
std::string TimeText(uint8_t hours, uint8_t minutes) {
    const uint8_t pair[2] = {hours, minutes};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 2) + ":" + digits.substr(2);
}

bool AllDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A typed switch time as four digits HHMM: "7:05" and "07:05" give 0705, "12:3" 1203; a
// text without a colon is right-aligned ("715" is 0715). Empty when it is no time of day.
std::string TimeDigits(const std::string& typed) {
    std::string digits;
    if (const size_t colon = typed.find(':'); colon != std::string::npos) {
        std::string hours = typed.substr(0, colon), minutes = typed.substr(colon + 1);
        // The length check comes before the padding, because 2 - size() is unsigned and would wrap
        // for a longer part. It also refuses 7:05:1, whose minutes part would be 05:1.
        if (hours.size() > 2 || minutes.size() > 2) return {};
        hours.insert(0, 2 - hours.size(), '0');
        minutes.insert(0, 2 - minutes.size(), '0');
        digits = hours + minutes;
    } else {
        if (typed.size() > 4) return {};
        digits = std::string(4 - typed.size(), '0') + typed;
    }
    if (!AllDigits(digits)) return {};
    // std::stoi cannot throw here, because digits is known to be four decimal digits. 2359 passes,
    // 2400 and 1260 are refused; an empty field was padded to 0000 and so counts as midnight.
    if (std::stoi(digits.substr(0, 2)) > 23 || std::stoi(digits.substr(2)) > 59) return {};
    return digits;
}

}  // namespace

Karte_A_Twin_Page_opt::Karte_A_Twin_Page_opt() : PropertyPage(kKarteATwinOptionsTemplate) {
    OnCommand(IDC_KATO_SWITCHING, [this] { EnableFields(); });
    OnCommand(IDC_KATO_UPDATE, [this] { OnUpdate(); });
}

bool Karte_A_Twin_Page_opt::OnInitDialog() {
    PropertyPage::OnInitDialog();
    EnableFields();
    return true;
}

void Karte_A_Twin_Page_opt::EnableFields() {
    const bool on = IsDlgButtonChecked(IDC_KATO_SWITCHING) == BST_CHECKED;
    for (int id : {IDC_KATO_TIME1, IDC_KATO_TIME2, IDC_KATO_VPS_FREQUENCY})
        GetDlgItem(id)->EnableWindow(on);
}

void Karte_A_Twin_Page_opt::Fill() {
    const CardRecord& rec = Record();
    CheckDlgButton(IDC_KATO_SWITCHING, (rec.U8(kSwitching) & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    EnableFields();
    SetDlgItemText(IDC_KATO_TIME1, TimeText(rec.U8(256), rec.U8(255)));
    SetDlgItemText(IDC_KATO_TIME2, TimeText(rec.U8(258), rec.U8(257)));
    std::string frequency;
    FormatRecordFrequency(frequency, 10);
    SetDlgItemText(IDC_KATO_VPS_FREQUENCY, frequency);
}

int Karte_A_Twin_Page_opt::Collect() {
    CardRecord& rec = Record();
    // Disabled fields are collected too: the card keeps the times while switching is off.
    struct Time {
        int id;
        size_t hours;
        const char* refusal;
    } const times[] = {{IDC_KATO_TIME1, 256, "The 1. switch time is invalid!"},
                       {IDC_KATO_TIME2, 258, "The 2. switch time is invalid!"}};
    const bool switching = IsDlgButtonChecked(IDC_KATO_SWITCHING) == BST_CHECKED;
    std::string digits[2];
    // The first pass only checks, the second writes. A refused second time therefore leaves the
    // first one unwritten too.
    for (int i = 0; i < 2; ++i) {
        digits[i] = TimeDigits(GetDlgItemText(times[i].id));
        // With switching off the fields cannot be edited: a card that never had its times
        // set ("??:??") keeps them as they are instead of blocking Close.
        if (digits[i].empty() && switching) {
            MessageBox(this, times[i].refusal, cardtext::kWrongInput, MB_OK);
            return 0;
        }
    }
    rec.U8(kSwitching) = switching ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        if (digits[i].empty()) continue;
        uint8_t pair[2];
        PackCodeNibbles(digits[i], pair);
        // The hours byte lies above its minutes byte: 0705 as the first time puts 07 in byte 256
        // and 05 in byte 255, the order in which Fill reads them.
        rec.U8(times[i].hours) = pair[0];
        rec.U8(times[i].hours - 1) = pair[1];
    }
    std::string frequency = GetDlgItemText(IDC_KATO_VPS_FREQUENCY);
    StoreBcdFrequency(frequency, 10);
    return 1;
}

void Karte_A_Twin_Page_opt::OnUpdate() {
    // On a result of 0 the clock text on the page stays as it was. After that, a nonzero status in
    // the reading shows question marks in place of the time.
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0xA2, 0) == 0) return;
    SetDlgItemText(IDC_KATO_CURRENT_TIME,
                   CardClockReading.status != 0
                       ? "? : ?"
                       : TimeText(CardClockReading.hour, CardClockReading.minute));
}

}  // namespace koprana

/*
 * Shows and stores the options of one decoder output: VPS and CNI, teletext, test lines, WSS, the
 * input with its PIDs, the OSD ticker with its schedule, and the error text. OnInitDialog fills
 * the lists once and then calls LoadOptions, which copies the record to the controls and decides
 * which of them are enabled. Switches that affect other controls go through StoreAndLoad, so the
 * record itself is the working state between clicks. OK uses the same StoreOptions, but with the
 * test line check, and closes only if that passes. The clock source lies outside the decoder
 * record, in the card's data, and is written as soon as it is changed.
 */
#include "cards/quad/Karte_Quad_TC_Options.h"

#include <cstdio>

#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/quad/CardPageHelpers.h"
#include "comm/XmlExchange.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/Windows1252.h"
#include "resources/TcOptionsTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using D = QuadTcDecoderRecord;

// A year is stored in full but listed by position: position 0 is 2012 and position 17 is 2029.
// Loading and storing both convert with kFirstYear, so the list and the conversions move together.
constexpr int kFirstYear = 2012, kLastYear = 2029;
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The record's speed values by list index.
constexpr int kSpeedStep = 5;

using currentcard::Data;

// An index outside 0-8 falls back to colour 0. The table holds red in the high byte and COLORREF
// holds it in the low one, so 0xFF0000 becomes 0x0000FF.
COLORREF OsdColour(int index) {
    const uint32_t rgb = kOsdColours[index >= 0 && index < 9 ? index : 0];
    return RGB(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF));
}

// Leading blanks and trailing text are accepted, so "17abc" reads as 17. Empty or non-numeric text
// gives false and leaves value as it was.
bool ReadDecimal(const std::string& text, int& value) {
    return std::sscanf(text.c_str(), "%d", &value) == 1;
}

// A list without a choice keeps the stored value.
template <class T>
void StoreIndex(const ComboBox& combo, T& field, int scale = 1, int offset = 0) {
    // The offset is added before scaling: speed position 2 with offset 1 and scale 5 stores 15,
    // and day position 0 with offset 1 stores 1.
    if (combo.GetCurSel() >= 0) field = static_cast<T>((combo.GetCurSel() + offset) * scale);
}

}  // namespace

// The position in this list is the colour index kept in the record and used by OsdColour, so
// reordering the names would change the meaning of stored records.
void FillOsdColourCombo(ListControl& list) {
    for (const char* name :
         {"black", "grey", "white", "red", "yellow", "green", "cyan", "blue", "mangenta"})
        list.AddString(name);
}

void FillOsdTransparencyCombo(ListControl& list) {
    // Here too the position is what gets stored, from 0 for transparent to 4 for solid.
    for (const char* name : {"transparent", "25%", "50%", "75%", "solid"}) list.AddString(name);
}

Karte_Quad_TC_Options::Karte_Quad_TC_Options(int output)
    : Dialog(kTcOptionsTemplate), output_(output) {
    // These boxes only switch their edit fields on and off; nothing is stored until the next
    // StoreOptions. The braces around the first identifier turn it into an int, since all elements
    // of such a list must have the same type.
    for (int id : {int{IDC_OP_CNI_FIXED}, IDC_OP_TEST_CHECK + 0, IDC_OP_TEST_CHECK + 1,
                   IDC_OP_TEST_CHECK + 2, IDC_OP_TEST_CHECK + 3, IDC_OP_TEST_CHECK + 4,
                   IDC_OP_TEST_CHECK + 5})
        OnCommand(id, [this] {
            GetDlgItem(IDC_OP_CNI)->EnableWindow(Checked(IDC_OP_CNI_FIXED));
            for (int t = 0; t < 6; ++t)
                GetDlgItem(IDC_OP_TEST_LINE + t)->EnableWindow(Checked(IDC_OP_TEST_CHECK + t));
        });
    for (int id : {IDC_OP_TICKER_ON, IDC_OP_TIMED, IDC_OP_ERROR_ON})
        OnCommand(id, [this] { StoreAndLoad(); });
    // Changing one of these lists needs a full reload, because LoadOptions is what colours the
    // sample and enables the PID fields. The remaining look lists wait for the next store.
    for (int id : {IDC_OP_COLOUR + 0, IDC_OP_COLOUR + 2, int{IDC_OP_MANUAL}})
        On(id, Notify::SelChange, [this] { StoreAndLoad(); });
    On(IDC_OP_TIME_SOURCE, Notify::SelChange, [this] { OnTimeSource(); });
    OnCommand(IDC_OP_READ_TIME, [this] { OnReadTime(); });
}

int Karte_Quad_TC_Options::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

bool Karte_Quad_TC_Options::Checked(int id) const {
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

ComboBox& Karte_Quad_TC_Options::Combo(int id) const {
    return Ctrl<ComboBox>(id);
}

bool Karte_Quad_TC_Options::OnInitDialog() {
    Dialog::OnInitDialog();
    const int type = Type();
    const bool two = type >= 202 && type <= 205;
    static const char* const kFour[] = {"A1", "A2", "B1", "B2"};
    // On types 202-205 output 1 is titled "B", on the others "A2". The mask keeps the lookup
    // within the four names.
    SetWindowText(std::string("Options - Output ") +
                  (two && output_ < 2 ? (output_ == 0 ? "A" : "B") : kFour[output_ & 3]));
    for (const char* mode : {"Auto Mode", "Decoder Format", "4:3 Format", "16:9 Format", "off"})
        Combo(IDC_OP_WSS).AddString(mode);
    // The inputs offered: A and B, or A-D on the four-input cards, each only when active.
    const int inputs = type == 200 || type == 201 ? 4 : 2;
    CardDataArea& d = Data();
    ComboBox& manual = Combo(IDC_OP_MANUAL);
    ComboBox& source = Combo(IDC_OP_TIME_SOURCE);
    // The item data carries the input number, 0 for Off and k + 1 for input k. Inactive inputs are
    // left out, so position and number can differ: with only input C active, C stands at position
    // 1 but carries 3. Code using this list must go by the item data.
    manual.SetItemData(manual.AddString("Off"), 0);
    for (int k = 0; k < inputs; ++k) {
        if (!(d.InputFlags(k) & 0x01)) continue;
        manual.SetItemData(manual.AddString("Input " + InputLetter(k)),
                           static_cast<uintptr_t>(k + 1));
        source.SetItemData(source.AddString("Input " + InputLetter(k)),
                           static_cast<uintptr_t>(k + 1));
    }
    // StoreOptions writes these texts into the record as they stand and LoadOptions searches for
    // them, so they are stored values and not just labels.
    for (const char* t : {"mpeg2", "h264"}) Combo(IDC_OP_VIDEO_TYPE).AddString(t);
    for (int id : {IDC_OP_AUDIO1_TYPE, IDC_OP_AUDIO2_TYPE})
        for (const char* t : {"mpg", "aac", "ac3"}) Combo(id).AddString(t);
    // Both points in time use five consecutive control numbers: day, month, year, hour, minute.
    // LoadOptions and StoreOptions count on this order.
    for (int base : {IDC_OP_START, IDC_OP_END}) {
        char text[16];
        for (int v = 1; v <= 31; ++v) {
            std::snprintf(text, sizeof text, "%d.", v);
            Combo(base + 0).AddString(text);
        }
        for (const char* m : kMonths) Combo(base + 1).AddString(m);
        for (int y = kFirstYear; y <= kLastYear; ++y) Combo(base + 2).AddString(std::to_string(y));
        for (int v = 0; v < 24; ++v) {
            std::snprintf(text, sizeof text, "%02d", v);
            Combo(base + 3).AddString(text);
        }
        for (int v = 0; v < 60; ++v) {
            std::snprintf(text, sizeof text, "%02d", v);
            Combo(base + 4).AddString(text);
        }
    }
    for (int s = 5; s <= 60; s += 5) Combo(IDC_OP_DELAY).AddString(std::to_string(s) + " seconds");
    for (const char* p : {"top", "centre top", "centre", "centre bottom", "bottom"})
        Combo(IDC_OP_POSITION).AddString(p);
    for (const char* s : {"slow", "normal", "fast"}) Combo(IDC_OP_SPEED).AddString(s);
    for (int k = 0; k < 3; ++k) {
        FillOsdColourCombo(Combo(IDC_OP_COLOUR + k));
        FillOsdTransparencyCombo(Combo(IDC_OP_TRANSPARENCY + k));
    }
    Combo(IDC_OP_BORDER).AddString("none");
    for (int w = 1; w <= 10; ++w) Combo(IDC_OP_BORDER).AddString("Line width " + std::to_string(w));
    // The sample is attached before LoadOptions runs, as that call sets its font and colours.
    sample_.SubclassDlgItem(IDC_OP_SAMPLE, *this);
    LoadOptions();
    // LoadOptions does not touch the enabled state of these two boxes, so disabling them once
    // lasts through every later StoreAndLoad.
    if (two) {
        SetDlgItemText(IDC_OP_GROUP_TICKER, "OSD ticker ==> not yet implemented!");
        SetDlgItemText(IDC_OP_GROUP_ERROR, "Error OSD ticker ==> not yet implemented!");
        GetDlgItem(IDC_OP_TICKER_ON)->EnableWindow(false);
        GetDlgItem(IDC_OP_ERROR_ON)->EnableWindow(false);
    }
    return true;
}

// Enabling runs in steps: the ticker enables the timing box, timing enables the schedule fields,
// and either the ticker or the error text enables the look controls. Besides showing the record,
// this method corrects it in one case, a timer left on without a ticker.
void Karte_Quad_TC_Options::LoadOptions() {
    CardDataArea& d = Data();
    const D dec = DecoderRecordOf(d, output_);
    uint32_t flags = dec.Flags();
    auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
    check(IDC_OP_VPS, flags & D::kVpsOn);
    check(IDC_OP_CNI_FIXED, flags & D::kCniFixed);
    check(IDC_OP_TELETEXT, flags & D::kTeletextOn);
    char text[16];
    // At least three hex digits are shown, so a value of 5 appears as "005".
    std::snprintf(text, sizeof text, "%.3x", dec.Cni());
    SetDlgItemText(IDC_OP_CNI, text);
    enable(IDC_OP_CNI, flags & D::kCniFixed);
    for (int t = 0; t < 6; ++t) {
        const bool on = flags & (1u << (D::kTestLineBit + t));
        check(IDC_OP_TEST_CHECK + t, on);
        SetDlgItemText(IDC_OP_TEST_LINE + t, std::to_string(dec.TestLine(t)));
        enable(IDC_OP_TEST_LINE + t, on);
    }
    Combo(IDC_OP_WSS).SetCurSel(dec.WssMode());

    const bool manual = flags & D::kPidMode;
    const uint32_t input = (flags & D::kInputMask) >> D::kInputShift;
    ComboBox& inputs = Combo(IDC_OP_MANUAL);
    // The search starts behind the Off entry. Off is also shown when manual mode is not set or the
    // stored input is not among the active ones listed.
    int at = 0;
    for (int e = 1; e < inputs.GetCount() && manual; ++e)
        if (inputs.GetItemData(e) == input) at = e;
    inputs.SetCurSel(at);
    // The five PID fields are video, first audio, second audio, PCR and teletext. StoreOptions
    // repeats this mapping, so a change to the order must be made in both places.
    for (int p = 0; p < 5; ++p) {
        SetDlgItemText(IDC_OP_PID + p, FormatHex4(dec.U16(p == 0   ? D::kVideoPid
                                                          : p < 3  ? dec.AudioPidOffset(p - 1)
                                                          : p == 3 ? D::kPcrPid
                                                                   : D::kTeletextPid)));
        enable(IDC_OP_PID + p, manual);
    }
    // The first cards decode MPEG-2 video and audio only; the second audio is always MPEG-2.
    const bool fixedTypes = Type() <= 201;
    // A stored type that is not in the list, or a card with fixed types, selects entry 0, which is
    // "mpeg2" for video and "mpg" for audio.
    auto select = [](ComboBox& combo, const std::string& stored, bool fixed) {
        const int e = fixed ? -1 : combo.FindStringExact(-1, stored);
        combo.SetCurSel(e >= 0 ? e : 0);
    };
    select(Combo(IDC_OP_VIDEO_TYPE), dec.Text(D::kVideoType, D::kVideoTypeWidth), fixedTypes);
    select(Combo(IDC_OP_AUDIO1_TYPE), dec.Text(dec.AudioPidTypeOffset(0), D::kCodeWidth),
           fixedTypes);
    Combo(IDC_OP_AUDIO2_TYPE).SetCurSel(0);
    enable(IDC_OP_VIDEO_TYPE, manual && !fixedTypes);
    enable(IDC_OP_AUDIO1_TYPE, manual && !fixedTypes);
    enable(IDC_OP_AUDIO2_TYPE, false);

    const bool ticker = flags & D::kOsdOn;
    // The timer bit is cleared in the record as well as on screen. Switching the ticker off and on
    // again therefore leaves it untimed until the box is ticked anew.
    if (!ticker && (flags & D::kOsdTimer)) {
        flags &= ~D::kOsdTimer;
        dec.SetFlags(flags);
    }
    const bool timed = flags & D::kOsdTimer;
    check(IDC_OP_TICKER_ON, ticker);
    check(IDC_OP_TIMED, timed);
    enable(IDC_OP_TICKER_TEXT, ticker);
    enable(IDC_OP_TIMED, ticker);
    for (int id :
         {int{IDC_OP_TIME_SOURCE}, int{IDC_OP_READ_TIME}, int{IDC_OP_PERIOD}, int{IDC_OP_DURATION}})
        enable(id, timed);
    for (int k = 0; k < 5; ++k) {
        enable(IDC_OP_START + k, timed);
        enable(IDC_OP_END + k, timed);
    }
    SetDlgItemText(IDC_OP_PERIOD, std::to_string(dec.U16(D::kPeriod)));
    SetDlgItemText(IDC_OP_DURATION, std::to_string(dec.U16(D::kDuration)));
    ComboBox& source = Combo(IDC_OP_TIME_SOURCE);
    // The first entry is shown if the stored clock source is not offered; an empty list gets no
    // selection.
    at = 0;
    for (int e = 0; e < source.GetCount(); ++e)
        if (source.GetItemData(e) == OsdClockSource(d)) at = e;
    source.SetCurSel(source.GetCount() > 0 ? at : -1);
    for (auto [base, off] : {std::pair{int{IDC_OP_START}, D::kStart}, {int{IDC_OP_END}, D::kEnd}}) {
        // Day and month count from 1 and the year from kFirstYear, while list positions count from
        // 0: 15 March 2014 gives positions 14, 2 and 2. A field still at zero gives a negative
        // position for these three, and the range test below then selects entry 0.
        const int values[5] = {dec.U8(off + D::kDay) - 1, dec.U8(off + D::kMonth) - 1,
                               dec.U16(off + D::kYear) - kFirstYear, dec.U8(off + D::kHour),
                               dec.U8(off + D::kMinute)};
        for (int k = 0; k < 5; ++k) {
            ComboBox& combo = Combo(base + k);
            combo.SetCurSel(values[k] >= 0 && values[k] < combo.GetCount() ? values[k] : 0);
        }
    }

    const bool error = flags & D::kErrorTextOn;
    check(IDC_OP_ERROR_ON, error);
    enable(IDC_OP_DELAY, error);
    enable(IDC_OP_ERROR_TEXT, error);
    const int delay = dec.U16(D::kErrorTime);
    // Position n stands for (n + 1) * 5 seconds. A stored 10 gives (10 - 1) / 5 = 1, and a value
    // between two steps goes to the higher, so 7 also shows as 10 seconds. Zero counts as not set
    // and shows 10 seconds too.
    Combo(IDC_OP_DELAY).SetCurSel(delay == 0 ? 1 : (delay - 1) / 5);
    SetDlgItemText(IDC_OP_TICKER_TEXT, Cp1252ToUtf8(dec.Text(D::kOsdText, D::kOsdTextWidth)));
    SetDlgItemText(IDC_OP_ERROR_TEXT, Cp1252ToUtf8(dec.Text(D::kErrorText, D::kOsdTextWidth)));

    const bool look = ticker || error;
    for (int id : {int{IDC_OP_LTR}, int{IDC_OP_RTL}, int{IDC_OP_POSITION}, int{IDC_OP_SPEED},
                   int{IDC_OP_BORDER}, IDC_OP_COLOUR + 0, IDC_OP_COLOUR + 1, IDC_OP_COLOUR + 2,
                   IDC_OP_TRANSPARENCY + 0, IDC_OP_TRANSPARENCY + 1, IDC_OP_TRANSPARENCY + 2})
        enable(id, look);
    GetDlgItem(IDC_OP_SAMPLE)->ShowWindow(look ? SW_SHOW : SW_HIDE);
    CheckRadioButton(IDC_OP_LTR, IDC_OP_RTL, dec.U8(D::kDirection) ? IDC_OP_RTL : IDC_OP_LTR);
    Combo(IDC_OP_POSITION).SetCurSel(dec.U8(D::kPosition));
    const int speed = dec.U8(D::kSpeed);
    int textColour = dec.ColourIndex(D::kText), backgroundColour = dec.ColourIndex(D::kBackground);
    // A speed chosen from the list is stored as at least 5, so once the look has been stored with
    // it the record no longer matches this test, even with both colours black.
    if (speed == 0 && textColour == 0 && backgroundColour == 0) {
        // A record never set: white text with a black border on grey.
        Combo(IDC_OP_SPEED).SetCurSel(1);
        Combo(IDC_OP_COLOUR + int{D::kText}).SetCurSel(2);
        Combo(IDC_OP_COLOUR + int{D::kBorder}).SetCurSel(0);
        Combo(IDC_OP_COLOUR + int{D::kBackground}).SetCurSel(1);
        Combo(IDC_OP_TRANSPARENCY + int{D::kText}).SetCurSel(4);
        Combo(IDC_OP_TRANSPARENCY + int{D::kBorder}).SetCurSel(4);
        Combo(IDC_OP_TRANSPARENCY + int{D::kBackground}).SetCurSel(3);
        Combo(IDC_OP_BORDER).SetCurSel(0);
        // Shown only: OK stores the look, a dialog left without it leaves the record alone
        // (two colours kept would make the next opening take the record as set, transparent).
        textColour = 2;
        backgroundColour = 1;
    } else {
        // The stored speeds 5, 10 and 15 give positions 0, 1 and 2; a value below 5 shows as
        // normal.
        Combo(IDC_OP_SPEED).SetCurSel(speed < kSpeedStep ? 1 : speed / kSpeedStep - 1);
        for (int k = 0; k < 3; ++k) {
            Combo(IDC_OP_COLOUR + k).SetCurSel(dec.ColourIndex(k));
            Combo(IDC_OP_TRANSPARENCY + k).SetCurSel(dec.TransparencyIndex(k));
        }
        Combo(IDC_OP_BORDER).SetCurSel(dec.U8(D::kBorderThickness));
    }
    // The sample takes the local colour values and not the record's, so the defaults for a record
    // never set are visible in it as well.
    sample_.SetFontBold(true)
        .SetBkColor(OsdColour(backgroundColour))
        .SetTextColor(OsdColour(textColour));
}

// Returns 1 for an allowed line, otherwise 0 after the message; text that is not a number is
// refused the same way. StoreOptions has its own copy of the list for the unchecked case, and the
// two must stay equal.
int Karte_Quad_TC_Options::CheckTestLine(const std::string& text) {
    int line = 0;
    if (ReadDecimal(text, line))
        for (int allowed : {17, 18, 22, 329, 330, 331, 335})
            if (line == allowed) return 1;
    MessageBox(this,
               "The test lines could only be inserted in the\nfollowing lines: 17, 18, 22, 329, "
               "330, 331, 335!\n\nPlease check your inputs!",
               "Information (Test lines)", MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Writes the controls to the record. With check set, the first ticked test line that is not
// allowed ends the store with 0, and the fields handled before it are already in the record.
// Without check no message appears and the result is 1.
int Karte_Quad_TC_Options::StoreOptions(bool check) {
    CardDataArea& d = Data();
    const D dec = DecoderRecordOf(d, output_);
    // The input, the CAM slot, the subtitle and bits no control stands for stay.
    constexpr uint32_t kSetHere = D::kVpsOn | D::kCniFixed | D::kTeletextOn | (0x3Fu << 5) |
                                  D::kPidMode | D::kOsdOn | D::kErrorTextOn | D::kOsdTimer;
    // The local flags collect the new state until the SetFlags at the end. The earlier SetFlags
    // mixes in the stored manual, ticker, error and timer bits, so a return at a refused test line
    // leaves those modes as they were.
    uint32_t flags = dec.Flags() & ~kSetHere;
    if (Checked(IDC_OP_VPS)) flags |= D::kVpsOn;
    if (Checked(IDC_OP_CNI_FIXED)) flags |= D::kCniFixed;
    if (Checked(IDC_OP_TELETEXT)) flags |= D::kTeletextOn;
    for (int t = 0; t < 6; ++t)
        if (Checked(IDC_OP_TEST_CHECK + t)) flags |= 1u << (D::kTestLineBit + t);
    // Bits set further down keep their stored state until then.
    dec.SetFlags(flags |
                 (dec.Flags() & (D::kPidMode | D::kOsdOn | D::kErrorTextOn | D::kOsdTimer)));
    // Starts with the stored value, which is written back unless ParseHexShort replaces it.
    uint16_t cni = dec.Cni();
    ParseHexShort(GetDlgItemText(IDC_OP_CNI), cni);
    dec.SetU16(D::kCni, cni);
    StoreIndex(Combo(IDC_OP_WSS), dec.WssMode());
    for (int t = 0; t < 6; ++t) {
        // The number of an unticked test line is not read, so the record keeps it for when the
        // line is ticked again.
        if (!Checked(IDC_OP_TEST_CHECK + t)) continue;
        const std::string text = GetDlgItemText(IDC_OP_TEST_LINE + t);
        if (check) {
            if (!CheckTestLine(text)) return 0;
        } else {
            // Without the check a line outside the allowed ones is not taken.
            int line = 0;
            bool allowed = false;
            if (ReadDecimal(text, line))
                for (int a : {17, 18, 22, 329, 330, 331, 335}) allowed = allowed || line == a;
            if (!allowed) continue;
        }
        short line = 0;
        if (std::sscanf(text.c_str(), "%hd", &line) == 1)
            dec.SetTestLine(t, static_cast<uint16_t>(line));
    }
    const ComboBox& manual = Combo(IDC_OP_MANUAL);
    // Position 0 is Off: it drops manual mode but leaves the stored input bits alone. A real entry
    // replaces those bits with its item data, so input C stores 3 there. Without any selection the
    // stored mode is kept.
    if (manual.GetCurSel() > 0) {
        flags |= D::kPidMode;
        flags = (flags & ~D::kInputMask) |
                (static_cast<uint32_t>(manual.GetItemData(manual.GetCurSel())) << D::kInputShift);
    } else if (manual.GetCurSel() < 0 && (dec.Flags() & D::kPidMode)) {
        flags |= D::kPidMode;
    }
    auto storeText = [&dec](const ComboBox& combo, size_t off, size_t width) {
        if (combo.GetCurSel() >= 0) dec.SetText(off, width, combo.GetText(combo.GetCurSel()));
    };
    storeText(Combo(IDC_OP_VIDEO_TYPE), D::kVideoType, D::kVideoTypeWidth);
    storeText(Combo(IDC_OP_AUDIO1_TYPE), dec.AudioPidTypeOffset(0), D::kCodeWidth);
    dec.SetText(dec.AudioPidTypeOffset(1), D::kCodeWidth, "mpg");
    // Same field order as in LoadOptions. The PIDs are stored even while manual mode is off and
    // their fields are disabled.
    for (int p = 0; p < 5; ++p) {
        const size_t off = p == 0   ? D::kVideoPid
                           : p < 3  ? dec.AudioPidOffset(p - 1)
                           : p == 3 ? D::kPcrPid
                                    : D::kTeletextPid;
        uint16_t pid = dec.U16(off);
        ParseHexShort(GetDlgItemText(IDC_OP_PID + p), pid);
        dec.SetU16(off, pid);
    }
    if (Checked(IDC_OP_TICKER_ON)) flags |= D::kOsdOn;
    if (Checked(IDC_OP_TIMED)) flags |= D::kOsdTimer;
    int minutes = 0;
    // Text that does not start with a number leaves the stored period or duration unchanged.
    if (ReadDecimal(GetDlgItemText(IDC_OP_PERIOD), minutes))
        dec.SetU16(D::kPeriod, static_cast<uint16_t>(minutes));
    if (ReadDecimal(GetDlgItemText(IDC_OP_DURATION), minutes))
        dec.SetU16(D::kDuration, static_cast<uint16_t>(minutes));
    const ComboBox& source = Combo(IDC_OP_TIME_SOURCE);
    // The list is empty when no input is active; the clock source is then set to 1, the number of
    // the first input.
    if (source.GetCount() == 0)
        OsdClockSource(d) = 1;
    else if (source.GetCurSel() >= 0)
        OsdClockSource(d) = static_cast<uint8_t>(source.GetItemData(source.GetCurSel()));
    // Reverses the conversion in LoadOptions: day position 14 is stored as 15 and year position 2
    // as 2014. Hours and minutes are equal to their positions.
    for (auto [base, off] : {std::pair{int{IDC_OP_START}, D::kStart}, {int{IDC_OP_END}, D::kEnd}}) {
        StoreIndex(Combo(base + 0), dec.U8(off + D::kDay), 1, 1);
        StoreIndex(Combo(base + 1), dec.U8(off + D::kMonth), 1, 1);
        if (Combo(base + 2).GetCurSel() >= 0)
            dec.SetU16(off + D::kYear,
                       static_cast<uint16_t>(Combo(base + 2).GetCurSel() + kFirstYear));
        StoreIndex(Combo(base + 3), dec.U8(off + D::kHour));
        StoreIndex(Combo(base + 4), dec.U8(off + D::kMinute));
    }
    // The field's width counts the record's bytes, one a character: convert before it cuts.
    dec.SetText(D::kOsdText, D::kOsdTextWidth, Utf8ToCp1252(GetDlgItemText(IDC_OP_TICKER_TEXT)));
    if (Checked(IDC_OP_ERROR_ON)) flags |= D::kErrorTextOn;
    // The counterpart of the division in LoadOptions: position 1 is stored as 10 seconds and
    // position 11 as 60.
    if (Combo(IDC_OP_DELAY).GetCurSel() >= 0)
        dec.SetU16(D::kErrorTime, static_cast<uint16_t>((Combo(IDC_OP_DELAY).GetCurSel() + 1) * 5));
    dec.SetText(D::kErrorText, D::kOsdTextWidth, Utf8ToCp1252(GetDlgItemText(IDC_OP_ERROR_TEXT)));
    dec.U8(D::kDirection) = Checked(IDC_OP_RTL) ? 1 : 0;
    StoreIndex(Combo(IDC_OP_POSITION), dec.U8(D::kPosition));
    StoreIndex(Combo(IDC_OP_SPEED), dec.U8(D::kSpeed), kSpeedStep, 1);
    for (int k = 0; k < 3; ++k) {
        StoreIndex(Combo(IDC_OP_COLOUR + k), dec.ColourIndex(k));
        StoreIndex(Combo(IDC_OP_TRANSPARENCY + k), dec.TransparencyIndex(k));
    }
    StoreIndex(Combo(IDC_OP_BORDER), dec.U8(D::kBorderThickness));
    // Only here do manual mode, ticker, timer and error text take their new state, after the
    // values that go with them have been written.
    dec.SetFlags(flags);
    return 1;
}

// Stores without the check, so that clicking a switch does not bring up the test line message. A
// number that is not allowed is skipped, and the reload puts the stored one back into its field.
void Karte_Quad_TC_Options::StoreAndLoad() {
    StoreOptions(false);
    LoadOptions();
}

// After a refused test line the dialog stays open, so the entry can be corrected.
void Karte_Quad_TC_Options::OnOK() {
    if (StoreOptions(true) == 1) EndDialog(IDOK);
}

void Karte_Quad_TC_Options::OnTimeSource() {
    const ComboBox& source = Combo(IDC_OP_TIME_SOURCE);
    if (source.GetCurSel() < 0) return;
    const auto input = static_cast<uint8_t>(source.GetItemData(source.GetCurSel()));
    // This is a reference into the card's data, so the assignment at the end changes the record
    // directly, without waiting for OK. Choosing the source already in use returns before the
    // message.
    uint8_t& stored = OsdClockSource(Data());
    if (input == stored) return;
    MessageBox(this,
               "The time source will be changed to program " + InputLetter(input - 1) +
                   " for all 4 decoders!",
               "Information!", MB_OK | MB_ICONINFORMATION);
    stored = input;
}

void Karte_Quad_TC_Options::OnReadTime() {
    // The unit is noted before the exchange, so the status read afterwards belongs to the unit
    // that was asked.
    const int unit = CurrentUnit;
    // Decoders are numbered from 1 in the request, so output 0 asks for decoder 1. If the exchange
    // does not finish, no time is shown.
    if (XmlExchange(this, unit, CurrentCard, 0, 6, static_cast<unsigned char>(output_ + 1)) !=
        kXmlExchangeDone)
        return;
    const CardStatusArea& status = Project().cardStatus[unit];
    const std::string date = status.Text(CardStatusArea::kDecoderDate, 12),
                      time = status.Text(CardStatusArea::kDecoderTime, 6),
                      syncDate = status.Text(CardStatusArea::kSyncDate, 12),
                      syncTime = status.Text(CardStatusArea::kSyncTime, 6);
    // A date beginning with a question mark means the card has no time; an empty date does not
    // count as that and is shown as it is.
    const std::string text = !date.empty() && date[0] == '?'
                                 ? "No time info present!"
                                 : "Time base of the plug-in card: " + date + " - " + time +
                                       "\n\nLast time synchronisation: " + syncDate + " - " +
                                       syncTime;
    MessageBox(this, text, "Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana

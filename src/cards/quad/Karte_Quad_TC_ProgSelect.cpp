/*
 * Moves service choices between three places: raw per-input lists filled by the card, the combo
 * boxes on the page, and the decoder records of the current card. ReadStreamInfo fills the lists,
 * FillServiceCombos turns them into entries whose item data points back into the lists, and
 * SelectStoredService picks the entry that matches each decoder record. StoreOutput goes the other
 * way and runs when the page is left or before a new read, provided the lists hold services.
 * Layout has to run before anything that loops over Outputs(), because it sets the flag that count
 * comes from. The status, error and CAM displays are separate paths that read shared project or
 * CAM state and leave the service choices alone.
 */
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"

#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/Karte_Quad_TC_Options.h"
#include "comm/BusSpeed.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "comm/XmlExchange.h"
#include "platform/Clock.h"
#include "project/ByteFields.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/Windows1252.h"
#include "project/XmlCardState.h"
#include "resources/TcProgSelectTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/SmallControls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/Ac3Capability.h"

namespace koprana {

namespace {

using L = StreamInfoLayout;

constexpr int kTimerId = 106;
// A list is a fixed header followed by room for the maximum number of services, so one buffer size
// fits any answer the page evaluates.
constexpr size_t kListSize = L::kServices + L::kMaxServices * L::kServiceSize;
// Item data of a service entry: the input in the high byte, the index in its list below.
// Entries that stand for a stored service the lists lack carry kNoListEntry.
constexpr uintptr_t kNoListEntry = 0xFFFF;
// Added first to each subtitle list. StoreOutput recognises it by index 0, not by its text, so it
// has to stay the first entry.
constexpr const char* kNoSubtitle = "keine / no";
constexpr const char* kHint = "Please use 'Program card' for updating the card parameters!";

using currentcard::Data;

// The code inside the parentheses of an audio entry "lang (type)"; "" without one.
std::string TypeOfEntry(const std::string& entry) {
    // For "deu (ac3)" the parenthesis is at 4 and the three characters from 5 give "ac3". The
    // fixed length of three is what drops the closing parenthesis.
    const size_t open = entry.find('(');
    if (open == std::string::npos) return "";
    return entry.substr(open + 1, 3);
}

// An id without a control is skipped, so callers can pass computed ids without checking them.
void ShowControl(Window& w, int id, bool show) {
    if (Control* c = w.GetDlgItem(id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// The lists get their full size here, before any dialog exists, so ServiceCount and ListsEmpty can
// read the header at any time. Handlers are bound as base id plus n, which requires the control
// ids of the outputs to be consecutive.
Karte_Quad_TC_ProgSelect::Karte_Quad_TC_ProgSelect() : PropertyPage(kTcProgSelectTemplate) {
    for (auto& list : lists_) list.assign(kListSize, 0);
    OnCommand(IDC_TP_READ, [this] { ReadStreamInfo(); });
    OnCommand(IDC_TP_REFRESH_CAM, [this] { RefreshCamState(); });
    for (int n = 0; n < 4; ++n) {
        On(IDC_TP_SERVICE + n, Notify::SelChange, [this, n] { OnService(n); });
        On(IDC_TP_AUDIO1 + n, Notify::SelChange, [this, n] { OnAudio(n, 1); });
        On(IDC_TP_AUDIO2 + n, Notify::SelChange, [this, n] { OnAudio(n, 2); });
        OnCommand(IDC_TP_OPTIONS + n, [this, n] { OnOptions(n); });
        OnCommand(IDC_TP_ERROR_INFO + n, [this, n] { ShowErrorInfo(n); });
    }
    for (int n = 0; n < 2; ++n) On(IDC_TP_CAM + n, Notify::SelChange, [this, n] { OnCam(n); });
}

void Karte_Quad_TC_ProgSelect::SetProgressControls(ProgressBar* progress, Control* statusLine) {
    progress_ = progress;
    statusLine_ = statusLine;
}

// Looked up from the current unit and card on every call and not cached, so a changed card type
// takes effect at the next call. Outputs() differs: it follows what Layout last found.
int Karte_Quad_TC_ProgSelect::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

bool Karte_Quad_TC_ProgSelect::TwoOutputs() const {
    const int t = Type();
    return t >= 202 && t <= 205;
}

int Karte_Quad_TC_ProgSelect::Inputs() const {
    const int t = Type();
    return t == 200 || t == 201 ? 4 : 2;
}

// The count comes out of the card's data, so it is capped at kMaxServices. Loops that run up to
// this value therefore stay inside the list buffer.
int Karte_Quad_TC_ProgSelect::ServiceCount(int k) const {
    const uint32_t n = GetU32(lists_[static_cast<size_t>(k)].data() + L::kServiceCount);
    return static_cast<int>(n < L::kMaxServices ? n : L::kMaxServices);
}

// Points into the list buffer itself, so the data changes when the list is cleared or read again.
// The index i has to be below kMaxServices.
const uint8_t* Karte_Quad_TC_ProgSelect::Service(int k, int i) const {
    return lists_[static_cast<size_t>(k)].data() + L::kServices +
           static_cast<size_t>(i) * L::kServiceSize;
}

// Looks only at inputs the card type has. On a two-input card, lists 2 and 3 have no influence on
// whether choices are stored.
bool Karte_Quad_TC_ProgSelect::ListsEmpty() const {
    for (int k = 0; k < Inputs(); ++k)
        if (ServiceCount(k) != 0) return false;
    return true;
}

ComboBox& Karte_Quad_TC_ProgSelect::Combo(int base, int n) const {
    return Ctrl<ComboBox>(base + n);
}

std::string Karte_Quad_TC_ProgSelect::OutputName(int n) const {
    static const char* const kFour[] = {"A1", "A2", "B1", "B2"};
    if (TwoOutputs()) return n == 0 ? "A" : "B";
    return kFour[n];
}

void Karte_Quad_TC_ProgSelect::SetStatusLine(const std::string& text) {
    if (statusLine_) statusLine_->SetWindowText(text);
}

void Karte_Quad_TC_ProgSelect::Step() {
    StepProgressIfBelow(progress_, 100);
}

// Each newly created dialog starts without lists, so the stored services stand alone until the
// card is read. Both request flags are dropped as well.
bool Karte_Quad_TC_ProgSelect::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (auto& list : lists_) std::fill(list.begin(), list.end(), uint8_t{0});
    listsValid_ = 0;
    hasOutputsB_ = 1;
    hardwareRefresh = 0;
    statusIndicatorReset = 0;
    for (int n = 0; n < 4; ++n) {
        m_Status[static_cast<size_t>(n)].SubclassDlgItem(IDC_TP_STATUS + n, *this);
        manual_[static_cast<size_t>(n)].SubclassDlgItem(IDC_TP_MANUAL + n, *this);
    }
    for (int n = 0; n < 2; ++n) {
        ComboBox& cam = Combo(IDC_TP_CAM, n);
        // The position of each text is the value stored in the decoder's CAM bits: 0 for none, 1
        // for slot A, 2 for slot B. Reordering them would change the meaning of stored records.
        for (const char* text : {"none", "Slot A", "Slot B"}) cam.AddString(text);
    }
    hint_.SubclassDlgItem(IDC_TP_HINT, *this);
    hint_.SetFontBold(true).SetTextColor(RGB(255, 0, 0)).SetText(kHint);
    ShowHint(false);
    // The one-second tick is what makes OnTimer notice statusIndicatorReset.
    SetTimer(kTimerId, 1000);
    return true;
}

void Karte_Quad_TC_ProgSelect::ShowHint(bool show) {
    ShowControl(*this, IDC_TP_HINT, show);
}

void Karte_Quad_TC_ProgSelect::Layout() {
    // Outputs() returns 4 or 2 depending on this flag, so it has to be set before any loop over
    // the outputs.
    hasOutputsB_ = TwoOutputs() ? 0 : 1;
    SetDlgItemText(IDC_TP_GROUP + 0, hasOutputsB_ ? "Output A1" : "Output A");
    SetDlgItemText(IDC_TP_GROUP + 1, hasOutputsB_ ? "Output A2" : "Output B");
    const bool cam = !hasOutputsB_;
    for (int n = 0; n < 2; ++n) ShowControl(*this, IDC_TP_CAM + n, cam);
    // The CAM controls exist once per slot, with slot B at the id after slot A.
    for (int s = 0; s < 2; ++s)
        for (int id : {IDC_TP_CAM_GROUP, IDC_TP_CAM_CAPTION, IDC_TP_CAM_INSTALL, IDC_TP_CAM_INIT,
                       IDC_TP_CAM_DECRYPT, IDC_TP_CAM_INSTALL_TEXT, IDC_TP_CAM_INIT_TEXT,
                       IDC_TP_CAM_DECRYPT_TEXT})
            ShowControl(*this, id + s, cam);
    ShowControl(*this, IDC_TP_REFRESH_CAM, cam);
    ShowControl(*this, IDC_TP_LEGEND, cam && listsValid_);
    // Outputs 2 and 3 exist only on the four-output types. Their error info buttons are left to
    // ShowDecoderStatus.
    for (int n = 2; n < 4; ++n)
        for (int id : {IDC_TP_GROUP, IDC_TP_SERVICE, IDC_TP_AUDIO1, IDC_TP_AUDIO2, IDC_TP_SUBTITLE,
                       IDC_TP_OPTIONS, IDC_TP_STATUS})
            ShowControl(*this, id + n, hasOutputsB_ != 0);
}

void Karte_Quad_TC_ProgSelect::ShowManualLabels() {
    CardDataArea& d = Data();
    const int decoders = TwoOutputs() ? 2 : 4;
    for (int n = 0; n < 4; ++n) {
        // The index test comes first so that a two-output card never has decoder records 2 and 3
        // read; their labels are simply hidden.
        const bool manual =
            n < decoders && (DecoderRecordOf(d, n).Flags() & QuadTcDecoderRecord::kPidMode);
        if (manual) manual_[static_cast<size_t>(n)].SetFontBold(true);
        ShowControl(*this, IDC_TP_MANUAL + n, manual);
    }
}

bool Karte_Quad_TC_ProgSelect::OnSetActive() {
    // Runs first because the loops below depend on the output count it sets.
    Layout();
    ShowManualLabels();
    CardDataArea& d = Data();
    for (int n = 0; n < Outputs(); ++n) {
        ComboBox& second = Combo(IDC_TP_AUDIO2, n);
        // A second audio can be chosen only with an audio mode above 4 and lists that were read.
        // On the first visit the combo is still empty and this step is skipped.
        if (second.GetCount() > 0)
            second.EnableWindow(OutputRecordOf(d, n).AudioMode() > 4 && listsValid_);
    }
    // Rebuilding the combos discards their selections, so the stored service has to be selected
    // again for each output afterwards.
    FillServiceCombos();
    for (int n = 0; n < Outputs(); ++n) SelectStoredService(n);
    ShowDecoderStatus();
    return PropertyPage::OnSetActive();
}

// Every output gets the same entries, namely the services of all lists in input order, because any
// output can take a service from any input. A scrambled service is marked with "#", as in "[A]#
// Name".
void Karte_Quad_TC_ProgSelect::FillServiceCombos() {
    for (int n = 0; n < 4; ++n) {
        ComboBox& combo = Combo(IDC_TP_SERVICE, n);
        combo.ResetContent();
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < ServiceCount(k); ++i) {
                const uint8_t* s = Service(k, i);
                const bool scrambled = (GetU16(s + L::kFlags) & L::kScrambled) != 0;
                const std::string text = "[" + InputLetter(k) + "]" + (scrambled ? "# " : " ") +
                                         Cp1252ToUtf8(GetText(s + L::kName, L::kNameWidth));
                const int at = combo.AddString(text);
                // Service 5 of input B (k = 1) gets 0x0105. The index AddString returned is used,
                // so data and text belong to the same entry.
                combo.SetItemData(at, static_cast<uintptr_t>(k << 8 | i));
            }
        combo.EnableWindow(true);
    }
}

// Shows what the decoder record holds without changing the record. A match needs both input and
// service id, since the same id can occur on two inputs; the name serves only for display when no
// entry matches.
void Karte_Quad_TC_ProgSelect::SelectStoredService(int n) {
    CardDataArea& d = Data();
    const QuadTcDecoderRecord dec = DecoderRecordOf(d, n);
    // The stored input counts from 1 while the lists count from 0: a stored 2 matches list k = 1
    // and is shown as "[B]".
    const int input = static_cast<int>((dec.Flags() & QuadTcDecoderRecord::kInputMask) >>
                                       QuadTcDecoderRecord::kInputShift);
    const uint16_t sid = dec.ServiceId();
    const std::string name = Cp1252ToUtf8(
        dec.Text(QuadTcDecoderRecord::kServiceName, QuadTcDecoderRecord::kServiceNameWidth));
    ComboBox& combo = Combo(IDC_TP_SERVICE, n);
    int found = -1;
    for (int e = 0; e < combo.GetCount() && found < 0; ++e) {
        const uintptr_t data = combo.GetItemData(e);
        const int k = static_cast<int>(data >> 8), i = static_cast<int>(data & 0xFF);
        // Placeholder entries and inputs the card type lacks are passed over before Service() is
        // called, so item data that is no list position is never used as one.
        if (data == kNoListEntry || k >= Inputs() || k + 1 != input) continue;
        if (GetU16(Service(k, i) + L::kServiceId) == sid) found = e;
    }
    if (found >= 0) {
        combo.SetCurSel(found);
    } else if (sid != 0 && ListsEmpty()) {
        // No lists yet (of any input the card has): the stored service stands alone.
        combo.ResetContent();
        const int at = combo.AddString("[" + InputLetter(input - 1) + "] " + name);
        combo.SetItemData(at, kNoListEntry);
        combo.SetCurSel(at);
    } else if (sid != 0 && !ListsEmpty()) {
        // The lists lack the stored service: it is shown marked and kept, not replaced by
        // another service, until the person chooses one.
        const int before = combo.GetCount();
        ComboSelectOrMark(combo, "[" + InputLetter(input - 1) + "] " + name);
        // The entry gets the placeholder data only if the call really added one. If the count did
        // not grow, an existing entry was selected and must keep its own list position.
        if (combo.GetCount() > before) combo.SetItemData(combo.GetCount() - 1, kNoListEntry);
    } else {
        // Reached when the decoder has no service id. The first service is then preselected, and
        // StoreOutput takes it over like a chosen one.
        combo.SetCurSel(combo.GetCount() > 0 ? 0 : -1);
    }
    // Has to follow the service selection, because the audio and subtitle entries are taken from
    // the service selected in the combo.
    FillAudioAndSubtitles(n);
    if (n < 2)
        Combo(IDC_TP_CAM, n)
            .SetCurSel(static_cast<int>((dec.Flags() & QuadTcDecoderRecord::kCamMask) >>
                                        QuadTcDecoderRecord::kCamShift));
}

// Offers the audios and subtitles of the service selected on the page, which may differ from the
// stored one, and then tries to reselect the stored languages. Called both after loading a record
// and after a new service was chosen.
void Karte_Quad_TC_ProgSelect::FillAudioAndSubtitles(int n) {
    CardDataArea& d = Data();
    const QuadTcDecoderRecord dec = DecoderRecordOf(d, n);
    const bool withType = TwoOutputs();
    // The lists show the record bytes in UTF-8; StoreOutput takes them back.
    auto entry = [withType](const std::string& lang, const std::string& type) {
        // Only the two-output types show the coding, as in "deu (ac3)"; the others show just
        // "deu". Stored and listed values go through the same function, so the exact text
        // comparison below can match.
        return Cp1252ToUtf8(withType && !type.empty() ? lang + " (" + type + ")" : lang);
    };
    ComboBox& service = Combo(IDC_TP_SERVICE, n);
    const int sel = service.GetCurSel();
    // No selection is treated like a placeholder: s becomes null and only stored values can be
    // shown.
    const uintptr_t data = sel >= 0 ? service.GetItemData(sel) : kNoListEntry;
    const uint8_t* s =
        data == kNoListEntry ? nullptr : Service(static_cast<int>(data >> 8), data & 0xFF);
    for (int a = 0; a < 2; ++a) {
        ComboBox& combo = Combo(a == 0 ? IDC_TP_AUDIO1 : IDC_TP_AUDIO2, n);
        combo.ResetContent();
        if (s)
            for (int i = 0; i < s[L::kAudioCount] && i < static_cast<int>(L::kMaxEntries); ++i) {
                const uint8_t* e = s + L::kAudios + static_cast<size_t>(i) * L::kAudioSize;
                combo.AddString(entry(GetText(e + L::kAudioLanguage, L::kCodeWidth),
                                      GetText(e + L::kAudioType, L::kCodeWidth)));
            }
        const std::string stored =
            entry(dec.Text(dec.AudioLanguageOffset(a), QuadTcDecoderRecord::kCodeWidth),
                  dec.Text(dec.AudioTypeOffset(a), QuadTcDecoderRecord::kCodeWidth));
        // Before any successful read the stored audio is the only thing to show. With valid lists
        // an empty combo stays empty, and StoreOutput then writes kNoAudio.
        if (combo.GetCount() == 0 && !listsValid_) combo.AddString(stored);
        const int at = combo.FindStringExact(-1, stored);
        // When the new service lacks the stored audio, its first audio is taken instead.
        combo.SetCurSel(at >= 0 ? at : (combo.GetCount() > 0 ? 0 : -1));
    }
    ComboBox& subtitles = Combo(IDC_TP_SUBTITLE, n);
    subtitles.ResetContent();
    subtitles.AddString(kNoSubtitle);
    if (s)
        for (int i = 0; i < s[L::kSubtitleCount] && i < static_cast<int>(L::kMaxEntries); ++i)
            subtitles.AddString(Cp1252ToUtf8(GetText(
                s + L::kSubtitles + static_cast<size_t>(i) * L::kSubtitleSize, L::kCodeWidth)));
    const std::string language = Cp1252ToUtf8(
        dec.Text(QuadTcDecoderRecord::kSubtitleLanguage, QuadTcDecoderRecord::kCodeWidth));
    // A count of 1 means only the "none" entry is there. The stored language is added then, so
    // that an enabled subtitle is not shown as switched off.
    if (subtitles.GetCount() == 1 && (dec.Flags() & QuadTcDecoderRecord::kSubtitleOn))
        subtitles.AddString(language);
    // An empty language is not searched for and leads to entry 0, as does a language the service
    // lacks.
    const int at = language.empty() ? -1 : subtitles.FindStringExact(-1, language);
    subtitles.SetCurSel(at >= 0 ? at : 0);
}

// With empty lists nothing is written, so visiting the page without reading the card leaves the
// decoder records as they were. The base class result is passed on but does not decide whether the
// choices are stored.
bool Karte_Quad_TC_ProgSelect::OnKillActive() {
    const bool result = PropertyPage::OnKillActive();
    if (!ListsEmpty())
        for (int n = 0; n < Outputs(); ++n) StoreOutput(n);
    return result;
}

// Copies the page's choices for one output into its decoder record. The flags are changed in a
// local copy and written back once, on each of the two paths that store something.
void Karte_Quad_TC_ProgSelect::StoreOutput(int n) {
    ComboBox& service = Combo(IDC_TP_SERVICE, n);
    const int sel = service.GetCurSel();
    // Without a selected service there is nothing to take over, and the record stays untouched,
    // CAM bits included.
    if (sel < 0) return;
    const QuadTcDecoderRecord dec = DecoderRecordOf(Data(), n);
    uint32_t flags = dec.Flags();
    // The CAM slot is chosen for whatever service the output keeps, also the marked stored
    // one the lists no longer carry.
    const int cam = n < 2 ? Combo(IDC_TP_CAM, n).GetCurSel() : 0;
    if (cam >= 0)
        flags = (flags & ~QuadTcDecoderRecord::kCamMask) |
                (static_cast<uint32_t>(cam) << QuadTcDecoderRecord::kCamShift);
    // The marked stored service: the decoder keeps the rest of what it has.
    if (service.GetItemData(sel) == kNoListEntry) {
        dec.SetFlags(flags);
        return;
    }
    const uintptr_t data = service.GetItemData(sel);
    const int k = static_cast<int>(data >> 8), i = static_cast<int>(data & 0xFF);
    const uint8_t* s = Service(k, i);
    // In PID mode the input bits keep their value and only the other fields follow the service.
    // Otherwise the input is stored counting from 1, so list k = 1 is written as 2.
    if (!(flags & QuadTcDecoderRecord::kPidMode))
        flags = (flags & ~QuadTcDecoderRecord::kInputMask) |
                (static_cast<uint32_t>(k + 1) << QuadTcDecoderRecord::kInputShift);
    // The name is copied from the list in its original bytes, not from the combo text, which
    // carries the input prefix and is in UTF-8.
    dec.SetText(QuadTcDecoderRecord::kServiceName, QuadTcDecoderRecord::kServiceNameWidth,
                GetText(s + L::kName, L::kNameWidth));
    dec.SetServiceId(GetU16(s + L::kServiceId));
    for (int a = 0; a < 2; ++a) {
        const ComboBox& combo = Combo(a == 0 ? IDC_TP_AUDIO1 : IDC_TP_AUDIO2, n);
        const size_t lang = dec.AudioLanguageOffset(a), type = dec.AudioTypeOffset(a);
        if (combo.GetCurSel() < 0) {
            // Only the language is overwritten with the marker for no audio; the type field keeps
            // its content.
            dec.SetText(lang, QuadTcDecoderRecord::kCodeWidth, QuadTcDecoderRecord::kNoAudio);
            continue;
        }
        // Converted back before cutting, so that the first three characters are also the three
        // bytes of the language code.
        const std::string text = Utf8ToCp1252(combo.GetText(combo.GetCurSel()));
        dec.SetText(lang, QuadTcDecoderRecord::kCodeWidth, text.substr(0, 3));
        // "deu (ac3)" has 9 characters and yields "ac3"; a plain "deu" has 3 and clears the type.
        // On types that show no coding, the stored type is therefore emptied.
        dec.SetText(type, QuadTcDecoderRecord::kCodeWidth,
                    text.size() > 5 ? TypeOfEntry(text) : "");
    }
    const ComboBox& subtitles = Combo(IDC_TP_SUBTITLE, n);
    const int sub = subtitles.GetCurSel();
    const size_t language = QuadTcDecoderRecord::kSubtitleLanguage;
    if (sub == 0) {
        dec.SetText(language, QuadTcDecoderRecord::kCodeWidth, "");
        flags &= ~QuadTcDecoderRecord::kSubtitleOn;
    } else if (sub < 0) {
        dec.SetText(language, QuadTcDecoderRecord::kCodeWidth, QuadTcDecoderRecord::kNoAudio);
    } else {
        dec.SetText(language, QuadTcDecoderRecord::kCodeWidth,
                    Utf8ToCp1252(subtitles.GetText(sub)));
        flags |= QuadTcDecoderRecord::kSubtitleOn;
    }
    dec.SetFlags(flags);
}

// Refills audio and subtitles for the new service and, on the two-output types, proposes a CAM
// slot. Nothing reaches the decoder record yet.
void Karte_Quad_TC_ProgSelect::OnService(int n) {
    ShowHint(true);
    FillAudioAndSubtitles(n);
    if (!TwoOutputs() || n > 1) return;
    ComboBox& service = Combo(IDC_TP_SERVICE, n);
    const int sel = service.GetCurSel();
    // A placeholder has no list position to derive the input from, so the CAM choice stays as it
    // is.
    if (sel < 0 || service.GetItemData(sel) == kNoListEntry) return;
    // A service of input A goes to slot A, of input B to slot B, unless the other output
    // already uses that slot.
    const int input = static_cast<int>(service.GetItemData(sel) >> 8);
    const int own = input == 0 ? 1 : 2;
    const int other = Combo(IDC_TP_CAM, 1 - n).GetCurSel();
    // Since the slots are 1 and 2, 3 - own is the other one. A service of input A wants slot 1; if
    // the other output already has 1, this one gets 3 - 1 = 2.
    Combo(IDC_TP_CAM, n).SetCurSel(other == own ? 3 - own : own);
}

void Karte_Quad_TC_ProgSelect::OnAudio(int n, int kind) {
    ShowHint(true);
    CheckAudioRules(n, kind);
}

// With kAllDecoders the stored records of both decoders are checked; for a single output the combo
// texts are, because a new choice has not been stored yet. The result only informs: no setting is
// changed here.
int Karte_Quad_TC_ProgSelect::CheckAudioRules(int output, int kind) {
    if (!TwoOutputs()) return 0;
    CardDataArea& d = Data();
    bool ac3 = false, broken = false;
    if (output == kAllDecoders) {
        for (int n = 0; n < 2; ++n) {
            // Outputs that are switched off do not count, whatever their decoder record holds.
            if (!(d.OutputFlags(n) & 0x01)) continue;
            const QuadTcDecoderRecord dec = DecoderRecordOf(d, n);
            if (dec.Text(dec.AudioTypeOffset(0), QuadTcDecoderRecord::kCodeWidth) == "ac3")
                ac3 = true;
            // A second audio of a known coding other than MPEG-2 (as for a chosen entry).
            const std::string second =
                dec.Text(dec.AudioTypeOffset(1), QuadTcDecoderRecord::kCodeWidth);
            if (OutputRecordOf(d, n).AudioMode() > 4 && !second.empty() && second != "mpg")
                broken = true;
        }
    } else {
        const ComboBox& combo = Combo(kind == 1 ? IDC_TP_AUDIO1 : IDC_TP_AUDIO2, output);
        const std::string text =
            combo.GetCurSel() >= 0 ? Utf8ToCp1252(combo.GetText(combo.GetCurSel())) : "";
        if (kind == 1 && text.size() >= 6 && TypeOfEntry(text) == "ac3") ac3 = true;
        // Texts of up to 5 characters carry no coding in parentheses and pass, so an audio of
        // unknown coding raises no message.
        if (kind == 2 && OutputRecordOf(d, output).AudioMode() > 4 && text.size() > 5 &&
            TypeOfEntry(text) != "mpg")
            broken = true;
    }
    if (ac3) {
        // The capability is queried before the hardware flag is tested below. If the query fails,
        // the function ends with 0 and the message about the second audio is left out too.
        if (CheckAc3Capability(this, CurrentUnit, CurrentCard, 0) != 0) return 0;
        // The sheet polls this flag, reloads its hardware page if that exists, and clears the flag
        // again.
        hardwareRefresh = 1;
        if (!(d.HardwareFlags() & kHardwareAc3))
            MessageBox(this,
                       "The Decoding of AC-3 sounds (Dolby Digital)\nis not supported by this "
                       "hardware version!",
                       "Information", MB_OK | MB_ICONINFORMATION);
    }
    if (broken)
        MessageBox(this, "Only mpg sounds (MPEG-2) are supported for the 2. Audio!", "Information",
                   MB_OK | MB_ICONINFORMATION);
    // Returns 1 for AC-3 even when the hardware supports it and no message appeared.
    return ac3 || broken ? 1 : 0;
}

// Both outputs may share a CAM slot only when their services come from the same input. A conflict
// is resolved by moving the output just changed, not the other one.
void Karte_Quad_TC_ProgSelect::OnCam(int n) {
    ComboBox& mine = Combo(IDC_TP_CAM, n);
    const int slot = mine.GetCurSel(), other = Combo(IDC_TP_CAM, 1 - n).GetCurSel();
    // Entry 0 means no CAM and can be used by both outputs at once.
    if (slot <= 0 || slot != other) return;
    // The input of an output's service: its entry's, or for the marked stored service the
    // decoder's (its text starts with the mark, not with the input).
    auto input = [this](int output) {
        ComboBox& s = Combo(IDC_TP_SERVICE, output);
        const int sel = s.GetCurSel();
        if (sel < 0) return -1;
        const uintptr_t data = s.GetItemData(sel);
        if (data == kNoListEntry)
            return static_cast<int>(((DecoderRecordOf(Data(), output).Flags() &
                                      QuadTcDecoderRecord::kInputMask) >>
                                     QuadTcDecoderRecord::kInputShift)) -
                   1;
        return static_cast<int>(data >> 8);
    };
    if (input(n) == input(1 - n)) return;
    MessageBox(this, "This CAM Congfiguration is invalid!\n\nThe settings will be fixed!",
               "Information", MB_OK | MB_ICONINFORMATION);
    // With the other output on slot 1 this one moves to 3 - 1 = 2, and the reverse.
    mine.SetCurSel(3 - other);
}

// The dialog's result is not looked at, so the hint appears after a cancel too. The manual labels
// are refreshed because they depend on the PID mode flag in the decoder records.
void Karte_Quad_TC_ProgSelect::OnOptions(int n) {
    Karte_Quad_TC_Options options(n);
    options.DoModal(this);
    ShowHint(true);
    ShowManualLabels();
}

// Runs in three stages: store the page's choices, read the lists in run(), then rebuild the
// display. Unit and slot are taken once at the start so that all requests address the same card.
void Karte_Quad_TC_ProgSelect::ReadStreamInfo() {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardDataArea& d = Data();
    // Whatever the read brings, the lists are shown again from the decoders: what is chosen
    // on the page goes into them first, as leaving the page does.
    if (!ListsEmpty())
        for (int n = 0; n < Outputs(); ++n) StoreOutput(n);
    const int inputs = Inputs();
    // done marks inputs that need no further request, be it because they are off, have no signal
    // or have delivered services.
    std::array<bool, 4> done{}, active{};
    SetStatusLine("Reading of service information...");
    // True once the lists hold what the card reported; false when the read broke off.
    auto run = [&]() -> bool {
        bool any = false;
        for (int k = 0; k < inputs; ++k) {
            active[k] = (d.InputFlags(k) & 0x01) != 0;
            any = any || active[k];
        }
        if (!any) {
            MessageBox(this, "No Input active!", "Information", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        if (progress_) progress_->SetPos(30);
        if (CheckAc3Capability(this, unit, slot, 0) != 0) return false;
        // The signal test below uses the status area, so it has to be refreshed first.
        if (ReadCardStatus(unit, this, slot, false) != 0) return false;
        CardStatusArea& status = Project().cardStatus[unit];
        const int decoders = TwoOutputs() ? 2 : 4;
        for (int k = 0; k < inputs; ++k) {
            if (!active[k] || !(status.StatusByte(slot, k) & 0x02)) continue;
            // Every decoder that takes this input loses its service.
            bool used = false;
            for (int n = 0; n < decoders; ++n)
                used = used || ((DecoderRecordOf(d, n).Flags() & QuadTcDecoderRecord::kInputMask) >>
                                QuadTcDecoderRecord::kInputShift) == static_cast<uint32_t>(k + 1);
            std::string text = "No Input signal!\n\n";
            if (used)
                text += "Attention, selected services of input " + InputLetter(k) +
                        " will be deleted!\n\n";
            text += "Continue?";
            if (MessageBox(this, text, "Input " + InputLetter(k), MB_YESNO | MB_ICONQUESTION) !=
                IDYES)
                return false;
            // An input without signal is not asked for services, and its list stays empty once the
            // lists are cleared.
            done[k] = true;
        }
        // What the card reports now replaces the lists of every input; a read that fails
        // leaves the lists read before.
        for (auto& list : lists_) std::fill(list.begin(), list.end(), uint8_t{0});
        // Taken before the device request and the baud rate change, so both count towards the 15
        // seconds.
        const uint32_t start = TheClock().TickCount();
        if (DeviceRequest(unit, Project().unitInfo[unit].cards[slot].Bytes(), this, 0xE6, slot,
                          Settings().UnitBusAddress(unit)) != 0)
            return false;
        // The faster rate applies to the exchanges that follow; the code after run() sets 19200
        // again on success and failure alike.
        if (SetBusBaudRate(this, unit, slot, 115200) != 0) return false;
        while (true) {
            for (int k = 0; k < inputs; ++k) {
                if (done[k]) continue;
                Step();
                if (!active[k]) {
                    done[k] = true;
                    continue;
                }
                // The exchange delivers the stream information through this global target, so it
                // is pointed at the list of the input being asked. It is cleared right afterwards,
                // before the result is tested, so that an early return leaves no target behind.
                XmlStreamInfoTarget = ServiceList(k);
                const int r =
                    XmlExchange(this, unit, slot, 0, 4, static_cast<unsigned char>(k + 1));
                XmlStreamInfoTarget = {};
                if (r != kXmlExchangeDone) return false;
                // A successful exchange with zero services does not finish the input; it is asked
                // again in the next round.
                done[k] = ServiceCount(k) != 0;
            }
            bool all = true;
            for (int k = 0; k < inputs; ++k) all = all && done[k];
            if (all) break;
            // The card is still collecting: every input gets the same 15 s.
            for (int w = 0; w < 3; ++w) {
                DelayMs(1000);
                Step();
            }
            // Checked only after a full round and its three-second wait. Every input is therefore
            // asked at least once, and the total time can exceed 15 seconds.
            if (TheClock().TickCount() - start >= 15000) break;
        }
        if (progress_) progress_->SetPos(0);
        // Finding no services is still a completed read: the emptied lists are kept and the page
        // falls back to the stored services.
        listsValid_ = ListsEmpty() ? 0 : 1;
        if (!listsValid_)
            MessageBox(this, "No service informationen present!", "Information",
                       MB_OK | MB_ICONEXCLAMATION);
        return true;
    };
    // A full copy, because run() clears the lists before the first exchange and can still fail on
    // a later input. listsValid_ needs no copy, since it is set only on the way to success.
    const std::array<std::vector<uint8_t>, 4> before = lists_;
    if (!run()) lists_ = before;
    XmlStreamInfoTarget = {};
    ShowControl(*this, IDC_TP_LEGEND, TwoOutputs() && listsValid_);
    // Also needed after a failed read, to show the restored lists with the choices that were
    // stored at the start.
    FillServiceCombos();
    for (int n = 0; n < Outputs(); ++n) SelectStoredService(n);
    SetBusBaudRate(this, unit, slot, 19200);
    ShowDecoderStatus();
    if (progress_) progress_->SetPos(0);
    SetStatusLine("");
}

// Reads the status area as last filled and does not contact the card. The handle test lets other
// code call it before the page has been created.
void Karte_Quad_TC_ProgSelect::ShowDecoderStatus() {
    if (!HasHandle()) return;
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    const int slot = CurrentCard;
    for (int n = 0; n < Outputs(); ++n) {
        // Without a valid mark the label keeps its previous text and only the error info button is
        // hidden.
        const bool valid = status.ValidMark(slot, n) == 1;
        const uint8_t raw = status.StatusByte(slot, n);
        ShowControl(*this, IDC_TP_ERROR_INFO + n, valid && (raw & 0x04));
        if (!valid) continue;
        std::string code, message, advice;
        // The mask removes bits 0, 1 and 3 before the text lookup: a raw value of 0x16 is looked
        // up as 0x14.
        CardStatusText(static_cast<uint8_t>(raw & ~0x0B), 0, code, message, advice);
        CLabel& label = m_Status[static_cast<size_t>(n)];
        // The code is put in front of the message only when one of the upper four bits is set.
        label.SetText(raw > 15 ? " (0x" + code + ") -> " + message : message);
        // Bit 1 alone does not make the text bold: 0x02 stays normal, 0x06 becomes bold.
        label.SetFontBold((raw & ~0x02) != 0);
    }
}

// Refreshes the status display first, then requests the error bits of this one output, which the
// exchange counts from 1. If either request fails, no error list is shown.
void Karte_Quad_TC_ProgSelect::ShowErrorInfo(int n) {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ReadCardStatus(unit, this, slot, false) != 0) return;
    ShowDecoderStatus();
    if (XmlExchange(this, unit, slot, 0, 6, static_cast<unsigned char>(n + 1)) != kXmlExchangeDone)
        return;
    static const char* const kBits[16] = {
        "- decoder init failed\n",   "- no stream\n",           "- service not present\n",
        "- service not running\n",   "- no audio data\n",       "- no video data\n",
        "- video scrambled\n",       "- audio scrambled\n",     "- no audio_b data\n",
        "- audio_b scrambled\n",     "- ttx scrambled\n",       "- no ttx data\n",
        "- demuxer failed\n",        "- video decoder error\n", "- audio decoder error\n",
        "- audio(b) decoder error\n"};
    const uint32_t bits = static_cast<uint32_t>(
        Project().cardStatus[unit].I32(CardStatusArea::DecoderStatusOffset(slot, n)));
    std::string text;
    // Each of the lower 16 bits adds its own line, so 0x0006 lists "no stream" and "service not
    // present". Higher bits are ignored.
    for (int b = 0; b < 16; ++b)
        if (bits & (1u << b)) text += kBits[b];
    // The last line break is removed only from a non-empty text, as pop_back on an empty string is
    // undefined.
    if (text.empty())
        text = "ok";
    else
        text.pop_back();
    MessageBox(this, text, "Error info - Output " + OutputName(n), MB_OK | MB_ICONINFORMATION);
}

// If either request fails, the pictures keep showing the earlier state.
void Karte_Quad_TC_ProgSelect::RefreshCamState() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (DeviceRequest(unit, Project().unitInfo[unit].cards[slot].Bytes(), this, 0xE6, slot,
                      Settings().UnitBusAddress(unit)) != 0)
        return;
    if (XmlExchange(this, unit, slot, 0, 8, 0) != kXmlExchangeDone) return;
    ShowCamState();
}

void Karte_Quad_TC_ProgSelect::ShowCamState() {
    for (int s = 0; s < 2; ++s) {
        CamStateBlock& block = CamStateBlocks[s];
        // A reference, so the error bit set below for an empty slot stays in the shared CAM state
        // and is not just a matter of display.
        uint8_t& state = block.bytes[CamStateBlock::kFlags];
        const bool installed = state & CamStateBlock::kInstalled;
        // A slot without a module decrypts nothing.
        if (!installed) state |= CamStateBlock::kServiceErrors;
        const std::string name =
            block.Text(CamStateBlock::kModuleName, CamStateBlock::kModuleNameWidth);
        SetDlgItemText(IDC_TP_CAM_CAPTION + s,
                       !installed ? "No CAM" : (name.empty() ? "Installed" : name));
        Ctrl<Picture>(IDC_TP_CAM_INSTALL + s).SetBitmap(installed ? "cam_green" : "cam_red");
        Ctrl<Picture>(IDC_TP_CAM_INIT + s)
            .SetBitmap(state & CamStateBlock::kRunning ? "cam_green" : "cam_red");
        // Unlike the two pictures before it, a set bit means red here.
        Ctrl<Picture>(IDC_TP_CAM_DECRYPT + s)
            .SetBitmap(state & CamStateBlock::kServiceErrors ? "cam_red" : "cam_green");
    }
}

// Clears the three flags along with the pictures, so the shared state does not still report a
// module while the page shows grey. Other bits in the byte are kept.
void Karte_Quad_TC_ProgSelect::ResetCamPictures() {
    for (int s = 0; s < 2; ++s) {
        uint8_t& state = CamStateBlocks[s].bytes[CamStateBlock::kFlags];
        state = static_cast<uint8_t>(state & ~(CamStateBlock::kInstalled | CamStateBlock::kRunning |
                                               CamStateBlock::kServiceErrors));
        for (int id : {IDC_TP_CAM_INSTALL, IDC_TP_CAM_INIT, IDC_TP_CAM_DECRYPT})
            Ctrl<Picture>(id + s).SetBitmap("cam_grey");
    }
}

void Karte_Quad_TC_ProgSelect::OnTimer(int id) {
    if (id != kTimerId || !statusIndicatorReset) return;
    // Cleared before the reset, so each request is served once and later ticks do nothing until
    // the flag is set again.
    statusIndicatorReset = 0;
    ResetCamPictures();
}

}  // namespace koprana

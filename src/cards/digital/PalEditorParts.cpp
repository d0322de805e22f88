/*
 * Moves the fields shared by the PAL editors between the card record and the controls, and keeps
 * the slot's status. The Show functions go from record to window and the Store functions back,
 * with texts held as Windows-1252 in the record and as UTF-8 in the lists. ReadRecordStatus has to
 * succeed before ShowStatusFields has a valid status to display. A list without a selection never
 * overwrites its record field.
 */
#include "cards/digital/PalEditorParts.h"

#include "cards/common/CardEditorServices.h"
#include "cards/digital/PalReceiver.h"
#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "toolkit/Window.h"

namespace koprana::paledit {

namespace {

constexpr int kAudioLevelTop = 23;
constexpr uint8_t kInactive = 0x10;

}  // namespace

// Compares whole texts including case, so "ARD" does not match an entry "ARD alpha".
int ExactEntry(const ComboBox& list, const std::string& text) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetText(i) == text) return i;
    return -1;
}

std::string RecordText(const CardRecord& r, size_t at) {
    return Cp1252ToUtf8(FieldText(r.Bytes() + at, kTextWidth));
}

void ShowIndicators(Window& w, uint8_t flags) {
    // Bit 0 switches between TV and Radio, so exactly one of them is checked; bit 1 is
    // independent. Flags 0x03 show Radio and Scrambled.
    w.CheckDlgButton(kTv, (flags & 0x01) ? BST_UNCHECKED : BST_CHECKED);
    w.CheckDlgButton(kRadio, (flags & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    w.CheckDlgButton(kScrambled, (flags & 0x02) ? BST_CHECKED : BST_UNCHECKED);
}

void ShowAudioLevel(Window& w, const CardRecord& r) {
    ComboBox& level = w.Ctrl<ComboBox>(kAudioLevel);
    const int stored = r.U8(kAudioLevelByte);
    // The list runs against the stored value: its last entry stands for 0. In a list of 24
    // entries, 23 selects index 0 and 20 selects index 3, the same entry that values above 23 fall
    // back to.
    level.SetCurSel(stored > kAudioLevelTop ? 3 : level.GetCount() - 1 - stored);
}

void StoreAudioLevel(Window& w, CardRecord& r) {
    const ComboBox& level = w.Ctrl<ComboBox>(kAudioLevel);
    // Inverse of ShowAudioLevel; both depend on the number of entries, so the list must be filled
    // before either runs.
    if (level.GetCurSel() >= 0)
        r.U8(kAudioLevelByte) = static_cast<uint8_t>(level.GetCount() - 1 - level.GetCurSel());
}

void ShowProgramTexts(Window& w, const CardRecord& r, bool selectAdded, bool searched) {
    const std::string name = RecordText(r, kProgramName);
    ComboBox& programs = w.Ctrl<ComboBox>(kPrograms);
    // Without a stored program name the indicators and the audio and subtitle lists stay as they
    // are.
    if (!name.empty()) {
        ShowIndicators(w, r.U8(kServiceFlags));
        if (ExactEntry(programs, name) < 0) {
            const int added = programs.AddString(name);
            if (selectAdded) programs.SetCurSel(added);
        }
        for (auto [id, at] : {std::pair{kSubtitles, kSubtitleText}, {kAudio, kAudioText}}) {
            ComboBox& list = w.Ctrl<ComboBox>(id);
            const std::string text = RecordText(r, at);
            // A list that already offers the stored text keeps its entries and its selection;
            // otherwise the stored text becomes its only entry.
            if (text.empty() || ExactEntry(list, text) >= 0) continue;
            list.ResetContent();
            list.AddString(text);
            list.SetCurSel(0);
        }
    }
    // Comes after the name may have been added above, so a stored name is found. A search result's
    // own selection is not disturbed.
    if (!searched) programs.SetCurSel(ExactEntry(programs, name));
}

void StoreProgramTexts(Window& w, CardRecord& r) {
    for (auto [id, at] :
         {std::pair{kPrograms, kProgramName}, {kSubtitles, kSubtitleText}, {kAudio, kAudioText}}) {
        const ComboBox& list = w.Ctrl<ComboBox>(id);
        // PutField cuts the text to 20 bytes and fills the rest of the field with zeros.
        if (list.GetCurSel() >= 0)
            PutField(r.Bytes() + at, kTextWidth, Utf8ToCp1252(list.GetText(list.GetCurSel())));
    }
}

void ShowStatusFields(Window& w, bool forced, bool satInputs, bool channelFilter) {
    CardStatusArea& area = Project().cardStatus[CurrentUnit];
    if (area.ValidMark(CurrentCard, 0) == 0) return;
    // Message and advice start from what is on display, because PalStatusTexts leaves them
    // unchanged for some codes. A forced status of 8 sets the code to "08" and keeps both texts.
    std::string code, message = w.GetDlgItemText(kStatusMessage);
    std::string advice = w.GetDlgItemText(kStatusAdvice);
    PalStatusTexts(area.StatusByte(CurrentCard, 0), forced, satInputs, channelFilter, code, message,
                   advice);
    w.SetDlgItemText(kStatusCode, code);
    w.SetDlgItemText(kStatusMessage, message);
    w.SetDlgItemText(kStatusAdvice, advice);
    w.Invalidate();
}

int ReadRecordStatus(Window* w) {
    CardRecord& r = Card(CurrentUnit, CurrentCard);
    const int result = DeviceRequest(CurrentUnit, r.Bytes() + CardRecord::kType, w, 0x00,
                                     CurrentCard, Settings().UnitBusAddress(CurrentUnit));
    if (result == result::kCardNotPresent) ShowCardNotAddressable(w);
    if (result != 0) return 0;
    CardStatusArea& area = Project().cardStatus[CurrentUnit];
    // The mark makes the status count as valid for ShowStatusFields. It is set only after a
    // successful request, so a failed one leaves the former status and mark in place.
    area.SetValidMark(CurrentCard, 0, 1);
    area.StatusByte(CurrentCard, 0) = r.U8(kStatus);
    return 1;
}

void GiveSearchHint(Window* w, bool& pending) {
    const uint8_t status = Project().cardStatus[CurrentUnit].StatusByte(CurrentCard, 0);
    // Bit 0x10 of the flags marks the card inactive, and such a card gets no hint.
    const bool active = !(Card(CurrentUnit, CurrentCard).U8(kFlags) & kInactive);
    if ((status & 0x04) && active && pending)
        MessageBox(w, "Please start the channel search to select a program stream!", "Information",
                   MB_OK | MB_ICONINFORMATION);
    pending = false;
}

}  // namespace koprana::paledit

/*
 * Edits the output options a card record keeps in two blocks per channel, for the single cards 105
 * to 108 as well as for types with channels A and B and for the FM layout. OnInitDialog puts
 * defaults into a record without valid options, ShowOptions unpacks the blocks into the controls,
 * and StoreOptions packs them again and returns 0 when a test line is refused. There is no working
 * copy: StoreOptions writes straight into the record of CurrentUnit and CurrentCard. OK closes
 * after a successful store, Cancel can take back untouched defaults, and the copy command passes
 * the stored bytes to cards of the same type.
 */
#include "cards/digital/Karte_DVBT_PAL_Optionen.h"

#include <cstdio>
#include <cstring>

#include "cards/common/CardTexts.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/PalOptionsTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The line shown for a test line whose code is 0.
constexpr int kDefaultCcir17 = 17, kDefaultCcir18 = 18, kDefaultSinXX = 330, kDefaultRamp = 332,
              kDefaultCcir331 = 331;
constexpr uint8_t kDefaultBlock1[12] = {0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA};
// Byte 3 is the line code of the CCIR 331 test line: 0xCB is 256 + 0x4B = 331.
constexpr uint8_t kDefaultBlock2[12] = {0, 0, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0};

// The entry number is stored as it is in byte 6 of block 2, so the order must not change.
const char* const kWss[] = {"Auto Mode", "Decoder Format", "4:3 Format", "16:9 Format", "off"};
// The entry number is the code in bits 6 to 4 of block 2's first byte. Types 105 to 108 are
// offered the first three, so these have to stay at the front.
const char* const kPictures[] = {"No",
                                 "Black picture",
                                 "Colour bar 75%",
                                 "Colour bar 100%",
                                 "White picture (229)",
                                 "White picture (235)",
                                 "White picture (255)"};
constexpr int kSinglePictures = 3;
// The mask has five bits, the upper ones of block 2's byte 7, which allows entries 0 to 31. "High
// 5" is stored as 5 << 3 = 0x28.
constexpr int kBottomMasks = 32;  // "off", "High 1" .. "High 31"

const char* const kTestLineCaption = "Information (Test lines)";

// These types show a second audio PID, kept in bytes 10 and 11 of block 2.
bool DualAudioType(int type) {
    return type == 211 || type == 216 || (type >= 224 && type <= 231);
}

bool ChannelCaptionType(int type) {
    return (type >= 209 && type <= 216) || type == 218 || type == 219 ||
           (type >= 224 && type <= 231);
}

// The decimal number a text starts with, as a 16-bit value; false when it has none.
bool ReadLineNumber(const std::string& text, int& line) {
    // Text after the number is ignored, so "331 x" reads as 331. Without a number, line keeps the
    // caller's value.
    short value = 0;
    if (std::sscanf(text.c_str(), "%hd", &value) != 1) return false;
    line = value;
    return true;
}

void SetBits(uint8_t& byte, uint8_t mask, bool on) {
    byte = static_cast<uint8_t>(on ? byte | mask : byte & ~mask);
}

}  // namespace

Karte_DVBT_PAL_Optionen::Karte_DVBT_PAL_Optionen() : Dialog(kPalOptionsTemplate) {
    Accelerators() = PalOptionsAccelerators();
    // Each box opens or closes the edit field paired with it; nothing is stored until the options
    // are.
    for (auto [check, edit] : {std::pair{IDC_PO_CCIR17, IDC_PO_CCIR17_LINE},
                               {IDC_PO_CCIR18, IDC_PO_CCIR18_LINE},
                               {IDC_PO_CCIR331, IDC_PO_CCIR331_LINE},
                               {IDC_PO_RAMP, IDC_PO_RAMP_LINE},
                               {IDC_PO_SINXX, IDC_PO_SINXX_LINE},
                               {IDC_PO_CNI_FIXED, IDC_PO_CNI}})
        OnCommand(check, [this, check, edit] { EnableEdit(check, edit); });
    // The manual box is stored at once, and Cancel does not take it back. ShowOptions then
    // rewrites the fields from the record, so a PID typed as "12" appears as "0012".
    OnCommand(IDC_PO_MANUAL, [this] {
        if (StoreOptions()) {
            ShowOptions();
            return;
        }
        // A refused test line keeps every field as typed; only the box's own fields follow it.
        EnableManualPids(Checked(IDC_PO_MANUAL));
    });
    OnCommand(ID_COPY_OPTIONS, [this] { CopyToSameTypeCards(); });
}

int Karte_DVBT_PAL_Optionen::LineOfCode(uint8_t code, int defaultLine) {
    if (code == 0) return defaultLine;
    if (code & 0x80) return 256 + (code & 0x7F);
    return code;
}

bool Karte_DVBT_PAL_Optionen::CodeOfLine(int line, uint8_t& code) {
    // Codes 0x80..0xC8 would show lines 256..328, which no code of a line below 329 gives back.
    if (line >= 0 && line < 0x80) {
        code = static_cast<uint8_t>(line);
        return true;
    }
    if (line >= 329 && line <= 256 + 0x7F) {
        code = static_cast<uint8_t>((line & 0x7F) | 0x80);
        return true;
    }
    return false;
}

bool Karte_DVBT_PAL_Optionen::PermittedLine(int line) {
    for (int p : {17, 18, 22, 329, 330, 331, 335})
        if (line == p) return true;
    return false;
}

// The record is looked up anew at each call, so CurrentUnit and CurrentCard must stay the same
// while the dialog is open.
CardRecord& Karte_DVBT_PAL_Optionen::Rec() const {
    return Card(CurrentUnit, CurrentCard);
}

int Karte_DVBT_PAL_Optionen::Type() const {
    return Rec().Type();
}

bool Karte_DVBT_PAL_Optionen::SingleType() const {
    return Type() >= 105 && Type() <= 108;
}

bool Karte_DVBT_PAL_Optionen::FmLayout() const {
    return Type() == 218 || Type() == 219;
}

// The flag is read from the first channel's block 1, whichever channel is shown, so it decides for
// both channels.
bool Karte_DVBT_PAL_Optionen::Block2Shown() const {
    return (Rec().U8(kBlock1) & kBlock2Present) != 0;
}

// A channel number other than 0 means the second channel, whose block follows one block width
// later.
uint8_t* Karte_DVBT_PAL_Optionen::Block1() const {
    return Rec().Bytes() + kBlock1 + kBlockWidth * static_cast<size_t>(m_Channel != 0);
}

uint8_t* Karte_DVBT_PAL_Optionen::Block2() const {
    return Rec().Bytes() + kBlock2 + kBlockWidth * static_cast<size_t>(m_Channel != 0);
}

void Karte_DVBT_PAL_Optionen::Enable(int id, bool on) {
    GetDlgItem(id)->EnableWindow(on);
}

void Karte_DVBT_PAL_Optionen::Check(int id, bool on) {
    CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Karte_DVBT_PAL_Optionen::Checked(int id) const {
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

void Karte_DVBT_PAL_Optionen::EnableEdit(int checkId, int editId) {
    Enable(editId, Checked(checkId));
}

// The defaults go into the record before anything is displayed, and the lists are filled before
// ShowOptions selects entries in them.
bool Karte_DVBT_PAL_Optionen::OnInitDialog() {
    Dialog::OnInitDialog();
    CardRecord& r = Rec();
    defaults_.Forget();
    if (r.U8(kValid) == 0) {
        // The bytes are noted before and after the defaults are written, so that OnCancel can
        // restore the old ones if the defaults are still untouched.
        defaults_.Before(r.Bytes() + kCopyFirst, kCopyWidth);
        std::memcpy(r.Bytes() + kBlock1, kDefaultBlock1, kBlockWidth);
        std::memcpy(r.Bytes() + kBlock1 + kBlockWidth, kDefaultBlock1, kBlockWidth);
        // The second channel's default differs in this byte alone: 0x01 where the first channel
        // has 0x41.
        r.U8(kBlock1 + kBlockWidth) = 0x01;
        std::memcpy(r.Bytes() + kBlock2, kDefaultBlock2, kBlockWidth);
        std::memcpy(r.Bytes() + kBlock2 + kBlockWidth, kDefaultBlock2, kBlockWidth);
        r.U8(kValid) = 1;
        defaults_.After(r.Bytes() + kCopyFirst, kCopyWidth);
    }
    // FM cards use the same blocks but have no picture, so the TV controls are hidden. The VPS box
    // and its bit 0x01 serve as RDS.
    if (FmLayout()) {
        SetDlgItemText(IDC_PO_SERVICES_GROUP, "Data services");
        SetDlgItemText(IDC_PO_VPS, "RDS");
        for (int id : {IDC_PO_CNI_FIXED,      IDC_PO_CNI,
                       IDC_PO_CNI_HINT,       IDC_PO_TELETEXT,
                       IDC_PO_NO_OSD,         IDC_PO_NO_RADIO_OSD,
                       IDC_PO_WSS_LABEL,      IDC_PO_WSS,
                       IDC_PO_BOTTOM_MASK,    IDC_PO_MASK_LABEL,
                       IDC_PO_PAN_SCAN,       IDC_PO_TEST_LINES_GROUP,
                       IDC_PO_CCIR17,         IDC_PO_CCIR17_LINE,
                       IDC_PO_CCIR18,         IDC_PO_CCIR18_LINE,
                       IDC_PO_CCIR331,        IDC_PO_CCIR331_LINE,
                       IDC_PO_RAMP,           IDC_PO_RAMP_LINE,
                       IDC_PO_SINXX,          IDC_PO_SINXX_LINE,
                       IDC_PO_PICTURE_GROUP,  IDC_PO_TEST_PICTURE,
                       IDC_PO_VIDEO_PID,      IDC_PO_VIDEO_LABEL,
                       IDC_PO_VIDEO_HINT,     IDC_PO_TELETEXT_PID,
                       IDC_PO_TELETEXT_LABEL, IDC_PO_TELETEXT_HINT})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    if (DualAudioType(Type())) {
        SetDlgItemText(IDC_PO_AUDIO_LABEL, "1. Audio PID:");
        for (int id : {IDC_PO_AUDIO2_LABEL, IDC_PO_AUDIO2_HINT, IDC_PO_AUDIO2_PID})
            GetDlgItem(id)->ShowWindow(SW_SHOW);
    }
    if (ChannelCaptionType(Type()))
        SetWindowText(m_Channel == 0 ? "Options (Channel A)" : "Options (Channel B)");
    // Starting texts. ShowOptions replaces them with the record's lines, except for fields it
    // skips in the FM layout or without block 2.
    SetDlgItemText(IDC_PO_CCIR17_LINE, "17");
    SetDlgItemText(IDC_PO_CCIR18_LINE, "18");
    for (int id : {IDC_PO_CCIR331_LINE, IDC_PO_RAMP_LINE, IDC_PO_SINXX_LINE})
        SetDlgItemText(id, "331");
    auto& wss = Ctrl<ComboBox>(IDC_PO_WSS);
    for (const char* w : kWss) wss.AddString(w);
    auto& pictures = Ctrl<ComboBox>(IDC_PO_TEST_PICTURE);
    const int pictureCount =
        SingleType() ? kSinglePictures : static_cast<int>(std::size(kPictures));
    for (int i = 0; i < pictureCount; ++i) pictures.AddString(kPictures[i]);
    // Types 105 to 108 get no entries here. StoreOptions then finds no selection and keeps the
    // mask bits of the record.
    if (!SingleType()) {
        auto& masks = Ctrl<ComboBox>(IDC_PO_BOTTOM_MASK);
        masks.AddString("off");
        for (int i = 1; i < kBottomMasks; ++i) masks.AddString("High " + std::to_string(i));
        masks.SetCurSel(0);
    }
    pictures.SetCurSel(0);
    ShowOptions();
    return true;
}

void Karte_DVBT_PAL_Optionen::ShowLine(int editId, uint8_t code, int defaultLine) {
    SetDlgItemText(editId, std::to_string(LineOfCode(code, defaultLine)));
}

void Karte_DVBT_PAL_Optionen::ShowPid(int editId, const uint8_t* at) {
    // PIDs are stored with the high byte first: 0x01, 0x2C shows as "012C".
    SetDlgItemText(editId, FormatHex4(static_cast<uint16_t>(at[0] << 8 | at[1])));
}

// The PID fields are open while the manual selection is on. In the FM layout the video and
// teletext fields are hidden and are left out here.
void Karte_DVBT_PAL_Optionen::EnableManualPids(bool active) {
    if (!FmLayout())
        for (int id : {IDC_PO_VIDEO_PID, IDC_PO_TELETEXT_PID}) Enable(id, active);
    for (int id : {IDC_PO_AUDIO_PID, IDC_PO_AUDIO2_PID, IDC_PO_PCR_PID}) Enable(id, active);
}

// Shows both blocks of the current channel. Each box is set before EnableEdit runs, because that
// call reads the box to decide on the field.
void Karte_DVBT_PAL_Optionen::ShowOptions() {
    const uint8_t* b1 = Block1();
    const bool active = (b1[0] & 0x04) != 0;
    Enable(IDC_PO_VPS);
    Check(IDC_PO_VPS, b1[0] & 0x01);
    Check(IDC_PO_MANUAL, active);
    if (FmLayout()) {
        // StoreOptions reads these two hidden fields whatever the layout, so an FM card is stored
        // with 0 for the video and teletext PIDs.
        SetDlgItemText(IDC_PO_VIDEO_PID, "0000");
        SetDlgItemText(IDC_PO_TELETEXT_PID, "0000");
    } else {
        for (int id : {IDC_PO_TELETEXT, IDC_PO_NO_OSD, IDC_PO_CCIR17, IDC_PO_CCIR18, IDC_PO_SINXX})
            Enable(id);
        // Bit 0x02 is the opposite of the box: it is set when teletext is not ticked. StoreOptions
        // turns it round again.
        Check(IDC_PO_TELETEXT, !(b1[0] & 0x02));
        Check(IDC_PO_NO_OSD, b1[0] & 0x80);
        Check(IDC_PO_CCIR17, b1[0] & 0x08);
        Check(IDC_PO_CCIR18, b1[0] & 0x10);
        Check(IDC_PO_SINXX, b1[0] & 0x20);
        EnableEdit(IDC_PO_CCIR17, IDC_PO_CCIR17_LINE);
        EnableEdit(IDC_PO_CCIR18, IDC_PO_CCIR18_LINE);
        EnableEdit(IDC_PO_SINXX, IDC_PO_SINXX_LINE);
        ShowPid(IDC_PO_VIDEO_PID, b1 + 1);
        ShowPid(IDC_PO_AUDIO_PID, b1 + 3);
        ShowPid(IDC_PO_PCR_PID, b1 + 5);
        ShowPid(IDC_PO_TELETEXT_PID, b1 + 7);
        ShowLine(IDC_PO_CCIR17_LINE, b1[9], kDefaultCcir17);
        ShowLine(IDC_PO_CCIR18_LINE, b1[10], kDefaultCcir18);
        ShowLine(IDC_PO_SINXX_LINE, b1[11], kDefaultSinXX);
    }
    if (FmLayout()) {
        ShowPid(IDC_PO_AUDIO_PID, b1 + 3);
        ShowPid(IDC_PO_PCR_PID, b1 + 5);
    }
    Enable(IDC_PO_WRITE);
    Enable(IDC_PO_MANUAL);
    EnableManualPids(active);
    // Without block 2 its controls keep the state they have, and StoreOptions skips the block by
    // the same test.
    if (Block2Shown()) {
        const uint8_t* b2 = Block2();
        Enable(IDC_PO_CNI_FIXED);
        Check(IDC_PO_CNI_FIXED, b2[0] & 0x80);
        EnableEdit(IDC_PO_CNI_FIXED, IDC_PO_CNI);
        Enable(IDC_PO_RAMP);
        Check(IDC_PO_RAMP, b2[0] & 0x01);
        EnableEdit(IDC_PO_RAMP, IDC_PO_RAMP_LINE);
        Enable(IDC_PO_NO_RADIO_OSD);
        Check(IDC_PO_NO_RADIO_OSD, b2[0] & 0x08);
        Enable(IDC_PO_CCIR331);
        Check(IDC_PO_CCIR331, b2[0] & 0x04);
        EnableEdit(IDC_PO_CCIR331, IDC_PO_CCIR331_LINE);
        Enable(IDC_PO_TEST_PICTURE);
        // 0x25 gives (0x25 >> 4) & 7 = 2, the third picture; the remaining bits belong to the
        // boxes.
        Ctrl<ComboBox>(IDC_PO_TEST_PICTURE).SetCurSel((b2[0] >> 4) & 7);
        ShowLine(IDC_PO_RAMP_LINE, b2[1], kDefaultRamp);
        ShowLine(IDC_PO_CCIR331_LINE, b2[3], kDefaultCcir331);
        char cni[8];
        // At least three lower-case hexadecimal digits: bytes 0x0D, 0xC1 show as "dc1", 0x00, 0x0D
        // as "00d".
        std::snprintf(cni, sizeof cni, "%.3x", static_cast<unsigned>(b2[4] << 8 | b2[5]));
        SetDlgItemText(IDC_PO_CNI, cni);
        Enable(IDC_PO_WSS);
        Ctrl<ComboBox>(IDC_PO_WSS).SetCurSel(b2[6]);
        Enable(IDC_PO_BOTTOM_MASK);
        // Byte 7 is shared: 0x29 gives mask entry 5, "High 5", and its bit 0 ticks pan and scan.
        Ctrl<ComboBox>(IDC_PO_BOTTOM_MASK).SetCurSel(b2[7] >> 3);
        Enable(IDC_PO_PAN_SCAN);
        Check(IDC_PO_PAN_SCAN, b2[7] & 0x01);
        ShowPid(IDC_PO_AUDIO2_PID, b2 + 10);
    }
    Invalidate();
}

void Karte_DVBT_PAL_Optionen::StorePid(int editId, uint8_t* at) {
    // A field without a hexadecimal digit keeps what it showed.
    auto value = static_cast<uint16_t>(at[0] << 8 | at[1]);
    ParseHexShort(GetDlgItemText(editId), value);
    // A PID has 13 bits, so the top three are cut off: "FFFF" is stored as 0x1F, 0xFF.
    at[0] = static_cast<uint8_t>((value >> 8) & 0x1F);
    at[1] = static_cast<uint8_t>(value);
}

void Karte_DVBT_PAL_Optionen::StoreLine(int editId, uint8_t& code, int defaultLine) {
    // The line the code shows keeps the code (0 stays the default line), and a text that is
    // no line a code can hold keeps it too.
    int line = 0;
    if (!ReadLineNumber(GetDlgItemText(editId), line) || line == LineOfCode(code, defaultLine))
        return;
    // The result can be ignored because a refused line leaves code as it was: 200 keeps the old
    // code, 329 stores 0xC9.
    CodeOfLine(line, code);
}

// Used for ticked test lines only. An accepted line is added to noted, which StoreOptions searches
// for duplicates at the end.
bool Karte_DVBT_PAL_Optionen::CheckTestLine(int editId, std::vector<int>& noted) {
    int line = -1;
    if (!ReadLineNumber(GetDlgItemText(editId), line) || !PermittedLine(line)) {
        koprana::MessageBox(this,
                            "The test lines could only be inserted in the\nfollowing lines: 17, "
                            "18, 22, 329, 330, 331, 335!\n\nPlease check your inputs!",
                            kTestLineCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    noted.push_back(line);
    return true;
}

// Writes the controls into the blocks as it goes and returns 1, or 0 after a refusal. A refusal
// does not undo what was already written, so the caller must keep the dialog open or accept a
// partly stored block.
int Karte_DVBT_PAL_Optionen::StoreOptions() {
    uint8_t* b1 = Block1();
    const bool fm = FmLayout();
    // The FM layout neither shows nor asks for teletext, messages and test lines: keep them.
    const uint8_t kept = fm ? 0xFA : kBlock2Present;
    // 0xFA clears 0x01 and 0x04, the two bits set again just below. In the other layout only the
    // block 2 flag is carried over, and the boxes supply the rest.
    b1[0] &= kept;
    SetBits(b1[0], 0x01, Checked(IDC_PO_VPS));
    SetBits(b1[0], 0x04, Checked(IDC_PO_MANUAL));
    std::vector<int> noted;
    if (!fm) {
        SetBits(b1[0], 0x02, !Checked(IDC_PO_TELETEXT));
        SetBits(b1[0], 0x08, Checked(IDC_PO_CCIR17));
        SetBits(b1[0], 0x10, Checked(IDC_PO_CCIR18));
        SetBits(b1[0], 0x20, Checked(IDC_PO_SINXX));
        SetBits(b1[0], 0x80, Checked(IDC_PO_NO_OSD));
        // The ticked lines are checked before the PIDs and line codes are stored, so a refusal
        // here has changed the first byte alone.
        for (auto [check, edit] : {std::pair{IDC_PO_CCIR17, IDC_PO_CCIR17_LINE},
                                   {IDC_PO_CCIR18, IDC_PO_CCIR18_LINE},
                                   {IDC_PO_SINXX, IDC_PO_SINXX_LINE}})
            if (Checked(check) && !CheckTestLine(edit, noted)) return 0;
    }
    StorePid(IDC_PO_VIDEO_PID, b1 + 1);
    StorePid(IDC_PO_AUDIO_PID, b1 + 3);
    StorePid(IDC_PO_PCR_PID, b1 + 5);
    StorePid(IDC_PO_TELETEXT_PID, b1 + 7);
    if (!fm) {
        StoreLine(IDC_PO_CCIR17_LINE, b1[9], kDefaultCcir17);
        StoreLine(IDC_PO_CCIR18_LINE, b1[10], kDefaultCcir18);
        StoreLine(IDC_PO_SINXX_LINE, b1[11], kDefaultSinXX);
    }
    if (Block2Shown()) {
        uint8_t* b2 = Block2();
        // A list without a selection keeps the bits it stands for.
        const int picture = Ctrl<ComboBox>(IDC_PO_TEST_PICTURE).GetCurSel();
        // Entry 2 gives 0x20, to which the boxes below add their bits.
        uint8_t byte0 = static_cast<uint8_t>(picture >= 0 ? (picture & 7) << 4 : b2[0] & 0x70);
        SetBits(byte0, 0x08, Checked(IDC_PO_NO_RADIO_OSD));
        SetBits(byte0, 0x04, Checked(IDC_PO_CCIR331));
        SetBits(byte0, 0x01, Checked(IDC_PO_RAMP));
        SetBits(byte0, 0x80, Checked(IDC_PO_CNI_FIXED));
        b2[0] = byte0;
        // The FM layout hides these test lines (the card has none): what another card type
        // or an older file left there is kept unasked, or nothing would mend a refusal.
        for (auto [check, edit] :
             {std::pair{IDC_PO_CCIR331, IDC_PO_CCIR331_LINE}, {IDC_PO_RAMP, IDC_PO_RAMP_LINE}})
            if (!fm && Checked(check) && !CheckTestLine(edit, noted)) return 0;
        // In the FM layout the hidden fields still hold what ShowOptions put there, so StoreLine
        // finds the line unchanged and keeps the code.
        StoreLine(IDC_PO_RAMP_LINE, b2[1], kDefaultRamp);
        StoreLine(IDC_PO_CCIR331_LINE, b2[3], kDefaultCcir331);
        auto cni = static_cast<uint16_t>(b2[4] << 8 | b2[5]);
        // A text without a hexadecimal digit leaves the old value. Unlike a PID, all 16 bits are
        // kept.
        ParseHexShort(GetDlgItemText(IDC_PO_CNI), cni);
        b2[4] = static_cast<uint8_t>(cni >> 8);
        b2[5] = static_cast<uint8_t>(cni);
        if (const int wss = Ctrl<ComboBox>(IDC_PO_WSS).GetCurSel(); wss >= 0)
            b2[6] = static_cast<uint8_t>(wss);
        const int mask = Ctrl<ComboBox>(IDC_PO_BOTTOM_MASK).GetCurSel();
        // The low three bits stay, as bit 0 is pan and scan: 0x01 with entry 5 becomes 0x29.
        if (mask >= 0) b2[7] = static_cast<uint8_t>((b2[7] & 0x07) | mask << 3);
        SetBits(b2[7], 0x01, Checked(IDC_PO_PAN_SCAN));
        StorePid(IDC_PO_AUDIO2_PID, b2 + 10);
        // This only informs the user; the mask is already stored and the method goes on.
        if (mask > 0)
            koprana::MessageBox(this,
                                "Achtung, bei einer aktivierten Laufbandüberblendung\nwerden keine "
                                "Untertitel dargestellt!",
                                "Information", MB_OK | MB_ICONINFORMATION);
    }
    // Compares each pair of ticked lines across both blocks, so 17 for CCIR 17 and 17 for the ramp
    // are refused. By now the values are in the record, and the 0 keeps the dialog open for a
    // correction. In the FM layout noted is empty.
    for (size_t i = 0; i < noted.size(); ++i)
        for (size_t j = i + 1; j < noted.size(); ++j)
            if (noted[i] == noted[j]) {
                koprana::MessageBox(this,
                                    "Attention, only one test line for each data line is "
                                    "valid!\n\nPlease check your inputs!",
                                    kTestLineCaption, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
    return 1;
}

void Karte_DVBT_PAL_Optionen::OnOK() {
    if (StoreOptions()) EndDialog(IDOK);
}

// When the blocks are still the defaults OnInitDialog wrote, the former bytes return and the mark
// goes back to 0, so the next opening fills in defaults again.
void Karte_DVBT_PAL_Optionen::OnCancel() {
    // What was stored at once (the manual selection, blocks stored before a refusal) stays.
    if (defaults_.PutBackIfUntouched(Rec().Bytes() + kCopyFirst)) Rec().U8(kValid) = 0;
    Dialog::OnCancel();
}

void Karte_DVBT_PAL_Optionen::CopyToSameTypeCards() {
    if (koprana::MessageBox(this,
                            "Copy the options of this plug-in card in all\nplug-in cards of the "
                            "same type",
                            "Copy options", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Stores first, so that the other cards get what the dialog shows; a refused test line ends
    // the copy before a card is changed.
    if (!StoreOptions()) return;
    const CardRecord& source = Rec();
    int copied = 0;
    const int units = Settings().UnitCount();
    for (int unit = 0; unit < units && unit < kUnitCount; ++unit) {
        const int slots = CardSlotsOfUnitKind(Unit(unit).UnitType());
        for (int slot = 0; slot < slots; ++slot) {
            // The card being edited is the source: it is not counted, and memcpy must not get the
            // same range twice.
            if (unit == CurrentUnit && slot == CurrentCard) continue;
            CardRecord& target = Card(unit, slot);
            if (target.Type() != source.Type()) continue;
            // The range is the one OnInitDialog notes around its defaults, so both channels'
            // blocks are copied, whichever channel is shown.
            std::memcpy(target.Bytes() + kCopyFirst, source.Bytes() + kCopyFirst, kCopyWidth);
            // The copied blocks are the target's options now: its dialog must not default
            // them, nor its Program card read the card's own blocks over them.
            target.U8(kValid) = 1;
            ++copied;
        }
    }
    // The blocks shown went to other cards: they were used, even where they are defaults.
    if (copied > 0) defaults_.Forget();
    if (copied == 0)
        koprana::MessageBox(this, "No plug-in cards of the same type found!", "Information",
                            MB_OK | MB_ICONINFORMATION);
    else
        koprana::MessageBox(this,
                            "Options in " + std::to_string(copied) + " plug-in card[s] copied!",
                            "Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana

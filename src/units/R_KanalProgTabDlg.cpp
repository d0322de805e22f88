/*
 * Draws the list of active outputs as text lines, in a channel view and a frequency view that a
 * double click swaps. Each repaint rebuilds and sorts the rows and starts at the scroll position
 * that view keeps for itself. OnInitDialog connects the painting and restores view, position and
 * place from the project settings; OnTimer writes them back and, once ChannelOverviewDirty is set,
 * searches the FM rows for spacing conflicts. Closing is left to the owner, which is told by
 * message.
 */
#include "units/R_KanalProgTabDlg.h"

#include <algorithm>
#include <string>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"
#include "resources/ChannelOverviewTemplate.h"
#include "toolkit/Canvas.h"
#include "toolkit/SmallControls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(20, 130, 20);
constexpr int kHeaderY = 1, kSeparatorY = 16, kSeparatorEnd = 250, kTopY = 5;

// Built at the first call and shared by the painting code from then on.
const Font& ListFont() {
    static const Font font{"Arial", 10};
    return font;
}

int LineY(int n) {
    return kTopY + n * R_KanalProgTabDlg::kLineStep;
}

}  // namespace

R_KanalProgTabDlg::R_KanalProgTabDlg(Window* owner)
    : Dialog(kChannelOverviewTemplate), owner_(owner) {
    // The notification itself brings no values, so the handlers fetch the last scroll code, thumb
    // position or wheel delta from the area.
    On(IDC_CO_LIST, Notify::Scroll,
       [this] { OnVScroll(Area().LastScrollCode(), Area().LastThumbPos()); });
    On(IDC_CO_LIST, Notify::MouseWheel, [this] { OnMouseWheel(Area().LastWheelDelta()); });
    On(IDC_CO_LIST, Notify::DblClick, [this] { OnLButtonDblClk(); });
}

OwnerDrawArea& R_KanalProgTabDlg::Area() const {
    return Ctrl<OwnerDrawArea>(IDC_CO_LIST);
}

// Keeps at most the first 260 bytes of the path.
void R_KanalProgTabDlg::SetDirectory(const std::string& path) {
    directory_ = path.substr(0, 260);
}

void R_KanalProgTabDlg::Refresh() {
    Area().Invalidate();
}

bool R_KanalProgTabDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The area calls back into this object, so the rows and positions read while painting are the
    // dialog's own.
    Area().paint = [this](Canvas& canvas) { PaintChannelOverview(canvas); };
    PlaceWindow();
    // One byte carries the placement mark, the view and the position: 0xC5 means stored, frequency
    // view, position 5.
    const uint8_t stored = Settings().U8(ProjectSettings::kOverviewPlacement);
    frequencyView_ = (stored & kFrequencyViewStored) ? 1 : 0;
    UpdateTitle();
    // The position of the shown view is the one that was saved, so both views start from it; that
    // is also why the bar can be set from channelPosition_ in either view.
    channelPosition_ = frequencyPosition_ = stored & kPositionMask;
    Area().SetScrollRange(0, kScrollMax);
    Area().SetScrollPos(channelPosition_);
    redCarry_ = 0;
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void R_KanalProgTabDlg::PlaceWindow() {
    const ProjectSettings& s = Settings();
    const UiHost::ScreenSize screens = Host().Screen();
    const unsigned left = s.U16(ProjectSettings::kOverviewRect);
    const unsigned top = s.U16(ProjectSettings::kOverviewRect + 2);
    const unsigned width = s.U16(ProjectSettings::kOverviewRect + 4);
    const unsigned height = s.U16(ProjectSettings::kOverviewRect + 6);
    // The stored place is read back unsigned, so a window that stood left of the primary
    // screen comes back far to the right of all screens. Besides the left edge, a top below
    // the screens and an empty size would leave the window out of reach too.
    const unsigned span =
        static_cast<unsigned>(std::max(1, screens.monitors) * std::max(0, screens.width));
    const bool stored = (s.U8(ProjectSettings::kOverviewPlacement) & kPlacementStored) != 0;
    // A left edge of -20 reads back as 65516, beyond a span of 2 * 1920 = 3840 on two screens, and
    // so leads to the default place.
    if (stored && left <= span && top < static_cast<unsigned>(std::max(0, screens.height)) &&
        width > 0 && height > 0) {
        MoveWindow(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                   static_cast<int>(height));
    } else {
        MoveWindow(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight);
    }
}

// Does not close the window itself: the owner does that on the message. Without an owner the call
// has no effect.
void R_KanalProgTabDlg::OnCancel() {
    if (!owner_) return;
    UpdateData(true);
    owner_->PostMessage(WM_CHANNEL_OVERVIEW_CLOSED, 1, 0);
}

// The window has no default button: Enter closes it as Escape does, through the owner, which
// keeps count of the window being shown.
void R_KanalProgTabDlg::OnOK() {
    OnCancel();
}

void R_KanalProgTabDlg::UpdateTitle() {
    SetWindowText(frequencyView_ ? "Frequency Overview" : "Channel Overview");
}

void R_KanalProgTabDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    ProjectSettings& s = Settings();
    // The placement travels with the project but is no change of it: the project is not
    // marked modified.
    const int position = frequencyView_ ? frequencyPosition_ : channelPosition_;
    s.U8(ProjectSettings::kOverviewPlacement) =
        static_cast<uint8_t>(kPlacementStored | (frequencyView_ ? kFrequencyViewStored : 0) |
                             (position & kPositionMask));
    const Rect r = GetWindowRect();
    const int place[4] = {r.x, r.y, r.width, r.height};
    // The order x, y, width, height is the one PlaceWindow reads back.
    for (size_t i = 0; i < 4; ++i)
        s.SetU16(ProjectSettings::kOverviewRect + 2 * i, static_cast<uint16_t>(place[i]));

    if (!ChannelOverviewDirty) return;
    Refresh();
    // Cleared before the message boxes below, so that a tick arriving while one is open stops at
    // the check above and doesn't open another.
    ChannelOverviewDirty = 0;
    // Refresh merely invalidates the area, so the rows are built and sorted here for the conflict
    // search instead of waiting for the next paint.
    rows_.BuildFrequencyRows();
    rows_.SortFrequencyRows();
    // One row can't conflict with anything, and a negative result means that no conflict was
    // found.
    if (rows_.frequencyCount <= 1 || rows_.FindFmConflict(frequencyPosition_) < 0) return;
    // The view switches to the frequencies even when the person has turned the warning off; the
    // setting silences just the boxes.
    frequencyView_ = 1;
    UpdateTitle();
    Refresh();
    if (FmSpacingWarningOn != 1) return;
    MessageBox(this, "The FM channel spacing is invalid!", ApplicationTitle,
               MB_OK | MB_ICONEXCLAMATION);
    if (MessageBox(this, "Indicate further FM channel spacing errors?", ApplicationTitle,
                   MB_YESNO | MB_ICONQUESTION) == IDNO)
        FmSpacingWarningOn = 0;
}

// Works on the position of the shown view; the other view keeps its own.
void R_KanalProgTabDlg::ShowPosition(int position) {
    (frequencyView_ ? frequencyPosition_ : channelPosition_) = position;
    Area().SetScrollPos(position);
    Refresh();
}

void R_KanalProgTabDlg::OnVScroll(int code, int thumbPos) {
    // The counts are those of the last build, normally the last paint of that view.
    const int count = frequencyView_ ? rows_.frequencyCount : rows_.channelCount;
    int position = ShownPosition();
    switch (code) {
        case SB_LINEUP:
            if (position - 1 >= 0) --position;
            break;
        case SB_LINEDOWN:
            // With no rows count - 1 is -1, so the position stays at 0.
            if (position + 1 <= count - 1) ++position;
            break;
        case SB_PAGEUP: position = std::max(position - 10, 0); break;
        // From row 95 of 100 this stops at 99. With no rows the inner minimum is -1 and the outer
        // maximum brings it back to 0.
        case SB_PAGEDOWN: position = std::max(std::min(position + 10, count - 1), 0); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: position = thumbPos; break;
        // Other codes, such as the end of a scroll, neither move the position nor repaint.
        default: return;
    }
    ShowPosition(position);
}

void R_KanalProgTabDlg::OnMouseWheel(int delta) {
    // One wheel notch is 120: a delta of 240 scrolls two lines up, -120 one line down, and
    // anything under a full notch nothing.
    const int steps = delta / 120;
    for (int i = 0; i < std::abs(steps); ++i) OnVScroll(steps > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

void R_KanalProgTabDlg::OnLButtonDblClk() {
    frequencyView_ = frequencyView_ ? 0 : 1;
    UpdateTitle();
    Refresh();
}

void R_KanalProgTabDlg::PaintChannelOverview(Canvas& canvas) {
    if (frequencyView_)
        PaintFrequencyView(canvas);
    else
        PaintChannelView(canvas);
}

void R_KanalProgTabDlg::PaintFrequencyView(Canvas& canvas) {
    canvas.TextOut(0, kHeaderY, ">> Double click for channel overview <<", kBlack, ListFont());
    canvas.Line(0, kSeparatorY, kSeparatorEnd, kSeparatorY);
    rows_.BuildFrequencyRows();
    rows_.SortFrequencyRows();
    // Each frequency row adds two texts, the frequency and the name.
    canvas.Reserve(canvas.Ops().size() + 2 * static_cast<size_t>(rows_.frequencyCount));
    int n = 1;
    for (int i = std::max(frequencyPosition_, 0); i < rows_.frequencyCount; ++i, ++n) {
        const ChannelOverviewRows::FrequencyRow& row = rows_.frequencies[i];
        COLORREF colour = (row.flags & ChannelOverviewRows::kDigital) ? kNavy : kBlack;
        if (row.flags & ChannelOverviewRows::kFm) {
            // FmConflict reports the lower program of a pair. It turns red and sets redCarry_, so
            // that the next FM row, the upper program, turns red as well. If the first of three FM
            // rows conflicts with the second, the colours are red, red, green. Rows that aren't FM
            // leave the carry alone.
            if (rows_.FmConflict(i)) {
                colour = kRed;
                redCarry_ = 1;
            } else if (rows_.FmTooClose(i)) {
                colour = kGreen;
                redCarry_ = 0;
            } else if (redCarry_) {
                // The higher program of a conflicting pair.
                colour = kRed;
                redCarry_ = 0;
            } else {
                colour = kGreen;
            }
        }
        canvas.TextOut(5, LineY(n), row.text + " MHz", colour, ListFont());
        canvas.TextOut(70, LineY(n), row.name, colour, ListFont());
    }
}

// Unlike the frequency view, a row here may fill several lines, so n counts lines drawn while i
// counts rows.
void R_KanalProgTabDlg::PaintChannelView(Canvas& canvas) {
    canvas.TextOut(0, kHeaderY, ">> Double click for frequency overview <<", kBlack, ListFont());
    canvas.Line(0, kSeparatorY, kSeparatorEnd, kSeparatorY);
    rows_.BuildChannelRows();
    rows_.SortChannelRows();
    int n = 1;
    for (int i = std::max(channelPosition_, 0); i < rows_.channelCount; ++i) {
        const ChannelOverviewRows::ChannelRow& row = rows_.channels[i];
        const COLORREF colour = (row.flags & ChannelOverviewRows::kChannelDigital) ? kNavy : kBlack;
        canvas.TextOut(5, LineY(n), row.label == "free" ? "---" : row.label, colour, ListFont());
        canvas.TextOut(45, LineY(n), row.programName, colour, ListFont());
        // The number is formatted with a point and shown with a comma, as in "(474,0 MHz)".
        std::string mhz = "(" + FormatFixed(row.frequency, 1) + " MHz)";
        std::replace(mhz.begin(), mhz.end(), '.', ',');
        canvas.TextOut(150, LineY(n), mhz, colour, ListFont());
        // A row takes one line, one more for a program stream and up to nine for its content, so
        // at most eleven.
        ++n;
        if (row.flags & ChannelOverviewRows::kProgramStream) {
            canvas.TextOut(5, LineY(n), "Program stream:", kBlue, ListFont());
            canvas.TextOut(90, LineY(n), row.streamName.empty() ? "unknown" : row.streamName, kBlue,
                           ListFont());
            ++n;
        }
        if (row.flags & ChannelOverviewRows::kContent) {
            const CardRecord& card = Card(row.unit, row.slot);
            const CardDataArea& area = CardData(row.unit, row.slot);
            bool first = true;
            for (int k = 0; k < 9; ++k) {
                std::string name;
                // Outputs C and D take their names from lists 2 and 3 of the data area; channels A
                // and B have theirs in the card record. D is tested before C.
                if (row.flags & ChannelOverviewRows::kOutputD)
                    name = area.ProgramName(3, k);
                else if (row.flags & ChannelOverviewRows::kOutputC)
                    name = area.ProgramName(2, k);
                else
                    name =
                        card.ProgramName((row.flags & ChannelOverviewRows::kChannelB) ? 1 : 0, k);
                // Empty names take up no line, and the heading appears beside the first name
                // found, so content without names draws nothing.
                if (name.empty()) continue;
                if (first) canvas.TextOut(5, LineY(n), "Content:", kBlue, ListFont());
                first = false;
                canvas.TextOut(45, LineY(n), Cp1252ToUtf8(name), kBlue, ListFont());
                ++n;
            }
        }
    }
}

}  // namespace koprana

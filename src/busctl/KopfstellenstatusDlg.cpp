/*
 * Polls the base units or splitters over the bus and colours one row for each. A poll walks the
 * rows in order, asking for status and then temperature; status replies go into the project tables
 * first, and a row's state is worked out from those. Polls start from the timer or the refresh
 * button, and m_Polling keeps a second one from starting while a request or prompt runs its own
 * message loop. The timer is stopped around each poll and detail window and set again afterwards.
 */
#include "busctl/KopfstellenstatusDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "busctl/HeadEndStatus.h"
#include "busctl/KopfstellenstatusdetailDlg.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "resources/HeadEndStatusTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Answers of the status and temperature requests are as long as the device makes them; the
// buffer has the room of any answer and is prefilled so that a byte not sent reads as "no
// value".
constexpr size_t kReplyBuffer = 150;
// In the 0xF2 and 0xF4 replies this value means "not sent", so a temperature of 255 counts as
// missing.
constexpr uint8_t kNoValue = 0xFF;
constexpr int kStatusTableKind = 2, kStatusTableItem = 2;

bool Bit(unsigned value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

// A status byte of a card that is no longer asked for (taken out, beyond the unit's slots, or
// a channel the card now lacks) would keep the unit in error with no card to show it.
void ForgetStatus(CardStatusArea& st, int slot, int channel) {
    st.SetValidMark(slot, channel, 0);
    // Clearing the mark would not be enough, as UnitErrorValue ORs this byte in without looking at
    // the mark.
    st.StatusByte(slot, channel) = 0;
}

}  // namespace

KopfstellenstatusDlg::KopfstellenstatusDlg(Window* parent)
    : Dialog(kHeadEndStatusTemplate), m_pParent(parent) {}

bool KopfstellenstatusDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The control ids of each column run on from row 0, so id + i must stay within the template's
    // consecutive ids. The fields are attached before SetMode below, which already colours them.
    for (int i = 0; i < kRows; ++i) {
        StatusField(i).SubclassDlgItem(IDC_HS_ROW_STATUS + i, *this);
        TemperatureField(i).SubclassDlgItem(IDC_HS_ROW_TEMPERATURE + i, *this);
        OnCommand(IDC_HS_ROW_DETAILS + i, [this, i] { ShowDetails(i); });
    }
    OnCommand(IDC_HS_CLOSE, [this] { OnClose(); });
    OnCommand(IDC_HS_MODE_UNITS, [this] { SetMode(kBaseUnits); });
    OnCommand(IDC_HS_MODE_SPLITTERS, [this] { SetMode(kSplitters); });
    Ctrl<ProgressBar>(IDC_HS_PROGRESS).SetRange(0, 100);
    SetMode(kBaseUnits);
    // The timer runs from the start even with the check box off; ticking the box then takes effect
    // at the next tick.
    SetTimer(kTimerId, kPeriodMs);
    return true;
}

void KopfstellenstatusDlg::SetMode(int mode) {
    // A value other than kSplitters falls back to base units, so m_Mode holds one of the two.
    m_Mode = mode == kSplitters ? kSplitters : kBaseUnits;
    CheckRadioButton(IDC_HS_MODE_UNITS, IDC_HS_MODE_SPLITTERS,
                     m_Mode == kBaseUnits ? IDC_HS_MODE_UNITS : IDC_HS_MODE_SPLITTERS);
    const char* temperature = m_Mode == kBaseUnits ? "Temperature (R-6 / M24 / N8)" : "Temperature";
    SetDlgItemText(IDC_HS_GROUP, m_Mode == kBaseUnits ? "Grundeinheiten" : "SAT-ZF-Vorverteiler");
    SetDlgItemText(IDC_HS_TEMPERATURE_CAPTION_LEFT, temperature);
    SetDlgItemText(IDC_HS_TEMPERATURE_CAPTION_RIGHT, temperature);
    // Both modes share the same rows, so the old mode's results must go before the new captions
    // stand beside them.
    ResetDisplay();
}

void KopfstellenstatusDlg::ResetDisplay() {
    for (int i = 0; i < kRows; ++i) {
        ShowPlainField(StatusField(i), "", statuscolour::kNeutral);
        ShowPlainField(TemperatureField(i), "", statuscolour::kNeutral);
        // Details stay disabled until a poll finds a fault in the row. The status tables
        // themselves are not touched.
        GetDlgItem(IDC_HS_ROW_DETAILS + i)->EnableWindow(false);
    }
    Invalidate();
}

void KopfstellenstatusDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    // Stopped first so that a long poll cannot pile up ticks. The period thus counts from the end
    // of a poll: one that takes 8 seconds is followed by the next after 10 more.
    KillTimer(kTimerId);
    // Ticks with the box off, or from a prompt's message loop while a poll runs, only keep
    // the timer going.
    if (m_Polling || !IsDlgButtonChecked(IDC_HS_PERIODIC)) {
        SetTimer(kTimerId, kPeriodMs);
        return;
    }
    m_Polling = true;
    const int done = PollAllUnits();
    m_Polling = false;
    // A poll that stopped early leaves the periodic refresh off.
    if (done == 1) SetTimer(kTimerId, kPeriodMs);
}

void KopfstellenstatusDlg::OnCancel() {
    // Escape can arrive through a prompt's message loop in the middle of a poll; it is dropped
    // then.
    if (!m_Polling) RefreshNow();
}

void KopfstellenstatusDlg::RefreshNow() {
    // Remembered so that a manual refresh does not revive a timer that an aborted periodic poll
    // left off.
    const bool timerRan = MessageLoop::Instance().HasTimer(this, kTimerId);
    KillTimer(kTimerId);
    m_Polling = true;
    PollAllUnits();
    m_Polling = false;
    // The window may have been closed during the poll, and a timer needs its handle.
    if (timerRan && HasHandle()) SetTimer(kTimerId, kPeriodMs);
}

void KopfstellenstatusDlg::OnClose() {
    KillTimer(kTimerId);
    // Ends with IDOK because the Cancel id belongs to the refresh button.
    EndDialog(IDOK);
}

void KopfstellenstatusDlg::ShowDetails(int row) {
    // No poll may rewrite the tables while the detail window shows them. The detail windows count
    // from 1, hence row + 1.
    KillTimer(kTimerId);
    if (m_Mode == kBaseUnits) {
        KopfstellenstatusdetailDlg detail(this);
        detail.m_Unit = row + 1;
        detail.DoModal();
    } else {
        KopfstellenstatusdetailN455Dlg detail(this);
        detail.m_Splitter = row + 1;
        detail.DoModal();
    }
    // Set whether or not it ran before. The first tick comes after one second, and OnTimer then
    // goes back to the ten-second period.
    SetTimer(kTimerId, kAfterDetailMs);
}

int KopfstellenstatusDlg::RowCount() const {
    const int count = m_Mode == kBaseUnits ? Settings().UnitCount() : Settings().SplitterCount();
    // The window has kRows fields, so a larger count in the settings must not reach the row
    // arrays.
    return std::clamp(count, 0, kRows);
}

void KopfstellenstatusDlg::StepProgress() {
    Ctrl<ProgressBar>(IDC_HS_PROGRESS).StepIt();
    UpdateWindow();
}

void KopfstellenstatusDlg::EndProgress() {
    Ctrl<ProgressBar>(IDC_HS_PROGRESS).SetPos(0);
    SetDlgItemText(IDC_HS_STATUS_TEXT, "");
}

int KopfstellenstatusDlg::PollAllUnits() {
    // The rows, the step and the last row are those of the mode shown.
    const int count = RowCount();
    // With no rows to poll this counts as stopped, and OnTimer does not set the timer again.
    if (count == 0) return 0;
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_HS_PROGRESS);
    progress.SetPos(0);
    // Each row takes two steps, one for status and one for temperature. The division rounds down:
    // 3 rows give steps of 16 and end at 96, 20 rows give steps of 2 and end at 80. EndProgress
    // then empties the bar.
    progress.SetStep(100 / (2 * count));
    for (int i = 0; i < kRows; ++i) {
        // Rows past the count return 1 at once without a step, so the loop can run over all the
        // fields. A failed row gets no temperature request and keeps what it showed.
        if (PollUnitStatus(i) != 0) {
            PollUnitTemperature(i);
            continue;
        }
        // After the last row there is nothing to continue with, so a failure there ends the poll
        // without a question.
        if (i + 1 >= count) {
            EndProgress();
            return 0;
        }
        const std::string text =
            "Reading error of the " + std::to_string(i + 1) + ". Unit!\n\nDo continue?";
        if (MessageBox(this, text, "Communication error!", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            EndProgress();
            return 0;
        }
    }
    Invalidate();
    EndProgress();
    return 1;
}

void KopfstellenstatusDlg::ShowUnitState(int row, uint8_t error) {
    if (error != 0)
        ShowErrorField(StatusField(row), "Error!");
    else
        ShowPlainField(StatusField(row), "OK!", statuscolour::kGood);
    // The button follows the error value, so a row that has recovered loses its details.
    GetDlgItem(IDC_HS_ROW_DETAILS + row)->EnableWindow(error != 0);
}

void KopfstellenstatusDlg::ShowExternalUnit(int row) {
    GetDlgItem(IDC_HS_ROW_DETAILS + row)->EnableWindow(false);
    ShowPlainField(StatusField(row), "n/a", statuscolour::kNeutral);
}

int KopfstellenstatusDlg::PollUnitStatus(int row) {
    if (row >= RowCount()) return 1;
    StepProgress();
    if (m_Mode == kSplitters) return PollSplitter(row);
    SetDlgItemText(IDC_HS_STATUS_TEXT,
                   "Reading the status of the " + std::to_string(row + 1) + ". Base unit...");
    UpdateWindow();
    return PollBaseUnit(row);
}

int KopfstellenstatusDlg::PollSplitter(int row) {
    SplitterRecord& splitter = Project().splitters[row];
    // A splitter that cannot be addressed counts as handled and leaves its row as it was, so the
    // user is not asked about it.
    if (!splitter.Addressable()) return 1;
    const uint8_t address = splitter.U8(SplitterRecord::kBusAddress);
    uint8_t reply[kReplyBuffer] = {};
    if (DeviceRequest(row, reply, this, 0xF0, 0, address) != result::kOk) return 0;
    // Stored before the temperature is read: PollUnitTemperature takes the number of sensors from
    // bit 2, and the detail window picks its fields by these flags.
    splitter.U8(SplitterRecord::kFlags) = reply[0];
    std::memset(reply, kNoValue, sizeof reply);
    if (DeviceRequest(row, reply, this, 0xF2, 0, address) != result::kOk) return 0;
    uint8_t& status = SplitterStatus[static_cast<size_t>(row)];
    // Without a value the byte of the previous poll stands and is shown again.
    if (reply[0] != kNoValue) status = reply[0];
    ShowUnitState(row, status);
    return 1;
}

int KopfstellenstatusDlg::PollSlotsOneByOne(int unit, int slots) {
    const uint8_t address = Settings().UnitBusAddress(unit);
    CardStatusArea& st = Project().cardStatus[unit];
    auto forget = [&st](int slot, int channel) { ForgetStatus(st, slot, channel); };
    int answered = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slots past the unit's range are treated as empty, so bytes left there from a larger unit
        // are cleared.
        const int type = slot < slots ? Card(unit, slot).Type() : 0;
        if (type == 0) {
            forget(slot, 0);
            forget(slot, 1);
        }
        if (type == 0 || type == 0x01 || type == 0x67) continue;
        // The installed card's record, read aside: its flags say which status bits count.
        CardRecord installed{};
        // The reply is written into the record from kType on, so that the offsets read below fit.
        // A card that fails this or the next request is skipped and keeps its earlier bytes.
        if (DeviceRequest(unit, installed.Bytes() + CardRecord::kType, this, 0xA0, slot, address) !=
            result::kOk)
            continue;
        uint8_t status[kReplyBuffer] = {};
        if (DeviceRequest(unit, status, this, 0xE8, slot, address) != result::kOk) continue;
        ++answered;
        st.SetValidMark(slot, 0, 1);
        // With bit 4 of byte 29 set only the upper half counts: a status of 0x93 is stored as
        // 0x90.
        st.StatusByte(slot, 0) = Bit(installed.U8(29), 4) ? status[0] & 0xF0 : status[0];
        // The type the device reported decides here, not the one in the project, since the answer
        // came from the installed card.
        if (HasSecondChannel(installed.U8(CardRecord::kType))) {
            st.SetValidMark(slot, 1, 1);
            // A card with 0x75 in byte 33 keeps its whole second byte even when the flag is set.
            const bool highOnly = Bit(installed.U8(835), 4) && installed.U8(33) != 0x75;
            st.StatusByte(slot, 1) = highOnly ? status[1] & 0xF0 : status[1];
        } else {
            // Otherwise an old second byte would go on counting in UnitErrorValue.
            forget(slot, 1);
        }
    }
    return answered;
}

int KopfstellenstatusDlg::PollBaseUnit(int row) {
    BaseUnitRecord& unit = Unit(row);
    const uint8_t kind = unit.UnitType();
    const uint8_t address = Settings().UnitBusAddress(row);
    CardStatusArea& st = Project().cardStatus[row];
    if (kind == unitkind::kExternal) {
        ShowExternalUnit(row);
        return 1;
    }
    // These kinds report all their slots in one reply; the others are asked slot by slot further
    // down.
    if (kind == unitkind::kM24 || kind == unitkind::kR6 || kind == unitkind::kN8) {
        uint8_t reply[kReplyBuffer] = {};
        if (kind == unitkind::kM24) {
            if (DeviceRequest(row, reply, this, 0xF0, 0, address) != result::kOk) return 0;
            // Second power supply, SAT input switch not installed, and bit 0.
            uint8_t& flags = unit.SwitchByte();
            // Bits 2 to 6 keep their project values, and bit 1 is the reply's bit 5 inverted. With
            // flags 0x04, a reply of 0xA0 gives 0x84 and a reply of 0x10 gives 0x07. The detail
            // window reads bit 7 to decide on the second supply.
            flags =
                static_cast<uint8_t>((flags & 0x7C) | (reply[0] & 0x80) |
                                     (Bit(reply[0], 5) ? 0 : 0x02) | (Bit(reply[0], 4) ? 1 : 0));
        }
        // The buffer still holds the previous reply, whose bytes would otherwise pass for status
        // values.
        std::memset(reply, kNoValue, sizeof reply);
        // The reply has two bytes for each slot, so the second channel of slot 3 is reply[7];
        // reply[16] is the unit's own status.
        if (DeviceRequest(row, reply, this, 0xF2, 0, address) != result::kOk) return 0;
        // An emptied slot answers without a value, which would keep the bytes of the card
        // taken out of it.
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (int k = 0; k < 2; ++k)
                if (Card(row, slot).Type() == 0)
                    ForgetStatus(st, slot, k);
                else if (reply[2 * slot + k] != kNoValue)
                    st.StatusByte(slot, k) = reply[2 * slot + k];
        // The status blocks refresh the transport-stream cards' marks and runs; a card that
        // does not answer keeps what it reported before.
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (HasStatusBlock(Card(row, slot).Type()))
                TransferConfigTable(row, this, slot, 0, kStatusTableKind, kStatusTableItem, 0, 0,
                                    {}, 0);
        // Cleared because UnitErrorValue counts bits 0 and 1 for this kind too, and an old byte
        // would show as a fault.
        if (kind == unitkind::kR6)
            st.UnitStatus() = 0;
        else if (reply[16] != kNoValue)
            st.UnitStatus() = reply[16];
    } else if (PollSlotsOneByOne(row, kind == unitkind::kR1Twin ? 2 : 5) == 0) {
        // When no card answered, the row keeps its look and still counts as handled, so no reading
        // error is raised.
        return 1;
    }
    // Comes last, as the value needs the slot bytes, the status blocks and the unit status of this
    // same poll.
    ShowUnitState(row, UnitErrorValue(row));
    return 1;
}

int KopfstellenstatusDlg::PollUnitTemperature(int row) {
    if (row >= RowCount()) return 1;
    StepProgress();
    uint8_t address = 0;
    // Base units are read as having two sensors, in reply bytes 0 and 2; a splitter's flags say
    // whether byte 2 counts.
    bool twoSensors = true;
    if (m_Mode == kBaseUnits) {
        const uint8_t kind = Unit(row).UnitType();
        if (kind == unitkind::kR3 || kind == unitkind::kR1Twin || kind == unitkind::kExternal)
            return 1;
        address = Settings().UnitBusAddress(row);
    } else {
        const SplitterRecord& splitter = Project().splitters[row];
        if (!splitter.Addressable()) return 1;
        address = splitter.U8(SplitterRecord::kBusAddress);
        twoSensors = Bit(splitter.U8(SplitterRecord::kFlags), 2);
    }
    uint8_t reply[kReplyBuffer];
    std::memset(reply, kNoValue, sizeof reply);
    CLabel& field = TemperatureField(row);
    // Stays at -1 when the request fails or no value was sent; a real reading comes from an
    // unsigned byte and cannot be negative.
    int celsius = -1;
    if (DeviceRequest(row, reply, this, 0xF4, 0, address) == result::kOk) {
        if (reply[0] != kNoValue) celsius = reply[0];
        // The warmer sensor decides. Readings of 41 and 52 show 52 on yellow-green; if only byte 2
        // holds a value, that one is shown.
        if (twoSensors && reply[2] != kNoValue) celsius = std::max(celsius, int{reply[2]});
    }
    // Without a reading there is nothing to colour by.
    if (celsius < 0)
        ShowPlainField(field, "??", statuscolour::kNeutral);
    else
        ShowTemperatureField(field, celsius);
    return 1;
}

}  // namespace koprana

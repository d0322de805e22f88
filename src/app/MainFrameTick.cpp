// The main frame's one-second tick and what it draws in the client area.
#include <cstring>

#include "app/MainFrame.h"
#include "busctl/BusControllerSeam.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "comm/CardParameters.h"
#include "comm/DeviceRequest.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "toolkit/Canvas.h"
#include "toolkit/UiHost.h"

namespace koprana {

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The reply line the trace holds when a device did not answer.
const char* const kNoAnswerLine = "<- No answer from device!";

COLORREF ReplyColor(const std::string& line) {
    return line == kNoAnswerLine ? kRed : kGreen;
}

}  // namespace

void CMainFrame::OnTimer(int id) {
    if (id != kTimerId) return;
    // A tick's device exchange may show a prompt whose loop delivers the next tick: that one
    // is skipped rather than run inside the first.
    if (tickRunning_) return;
    tickRunning_ = true;
    Tick();
    tickRunning_ = false;
}

void CMainFrame::Tick() {
    if (!usbUsable_) {
        if (CloseProject()) DestroyWindow();
        return;
    }
    if (transmitFileMark_) {
        transmitFileMark_ = 0;
        OnImportProjectFromBc();
    }
    TickReadChosenProject();
    PollUsbDevice();
    TickUsbPane();
    TickReplacementMarks();
    TickDeviceParameters();
    if (!HasHandle()) return;
    if (!TickBusControllerLink()) return;
    TickCloseLink();
    if (TraceMode || BcLinkOpen) {
        TraceRedrawMark = 0;
        Invalidate();
    }
    TickOnlinePane();
}

void CMainFrame::TickReadChosenProject() {
    if (!projectOverview_->Exists()) return;
    std::optional<std::string> chosen = projectOverview_->TakeChosenProject();
    if (!chosen) return;
    // The project open now is closed (and saved when wanted) first; Cancel keeps it.
    if (!CloseProject()) return;
    OpenAfterClose(*chosen);
}

void CMainFrame::TickUsbPane() {
    if (UsbDevicePresent == lastUsbState_ || InterfaceName[0] != 'U') return;
    lastUsbState_ = UsbDevicePresent;
    interfacePaneText_ = "   Interface: USB";
    if (UsbDevicePresent) interfacePaneText_ += " (active)";
    // A project controlled over the LAN keeps saying so: its requests do not take the box.
    if (!LanControlled()) SetPane(kInterfacePane, interfacePaneText_);
}

void CMainFrame::TickReplacementMarks() {
    if (!ReplacementMode || ReplacementMarksApplied || CardEditorOpen) return;
    ReadReplaceStatus();
    RebuildUnitWindow();
}

void CMainFrame::TickDeviceParameters() {
    if (!deviceParamsIncomplete_) return;
    if (++deviceParamsTicks_ < 2) return;
    deviceParamsIncomplete_ = 0;
    deviceParamsTicks_ = 0;
    if (MessageBox(this,
                   "In this project file, yet all device parameters of the\nheadend are not "
                   "stored. (incl.  RF-level and frequency offset)\n\nTherefor the device "
                   "parameter of all base units has\nto be read!\n\nThat can take several "
                   "minutes!\n\nDo synchronisation now?",
                   "Important information!", MB_YESNO) != IDYES)
        return;
    // The question may come inside an open card editor, which finds its card through both
    // marks; showing the unit again leaves CurrentCard on the last row's slot.
    const int remembered = CurrentUnit;
    const int rememberedCard = CurrentCard;
    for (int unit = 0; unit < Settings().UnitCount() && unit < kUnitCount; ++unit) {
        // An external unit has no device on the bus to read (another device could answer at
        // its address).
        if (Unit(unit).External()) continue;
        baseUnitWindow_->Destroy();
        baseUnitWindow_->SelectBaseUnit(unit);
        baseUnitWindow_->Create();
        UpdateWindow();
        baseUnitWindow_->ReadBaseUnit();
        ProjectModified = 1;
    }
    DisplayBaseUnit(remembered);
    CurrentCard = rememberedCard;
    if (MessageBox(this, "Transmit the updated project file to TQ-7?", "TQ-7 Synchronication!",
                   MB_YESNO) == IDYES)
        OnTransmitProjectToBc();
}

bool CMainFrame::SaveAndTransmitToBc() {
    // An untitled project goes through Save as; a failed write has said so and stops here.
    if (!SaveOrSaveAs()) return false;
    const BcAddressWatch address;
    if (BusController().ExportProjectToBc(nullptr) == 0) {
        MessageBox(this, "The project on the TQ 7 was updated successfully !", "Information!",
                   MB_OK);
        ProjectModified = address.Changed() ? 1 : 0;
    } else {
        MessageBox(this, "The project was not transferred to the TQ7!", "Error!", MB_OK);
    }
    return true;
}

// Returns false when the tick ends here.
bool CMainFrame::TickBusControllerLink() {
    BusControllerServices& bc = BusController();
    if (!bc.LinkOpen()) {
        // A link that dropped (the bus controller restarted, a cable, a request that broke)
        // ends its login as a close does: its replacement marks would otherwise stay, and be
        // saved, and the online pane and the link's lines in the frame would go on showing it.
        const bool loginMarks = (ReplacementMode || ReplacementMarksApplied) && !replacementTest_;
        if ((BcLinkOpen || loginMarks) && EndLinkSession()) RebuildUnitWindow();
        BcLinkOpen = 0;
        timeSharedRfText_.clear();
        replacementText_.clear();
        return true;
    }
    // Nothing is asked over a link the bus controller closed: TickCloseLink ends it.
    if (bc.LinkCloseRequested()) return true;
    BcLinkOpen = 1;
    replacementTest_ = false;  // the login's marks from now on
    timeSharedRfText_ = bc.TimeSharedRfText();
    replacementText_ = bc.ReplacementText();
    const uint32_t now = TheClock().TickCount();
    if (now - LastRequestTick > kLinkIdleCloseMs) linkCloseMark_ = 1;
    if (DeviceDataWritten && now - LastRequestTick > kTransmitQuestionMs) {
        DeviceDataWritten = 0;
        if (MessageBox(this, "Save current data and transmit project on TQ 7?",
                       "Programming of TQ 7!", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            if (!SaveAndTransmitToBc()) return false;
            LastRequestTick = TheClock().TickCount();
        }
    }
    return true;
}

void CMainFrame::TickCloseLink() {
    BusControllerServices& bc = BusController();
    if (!(linkCloseMark_ || bc.LinkCloseRequested()) || !bc.LinkOpen()) return;
    if (EndLinkSession()) RebuildUnitWindow();
}

void CMainFrame::RebuildUnitWindow() {
    if (!baseUnitWindow_->Exists()) return;
    baseUnitWindow_->SelectBaseUnit(CurrentUnit);
    baseUnitWindow_->Create();
}

bool CMainFrame::EndLinkSession() {
    ReplacementMode = 0;
    replacementTest_ = false;
    const bool marksUndone = ReplacementMarksApplied != 0;
    if (marksUndone) UndoReplacementMarks();
    OnlinePaneRefresh = 1;
    if (BusController().LinkOpen()) BusController().CloseLink();
    BcLinkOpen = 0;
    linkCloseMark_ = 0;
    timeSharedRfText_.clear();
    replacementText_.clear();
    Invalidate();
    return marksUndone;
}

void CMainFrame::TickOnlinePane() {
    if (!OnlinePaneRefresh) return;
    if (ModemOnline) {
        SetPane(kInterfacePane, std::string(kInterfacePrefix) + ModemPortName);
        SetPane(kOnlinePane, "      Modem: *ONLINE*");
    } else if (BusController().LinkOpen()) {
        SetPane(kOnlinePane, " Online (" + BusController().LoginIpAddress() + ")");
    } else {
        SetPane(kOnlinePane, "             OFFLINE");
        ShowInterfacePane();
    }
    OnlinePaneRefresh = 0;
}

void CMainFrame::OnPaint(Canvas& canvas) {
    if (BcLinkOpen) {
        if (!timeSharedRfText_.empty()) canvas.TextOut(10, 45, timeSharedRfText_, kBlack);
        if (!replacementText_.empty()) canvas.TextOut(10, 65, replacementText_, kBlack);
    }
    if (!TraceMode) return;
    canvas.TextOut(10, 75,
                   DebugInfoMode ? "Debug-Info Lesen ON / Ausschalten mit F6"
                                 : "Trace ON / Ausschalten mit F6",
                   kBlack);
    const size_t sent = SentTraceLines.size(), replies = ReplyTraceLines.size();
    if (sent == 0 || replies == 0) return;
    canvas.TextOut(10, 40, SentTraceLines[sent - 1], kBlue);
    canvas.TextOut(10, 55, ReplyTraceLines[replies - 1], ReplyColor(ReplyTraceLines[replies - 1]));
    int y = 100;
    for (size_t n = 1; n < sent && n < replies; ++n, y += 40) {
        const std::string prefix = "-" + std::to_string(n) + ". ";
        const std::string& reply = ReplyTraceLines[replies - 1 - n];
        canvas.TextOut(10, y, prefix + SentTraceLines[sent - 1 - n], kBlue);
        canvas.TextOut(10, y + 15, prefix + reply, ReplyColor(reply));
    }
}

}  // namespace koprana

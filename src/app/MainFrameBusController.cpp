// The main frame's bus-controller commands: transmit, import, login, logout, the head-end
// status monitor and the NIT settings, which program the bus controller.
#include <array>

#include "app/MainFrame.h"
#include "busctl/BcProjectCommands.h"
#include "busctl/BusControllerSeam.h"
#include "busctl/KopfstellenstatusDlg.h"
#include "busctl/ModemConfigDlg.h"
#include "project/BytesWatch.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "satdb/NetzwerkDLG.h"
#include "ui/FrameMessages.h"

namespace koprana {

namespace {

// The frame as the bus-controller commands see it.
class FramePort : public BcFramePort {
public:
    // `saved`, when given, watches what a command changes: a save made here is its new start.
    explicit FramePort(CMainFrame& frame, BytesWatch* saved = nullptr)
        : frame_(frame), saved_(saved) {}
    Window* Owner() override { return &frame_; }
    int SaveProject() override {
        const int result = frame_.SaveOrSaveAs();
        if (result == 1 && saved_ != nullptr) saved_->Take();
        return result;
    }
    int StartNewProject() override { return frame_.NewProject(0, 0); }
    int OpenProject(const std::string& path) override { return frame_.ReadProjectFile(path); }
    int ExportProject() override { return BusController().ExportProjectToBc(nullptr); }
    int ImportProject() override { return BusController().ImportProjectFromBc(); }
    int Login() override { return BusController().Login(); }
    bool LinkOpen() override { return BusController().LinkOpen(); }
    void RequestLinkClose() override { frame_.RequestLinkClose(); }

private:
    CMainFrame& frame_;
    BytesWatch* saved_;
};

constexpr int kCommands[] = {ID_BC_TRANSMIT_PROJECT, ID_BC_IMPORT_PROJECT, ID_BC_LOGIN,
                             ID_BC_LOGOUT};

}  // namespace

void CMainFrame::RegisterBusControllerCommands() {
    CommandRegistry& c = Commands();
    c.Add(ID_BC_TRANSMIT_PROJECT, [this] { OnTransmitProjectToBc(); });
    c.Add(ID_BC_IMPORT_PROJECT, [this] { OnImportProjectFromBc(); });
    c.Add(ID_BC_LOGIN, [this] { OnBcLogin(); });
    c.Add(ID_BC_LOGOUT, [this] { OnBcLogout(); });
    c.Add(ID_HEADEND_STATUS, [this] { OnHeadEndStatus(); });
    c.Add(ID_NETWORK_NIT, [this] { OnNetworkNit(); });
    c.Add(ID_BC_CONFIGURATION, [this] {
        // The dialog stores into the project's settings as it goes (OK, its sub-dialogs, a
        // read of the bus controller, the firmware version it reads back): whatever it
        // changed is saved with the project. Its transmission to a TQ 7 saves the project
        // first, giving it a new identity; only what changed after that save is marked.
        BytesWatch kept{BytesOf(Project().busController), BytesOf(Settings()),
                        BytesOf(Project().unitInfo[0])};
        FramePort port(*this, &kept);
        ModemConfigDlg dialog(this, &port);
        dialog.DoModal();
        if (kept.Changed()) PostMessage(WM_PROJECT_MODIFIED, 1);
    });
    // The link and the project change under these commands: the rules ask at every pass.
    for (int id : kCommands)
        c.SetUpdateRule(id, [id](CmdUI& ui) {
            ui.Enable(BcProjectCommandEnabled(id, BusController().LinkOpen()));
        });
}

void CMainFrame::OnTransmitProjectToBc() {
    FramePort port(*this);
    TransmitProjectToBc(port);
}

void CMainFrame::OnImportProjectFromBc() {
    FramePort port(*this);
    ImportUnknownProjectFromBc(port);
}

void CMainFrame::OnBcLogin() {
    FramePort port(*this);
    LoginToBc(port);
}

void CMainFrame::OnBcLogout() {
    FramePort port(*this);
    LogoutFromBc(port);
}

void CMainFrame::OnNetworkNit() {
    FramePort port(*this);
    NetzwerkDLG dialog(&port);
    dialog.DoModal(this);
}

void CMainFrame::OnHeadEndStatus() {
    // The poll refreshes what the project keeps of the devices (the splitters' flags, the
    // units' switch bytes): a change is saved with the project. The card records are not
    // watched: the tick applies or undoes spare-card marks in them meanwhile (the poll's
    // login finds the replacements), and those are no change of the project.
    auto switchBytes = [] {
        std::array<uint8_t, kUnitCount> bytes{};
        for (int unit = 0; unit < kUnitCount; ++unit) bytes[unit] = Unit(unit).SwitchByte();
        return bytes;
    };
    const BytesWatch splitters{BytesOf(Project().splitters)};
    const std::array<uint8_t, kUnitCount> switches = switchBytes();
    KopfstellenstatusDlg dialog(this);
    dialog.DoModal();
    // Marked before the unit is shown again, which may ask something (see the conversion).
    if (splitters.Changed() || switches != switchBytes()) SendMessage(WM_PROJECT_MODIFIED, 1);
    // The poll may have refreshed unit flags and card status: show them.
    ReshowUnit();
}

}  // namespace koprana

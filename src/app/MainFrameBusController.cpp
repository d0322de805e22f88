// The main frame's bus-controller project commands: transmit, import, login and logout.
#include "busctl/BusControllerSeam.h"
#include "app/MainFrame.h"
#include "busctl/BcProjectCommands.h"
#include "resources/CommandIds.h"

namespace koprana {

namespace {

// The frame as the bus-controller commands see it.
class FramePort : public BcFramePort {
public:
    explicit FramePort(CMainFrame& frame) : frame_(frame) {}
    Window* Owner() override { return &frame_; }
    int SaveProject() override { return frame_.SaveOrSaveAs(); }
    int StartNewProject() override { return frame_.NewProject(0, 0); }
    int OpenProject(const std::string& path) override { return frame_.ReadProjectFile(path); }
    int ExportProject() override { return BusController().ExportProjectToBc(nullptr); }
    int ImportProject() override { return BusController().ImportProjectFromBc(); }
    int Login() override { return BusController().Login(); }
    bool LinkOpen() override { return BusController().LinkOpen(); }

private:
    CMainFrame& frame_;
};

constexpr int kCommands[] = {ID_BC_TRANSMIT_PROJECT, ID_BC_IMPORT_PROJECT, ID_BC_LOGIN,
                             ID_BC_LOGOUT};

}  // namespace

void CMainFrame::RegisterBusControllerCommands() {
    OnCommand(ID_BC_TRANSMIT_PROJECT, [this] { OnTransmitProjectToBc(); });
    OnCommand(ID_BC_IMPORT_PROJECT, [this] { OnImportProjectFromBc(); });
    OnCommand(ID_BC_LOGIN, [this] { OnBcLogin(); });
    OnCommand(ID_BC_LOGOUT, [this] { OnBcLogout(); });
}

void CMainFrame::OnTransmitProjectToBc() {
    FramePort port(*this);
    TransmitProjectToBc(port);
    UpdateBusControllerCommands();
}

void CMainFrame::OnImportProjectFromBc() {
    FramePort port(*this);
    ImportUnknownProjectFromBc(port);
    UpdateBusControllerCommands();
}

void CMainFrame::OnBcLogin() {
    FramePort port(*this);
    LoginToBc(port);
    UpdateBusControllerCommands();
}

void CMainFrame::OnBcLogout() {
    FramePort port(*this);
    LogoutFromBc(port);
    UpdateBusControllerCommands();
}

void CMainFrame::UpdateBusControllerCommands() {
    const bool linkOpen = BusController().LinkOpen();
    for (int id : kCommands) {
        const bool enabled = BcProjectCommandEnabled(id, linkOpen);
        GetMenu().EnableMenuItem(id, enabled);
        GetToolBar().EnableButton(id, enabled);
    }
}

}  // namespace koprana

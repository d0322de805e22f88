#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"

#include <optional>
#include <string>
#include <vector>

#include "cards/common/CurrentCard.h"
#include "cards/routing/Karte_Router_Offline_CAT.h"
#include "cards/routing/TsrFile.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

TsrConfigSheet::TsrConfigSheet(bool router)
    : OutputSheetPage(*FindTemplate(IDD_TSR_CONFIG), kTimerMs, router), router_(router) {
    for (int o = 0; o < (router ? 4 : 2); ++o) AddOutputTab(o, Tab(o));
}

template <class F>
void TsrConfigSheet::ForEachTab(F&& f) {
    for (int o = 0; o < 4; ++o)
        if (HasOutputTab(o) && Tab(o).HasHandle()) f(o);
}

uint16_t TsrConfigSheet::HardwareSettings() {
    const CardDataArea& d = currentcard::Data();
    return static_cast<uint16_t>(d.bytes[RoutingLayout::kGlobalSiProcessing] << 8 |
                                 d.bytes[RoutingLayout::kAsiPortMode]);
}

void TsrConfigSheet::ShowTabs() {
    for (int o = 0; o < 2; ++o)
        if (Tab(o).HasHandle()) Tab(o).Show(o);
    UpdateOutputTabs();
    for (int o = 2; o < 4; ++o)
        if (HasOutputTab(o) && Tab(o).HasHandle()) Tab(o).Show(o);
    shownHardware_ = HardwareSettings();
}

bool TsrConfigSheet::OnSetActive() {
    ShowTabs();
    const int tab = SelectedOutputTab;
    if (tab >= 0 && tab < Inner().GetPageCount()) Inner().SetActivePage(tab);
    return PropertyPage::OnSetActive();
}

bool TsrConfigSheet::StoreTabs(int except) {
    for (int o = 0; o < 4; ++o) {
        if (o == except || !HasOutputTab(o) || !Tab(o).HasHandle()) continue;
        if (!Tab(o).Store(o, false)) {
            // The refused tab comes to the front, with its field.
            Inner().SetActivePage(Tab(o));
            return false;
        }
    }
    return true;
}

bool TsrConfigSheet::OnKillActive() {
    // The hardware page changed the global processing or the ASI ports since the tabs were
    // shown (the editor stores every page on OK and Program card): the tabs' sources and
    // outputs follow it first, as showing them would. What was typed on them was stored when
    // this page was left.
    if (shownHardware_ && *shownHardware_ != HardwareSettings()) ShowTabs();
    if (!StoreTabs(-1)) return false;
    if (router_) SelectedOutputTab = ActiveOutput();
    return PropertyPage::OnKillActive();
}

void TsrConfigSheet::OnOutputTick(int o) {
    Karte_Router_MTP_Config_Page& tab = Tab(o);
    auto& r = tab.requests;
    // Whatever shows tabs again from the card stores them first: what was typed on them would
    // be thrown away. A tab that refuses a field stops it.
    if (o == 0 && r.nitChanged) {
        r.nitChanged = false;
        tab.Store(0, false);
        if (StoreTabs(0))
            for (int other = 1; other < 4; ++other)
                if (HasOutputTab(other) && Tab(other).HasHandle()) Tab(other).Show(other);
    }
    if (r.baseToggle) {
        r.baseToggle = false;
        if (OnKillActive()) {
            HexIdDisplay = 1 - HexIdDisplay;
            OnSetActive();
        }
    }
    if (r.settingsChanged) {
        r.settingsChanged = false;
        if (OnKillActive()) OnSetActive();
    }
    if (r.processingChanged) {
        r.processingChanged = false;
        if (StoreTabs(o) && tab.Store(o, true)) OnSetActive();
    }
    if (r.catDialog) {
        r.catDialog = false;
        OpenCatConfiguration(o);
    }
    if (r.load) {
        r.load = false;
        LoadConfiguration(o);
    }
    if (r.save) {
        r.save = false;
        SaveConfiguration(o);
    }
}

void TsrConfigSheet::OpenCatConfiguration(int output) {
    Karte_Router_Offline_CAT dialog;
    dialog.m_Output = output;
    dialog.DoModal(nullptr);
}

namespace {

constexpr const char* kTsrFilter = "TSR-Configuration (*.tsr)|*.tsr||";
constexpr size_t kTsrFileLimit = 1 << 20;

// The file chooser for a .tsr file, starting at the path last chosen (first the program
// folder); the chosen path is remembered for the run.
std::optional<std::string> ChooseTsrFile(Window* owner, bool save) {
    std::string& path = TsrFilePath();
    if (path.empty()) path = JoinPath(ProgramDir, "*.tsr");
    FileDialogSpec spec;
    spec.save = save;
    spec.filter = kTsrFilter;
    spec.defaultExt = "tsr";
    spec.initialName = path;
    spec.overwritePrompt = true;
    std::optional<std::string> chosen = Host().ChooseFile(owner, spec);
    if (!chosen) return std::nullopt;
    if (save) {
        const size_t slash = chosen->find_last_of("/\\");
        const std::string name = chosen->substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.find('.') == std::string::npos) *chosen += ".tsr";
    }
    path = *chosen;
    return chosen;
}

}  // namespace

void TsrConfigSheet::SaveConfiguration(int output) {
    if (!OnKillActive()) return;
    const std::optional<std::string> path = ChooseTsrFile(this, true);
    if (!path) return;
    const std::vector<uint8_t> bytes = BuildTsrFile(CardData(CurrentUnit, CurrentCard), output);
    // Written beside the target and renamed over it: a failed write leaves the old file.
    if (!WriteFileAtomically(*path, bytes)) {
        MessageBox(this, "The TSR-Configuration could not be written to\n" + *path + " !",
                   "File Error!", MB_OK | MB_ICONSTOP);
        return;
    }
    MessageBox(this, "TSR-Configuration saved successful!", "", MB_OK);
}

void TsrConfigSheet::LoadConfiguration(int output) {
    if (!OnKillActive()) return;
    const std::optional<std::string> path = ChooseTsrFile(this, false);
    if (!path) return;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(*path, bytes, kTsrFileLimit) != kReadOk) {
        MessageBox(this, "The file\n" + *path + "\ncould not be read!", "File Error!",
                   MB_OK | MB_ICONSTOP);
        return;
    }
    if (!LoadTsrFile(CardData(CurrentUnit, CurrentCard), output, bytes)) {
        MessageBox(this, "No valid TSR-Configuration file!", "Information", MB_OK | MB_ICONSTOP);
        return;
    }
    OnSetActive();
    MessageBox(this, "TSR-Configuration loaded successful!", "", MB_OK);
}

}  // namespace koprana

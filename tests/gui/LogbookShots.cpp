// Screenshots of a card's logbook as a read fills it: a transport-stream card and an analog
// card, a dozen entries each.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/LogbuchDlg.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

void ShootLogbook(Window& owner, const QString& folder, int type, const char* name) {
    const CardRecord saved = Card(0, 3);
    Card(0, 3).Type() = static_cast<uint8_t>(type);
    CurrentUnit = 0;
    CurrentCard = 3;
    static const uint8_t kTsEvents[] = {1, 2, 64, 66, 68, 72, 96, 97, 25, 24, 5, 36};
    static const uint8_t kCardEvents[] = {1, 3, 0x81, 0x83, 0xC1, 0xC3, 0x85, 21, 22, 32, 24, 5};
    std::vector<LogbookEntry> entries;
    for (int i = 0; i < 12; ++i) {
        LogbookEntry e;
        e.mjd = static_cast<uint16_t>(i == 0 ? 51000 : 60650 + i / 4);
        e.time = static_cast<uint16_t>((8 + i) << 11 | (5 * i) << 5 | i);
        e.event = type == 151 ? kTsEvents[i] : kCardEvents[i];
        e.p1 = static_cast<uint8_t>(e.event == 25 ? 41 : 1 + i % 4);
        entries.push_back(e);
    }
    // The dialog as it stands after a read.
    struct ReadLogbook : LogbuchDlg {
        using LogbuchDlg::LogbuchDlg;
        bool OnInitDialog() override {
            LogbuchDlg::OnInitDialog();
            ShowEntries();
            return true;
        }
    } dialog(&owner);
    dialog.SetEntries(entries);
    ShowAndShoot(dialog, owner, folder, name);
    Card(0, 3) = saved;
}

GuiShotRegistration shot("logbook", [](CMainFrame& frame, const QString& folder) {
    Window& owner = frame;
    ShootLogbook(owner, folder, 151, "logbook_151");
    ShootLogbook(owner, folder, 77, "logbook_77");
});

}  // namespace

}  // namespace koprana

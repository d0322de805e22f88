#include "GuiShots.h"

#include <map>
#include <string>

namespace koprana {

namespace {

std::map<std::string, GuiShot>& Shots() {
    static std::map<std::string, GuiShot> shots;
    return shots;
}

}  // namespace

GuiShotRegistration::GuiShotRegistration(const char* name, GuiShot shot) {
    Shots().emplace(name, std::move(shot));
}

void RunRegisteredShots(CMainFrame& frame, const QString& folder) {
    for (auto& [name, shot] : Shots()) shot(frame, folder);
}

}  // namespace koprana

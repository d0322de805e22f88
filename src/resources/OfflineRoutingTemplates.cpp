/*
 * Describes the offline routing page and one output tab as constant dialog data. The tab is
 * assembled at program start by a builder that appends controls box by box, with a helper for the
 * four repeated list-and-button blocks. The page itself is a plain table with one static text.
 */
#include <string>

#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// A list of the tab with its "&Add" and "&Delete" buttons on the line below.
void AddList(DialogTemplate& t, int group, int line, int list, const char* label) {
    t.controls.push_back({list, ControlKind::ComboBox, label, 0, Style::kSort, {group, line, 16}});
    // The button ids are counted on from the list's id, list + 1 and list + 2, so both numbers
    // must stay free after each list id passed in.
    t.controls.push_back({list + 1, ControlKind::Button, "&Add", 0, 0, {group, line + 1}});
    t.controls.push_back({list + 2, ControlKind::Button, "&Delete", 0, 0, {group, line + 1}});
}

DialogTemplate MakeOfflineTabTemplate() {
    DialogTemplate t{IDD_OFFLINE_TAB, "Output A", {}, 2};
    const int in = IDC_OFF_GROUP_INPUT;
    t.controls.push_back({in, ControlKind::GroupBox, "Input"});
    // The four radios take consecutive ids and share the number 240; the filter pair shares 241.
    // The std::string is needed because adding a char to a bare literal would only move its
    // pointer.
    for (int i = 0; i < 4; ++i)
        t.controls.push_back({IDC_OFF_INPUT_A + i,
                              ControlKind::Radio,
                              std::string("Input ") + static_cast<char>('A' + i),
                              0,
                              0,
                              {in, 0},
                              240});
    const int f = IDC_OFF_GROUP_FILTER;
    t.controls.push_back({f, ControlKind::GroupBox, "Filter"});
    t.controls.push_back({IDC_OFF_DROP, ControlKind::Radio, "Drop-Filter", 0, 0, {f, 0}, 241});
    t.controls.push_back({IDC_OFF_PASS, ControlKind::Radio, "Pass-Filter", 0, 0, {f, 0}, 241});
    const int p = IDC_OFF_GROUP_PARAMETER;
    t.controls.push_back({p, ControlKind::GroupBox, "SID/PID-Parameter of the selected input"});
    // Each block takes two lines, the list and then its buttons, so the starting lines step by
    // two: 0, 2, 4, 6.
    AddList(t, p, 0, IDC_OFF_SERVICES, "Service-ID:");
    AddList(t, p, 2, IDC_OFF_PIDS, "PIDs:");
    AddList(t, p, 4, IDC_OFF_SERVICE_REMAPS, "SID-Remapping:");
    AddList(t, p, 6, IDC_OFF_PID_REMAPS, "PID-Remapping:");
    const int r = IDC_OFF_GROUP_RATE;
    t.controls.push_back({r, ControlKind::GroupBox, "Data rate limitation"});
    t.controls.push_back(
        {IDC_OFF_SECONDARY, ControlKind::ComboBox, "Secundary PID:", 0, Style::kSort, {r, 0, 10}});
    t.controls.push_back({IDC_OFF_SECONDARY_HEX, ControlKind::Static, "hex", 0, 0, {r, 0, 4}});
    // Same + 1 and + 2 ids as in AddList; the hex mark has an id of its own.
    t.controls.push_back({IDC_OFF_SECONDARY + 1, ControlKind::Button, "&Add", 0, 0, {r, 1}});
    t.controls.push_back({IDC_OFF_SECONDARY + 2, ControlKind::Button, "&Delete", 0, 0, {r, 1}});
    return t;
}

}  // namespace

const DialogTemplate kOfflineRoutingTemplate{
    IDD_OFFLINE_ROUTING, "Offline-Routing", {{0, ControlKind::Static, "Offline-Routing"}}};
const DialogTemplate kOfflineTabTemplate = MakeOfflineTabTemplate();

}  // namespace koprana

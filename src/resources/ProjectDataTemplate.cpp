/*
 * Describes the project parameters dialog as constant data: a title and a list of controls sorted
 * into four group boxes. Each group box comes first, and the controls that follow name its id in
 * their layout hint, so the frame and its content are tied by number and not by nesting. Nothing
 * here reads or stores a project; code that shows the dialog reaches the fields by their ids.
 */
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the group ids, used twice over: as the id of the group box itself and as the
// first value in the layout hints of its members.
constexpr int kSite = IDC_PD_GROUP_SITE;
constexpr int kSystem = IDC_PD_GROUP_SYSTEM;
constexpr int kBc = IDC_PD_GROUP_BUS_CONTROLLER;
constexpr int kTcp = IDC_PD_GROUP_TCP;

}  // namespace

// The channel spacing list starts disabled, so run-time code has to enable it before a user can
// change it. Combo boxes carry no entries here and need filling. Close belongs to group 0, outside
// the four frames, and is the default button.
const DialogTemplate kProjectDataTemplate{
    IDD_PROJECT_DATA,
    "Project parameters",
    {
        {kSite, ControlKind::GroupBox, "Site"},
        {IDC_PD_NAME1, ControlKind::Edit, "Name 1:", 30, 0, {kSite, -1, 30}},
        {IDC_PD_NAME2, ControlKind::Edit, "Name 2:", 30, 0, {kSite, -1, 30}},
        {IDC_PD_STREET, ControlKind::Edit, "Street:", 30, 0, {kSite, -1, 30}},
        {IDC_PD_CITY, ControlKind::Edit, "City:", 30, 0, {kSite, -1, 30}},

        {kSystem, ControlKind::GroupBox, "Head-end"},
        {IDC_PD_UNIT_COUNT, ControlKind::ComboBox, "Number of base-units:", 0, 0, {kSystem}},
        {IDC_PD_SPLITTER_COUNT,
         ControlKind::ComboBox,
         "Number of SAT IF splitter:",
         0,
         0,
         {kSystem}},
        {IDC_PD_TV_NORM,
         ControlKind::ComboBox,
         "Channel spacing:",
         0,
         Style::kDisabled,
         {kSystem, -1, 22}},

        {kBc, ControlKind::GroupBox, "Bus controller"},
        {IDC_PD_BUS_CONTROLLER, ControlKind::CheckBox, "bus controller / bus system", 0, 0, {kBc}},
        {IDC_PD_BC_TYPE, ControlKind::ComboBox, "Type of bus controller:", 0, 0, {kBc}},
        {IDC_PD_MODEM_TYPE, ControlKind::ComboBox, "Type of modem:", 0, 0, {kBc}},
        {IDC_PD_MODEM_PORT, ControlKind::ComboBox, "Modem interface:", 0, 0, {kBc}},
        {IDC_PD_MODEM_NUMBER, ControlKind::Edit, "Modem call number:", 20, 0, {kBc, -1, 20}},
        {IDC_PD_ID_CODE, ControlKind::Edit, "Identification code:", 8, 0, {kBc, -1, 10}},

        {kTcp, ControlKind::GroupBox, "TCP/IP"},
        {IDC_PD_TCP_CONTROL, ControlKind::CheckBox, "Control by TCP/IP", 0, 0, {kTcp}},
        {IDC_PD_IP_ADDRESS, ControlKind::IpAddress, "IP-Address:", 0, 0, {kTcp}},
        {IDC_PD_USER_NAME, ControlKind::Edit, "Username:", 15, 0, {kTcp, -1, 16}},
        {IDC_PD_SAVE_PASSWORD,
         ControlKind::CheckBox,
         "Save password in project file",
         0,
         0,
         {kTcp}},
        {IDC_PD_PASSWORD, ControlKind::Edit, "Password:", 15, Style::kPassword, {kTcp, -1, 16}},

        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    },
    2};

}  // namespace koprana

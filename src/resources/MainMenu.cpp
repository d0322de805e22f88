/*
 * Builds the main frame's menu bar, toolbar and accelerator table as plain data, and looks up the
 * status-bar text for a command. The command id ties them together: the same id in a menu, a
 * button and a key triggers the same command, and CommandPrompt takes that id too. Entries for the
 * base units are generated in loops from kDisplayUnitCommands, where unit n sits at index n - 1.
 * The three builders return fresh vectors on each call and keep no state.
 */
#include "resources/MainMenu.h"

#include <map>

#include "resources/CommandIds.h"

namespace koprana {

namespace {

// Short forms for commands and separators keep the nested menu lists below readable as a picture
// of the menu.
MenuItem Cmd(int id, const char* text) {
    return MenuItem::Command(id, text);
}

MenuItem Sep() {
    return MenuItem::Separator();
}

// Assembles the menu in three steps because the recent-project entries in the middle depend on a
// count: the fixed part, the numbered entries, then a separator and Exit.
std::vector<MenuItem> FileMenu() {
    std::vector<MenuItem> items{
        Cmd(ID_FILE_NEW, "&New..."),
        Cmd(ID_FILE_OPEN, "&Open..."),
        Cmd(ID_FILE_SAVE, "&Save"),
        Cmd(ID_FILE_SAVE_AS, "Save &as..."),
        Sep(),
        Cmd(ID_ARCHIVE_PROJECT, "Archive project"),
        Cmd(ID_IMPORT_PROJECT_ARCHIVE, "Import project archive"),
        Sep(),
        Cmd(ID_FILE_PRINT, "&Print..."),
        Cmd(ID_EXPORT_FMS, "Export channel list (*.fms)..."),
        Cmd(ID_EXPORT_BES, "Export channel list (*.bes)..."),
        Sep(),
    };
    // Recent projects use consecutive ids from ID_RECENT_PROJECT_FIRST, so kRecentProjectCount ids
    // must stay reserved there. Entry i = 0 reads "1:", a bare number without a project name. The
    // text comes from a temporary string, so its pointer is valid only until the end of this
    // statement.
    for (int i = 0; i < kRecentProjectCount; ++i)
        items.push_back(Cmd(ID_RECENT_PROJECT_FIRST + i, (std::to_string(i + 1) + ":").c_str()));
    items.push_back(Sep());
    items.push_back(Cmd(ID_APP_EXIT, "&Exit"));
    return items;
}

// "Displays &1. Base-unit"; units 1-9 have their digit as the mnemonic.
std::string DisplayUnitText(int unit) {
    std::string text = "Displays ";
    // From 10 on, the ampersand would mark the leading 1, which unit 1 already uses as its
    // mnemonic. Unit 3 gives "Displays &3. Base-unit", unit 10 gives "Displays 10. Base-unit".
    if (unit < 10) text += "&";
    text += std::to_string(unit) + ". Base-unit";
    if (unit == 2) text += " ";  // the resource has it so
    return text;
}

// The fixed entries end with a separator, and the display commands for the units follow it as the
// last block.
std::vector<MenuItem> DesignMenu() {
    std::vector<MenuItem> items{
        Cmd(ID_PROJECT_DATA, "&Project data"),
        Sep(),
        MenuItem::Popup("&Edit the bus addresses",
                        {Cmd(ID_BUS_ADDRESSES_UNITS, "Base-units (R-3 Serie / R-6 / M24)"),
                         Cmd(ID_BUS_ADDRESSES_SPLITTERS, "SAT IF Splitter (N4xx)")}),
        Sep(),
        Cmd(ID_NETWORK_NIT, "&Network  (NIT)"),
        Sep(),
    };
    // Units count from 1 but the command table from 0, hence unit - 1. The table needs at least
    // kDisplayUnitCount entries, or the last passes read beyond its end.
    for (int unit = 1; unit <= kDisplayUnitCount; ++unit)
        items.push_back(Cmd(kDisplayUnitCommands[unit - 1], DisplayUnitText(unit).c_str()));
    return items;
}

}  // namespace

// Mixes popups with plain commands at the top level: the IF splitter, the spare equipment and the
// head-end status act at once, without a submenu. The order of this list is the order of the bar,
// so code that addresses a menu by position depends on it.
std::vector<MenuItem> MainMenuBar() {
    return {
        MenuItem::Popup("&File", FileMenu()),
        MenuItem::Popup("&Design", DesignMenu()),
        MenuItem::Popup("&Bus controller",
                        {Cmd(ID_BC_CONFIGURATION, "&Configuration"), Sep(),
                         Cmd(ID_BC_TRANSMIT_PROJECT, "&Transmit project on TQ 7"), Sep(),
                         Cmd(ID_BC_IMPORT_PROJECT,
                             "&Import unknown project (incl. satellite databases) of TQ 7"),
                         Sep(), Cmd(ID_BC_LOGIN, "TQ 7 Log&in"), Cmd(ID_BC_LOGOUT, "TQ 7 Logout")}),
        Cmd(ID_SPLITTER_CONFIG, "SAT &IF Splitter"),
        MenuItem::Popup(
            "&Satellite databases",
            {Cmd(ID_EDIT_ANALOG_SAT, "Edit &analog satellite programs"),
             Cmd(ID_EDIT_DIGITAL_SAT, "Edit &digital satellite programs"), Sep(),
             Cmd(ID_FTP_DOWNLOAD, "&FTP-Download"), Sep(),
             Cmd(ID_EDIT_IMPORTED_ANALOG_SAT, "Edit imported analog satellite programs"),
             Cmd(ID_EDIT_IMPORTED_DIGITAL_SAT, "Edit imported digital sateliite programs"), Sep(),
             Cmd(ID_TOGGLE_IMPORTED_DATABASE, "Aktivierung")}),
        MenuItem::Popup("&Remote programming",
                        {Cmd(ID_MODEM_ONLINE, "&Online connection via Modem")}),
        Cmd(ID_SPARE_EQUIPMENT, "&Spare equipment"),
        Cmd(ID_HEADEND_STATUS, "&Head-End status"),
        MenuItem::Popup(
            "&Options",
            {Cmd(ID_FAVORED_CARDS, "&Favored plug-in cards"), Sep(),
             Cmd(ID_MTP_PASSWORD, "&Password for MTP-Function"), Sep(),
             Cmd(ID_SYNC_SAT_DATABASE, "&Synchronize the program data with the satellite database"),
             Sep(), Cmd(ID_SELECT_INTERFACE, "Select &Interface")}),
        MenuItem::Popup(
            "&View", {Cmd(ID_CHANNEL_OVERVIEW, "&Channel- / Frequency overview"),
                      Cmd(ID_VIEW_TOOLBAR, "&Symbol bar"), Cmd(ID_VIEW_STATUS_BAR, "S&tatus bar"),
                      Sep(), Cmd(ID_PLACE_WINDOWS, "&Place windows automatically")}),
        MenuItem::Popup("&?",
                        {Cmd(ID_HELP, "Help"), Sep(), Cmd(ID_APP_ABOUT, "Program inf&ormation")}),
    };
}

// Each filled entry holds the command id, a short caption and a longer text. The empty entries
// divide the buttons into groups, and the last one sets the fixed buttons apart from the unit
// buttons.
std::vector<ToolButton> MainToolBarButtons() {
    std::vector<ToolButton> buttons{
        {ID_FILE_NEW, "New", "New"},
        {ID_FILE_OPEN, "Open", "Open"},
        {ID_FILE_SAVE, "Save", "Save"},
        {},
        {ID_FILE_PRINT, "Print", "Start printing "},
        {},
        {ID_MODEM_ONLINE, "Modem", "Online connection via Modem"},
        {},
        {ID_CHANNEL_OVERVIEW, "Overview", "Channel- / Frequency overview"},
        {},
        {ID_READ_CARD_TYPES, "Cards", "Read card types"},
        {ID_PROGRAM_UNIT, "Program", "Program base-unit"},
        {ID_READ_UNIT, "Read", "Read base-unit"},
        {},
    };
    // The text is built here and not taken from DisplayUnitText, which would bring in the menu's
    // mnemonic ampersand. Unit 3 gets the caption "3" and the text "Displays 3. Base-unit".
    for (int unit = 1; unit <= kDisplayUnitCount; ++unit)
        buttons.push_back({kDisplayUnitCommands[unit - 1], std::to_string(unit),
                           "Displays " + std::to_string(unit) + ". Base-unit"});
    return buttons;
}

// Several keys may lead to one command, as Ctrl+C and Ctrl+Insert both copy, and one key may serve
// several commands if the modifiers differ: F6 alone turns the trace off, while Shift+F6 goes to
// the previous pane.
std::vector<Accelerator> MainAccelerators() {
    using namespace KeyMod;
    std::vector<Accelerator> keys;
    // Win32 virtual-key codes of the digits equal their character codes, so '0' + 1 is the key 1.
    // That works only up to 9, since '0' + 10 is a colon. The bound 6 is fixed and separate from
    // kDisplayUnitCount, so the command table must hold at least six units.
    for (int unit = 1; unit <= 6; ++unit)
        keys.push_back({'0' + unit, kCtrl, kDisplayUnitCommands[unit - 1]});
    // Letters are upper case because their virtual-key codes match the upper-case characters; a
    // lower-case letter would name a different key.
    std::vector<Accelerator> rest{
        {'N', kCtrl, ID_FILE_NEW},
        {'O', kCtrl, ID_FILE_OPEN},
        {'S', kCtrl, ID_FILE_SAVE},
        {'S', kCtrl | kAlt, ID_FILE_SAVE_AS},
        {VK_F5, 0, ID_TRACE_ON},
        {VK_F6, 0, ID_TRACE_OFF},
        {VK_F7, kCtrl, ID_DEBUG_INFO},
        {VK_F1, 0, ID_HELP},
        {VK_F1, kShift, ID_CONTEXT_HELP},
        // The standard editing keys.
        {'C', kCtrl, ID_EDIT_COPY},
        {'V', kCtrl, ID_EDIT_PASTE},
        {'X', kCtrl, ID_EDIT_CUT},
        {'Z', kCtrl, ID_EDIT_UNDO},
        {VK_INSERT, kCtrl, ID_EDIT_COPY},
        {VK_INSERT, kShift, ID_EDIT_PASTE},
        {VK_DELETE, kShift, ID_EDIT_CUT},
        {VK_BACK, kAlt, ID_EDIT_UNDO},
        {VK_F6, kShift, ID_PREV_PANE},
    };
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Searches the fixed texts first and the unit commands second, so an entry in the map would win
// over the generated text for the same id.
std::string CommandPrompt(int id) {
    // Built on the first call and kept for the later ones, since prompts may be asked for often
    // while the user moves through a menu.
    static const std::map<int, std::string> prompts{
        {ID_FILE_NEW, "Create a new configuration file."},
        {ID_FILE_OPEN, "Open configuration file."},
        {ID_FILE_SAVE, "Save the actual configuration file."},
        {ID_FILE_SAVE_AS, "Save the actual configuration file with a new name."},
        {ID_ARCHIVE_PROJECT, "Archives the current project including the SAT-databases."},
        {ID_IMPORT_PROJECT_ARCHIVE, "Import an archived project."},
        {ID_FILE_PRINT, "Print the channel lists and the system configuration"},
        {ID_EXPORT_FMS, "Write the channel occupation to a channel list (*.fms)."},
        {ID_EXPORT_BES,
         "Write the inputs, outputs and programs of every card to a channel list (*.bes)."},
        {ID_APP_EXIT, "Close the program."},
        {ID_PROJECT_DATA, "Input of the project data."},
        {ID_BUS_ADDRESSES_UNITS, "Setting and programming of the bus addresses"},
        {ID_NETWORK_NIT, "Input of the network parameters"},
        {ID_BC_IMPORT_PROJECT, "Import the whole project and the satellite databases."},
        {ID_SPLITTER_CONFIG, "Configurations of the SAT IF Splitter"},
        {ID_EDIT_ANALOG_SAT, "Management of the analog satellite programs."},
        {ID_EDIT_DIGITAL_SAT, "Management of the digital satellite programs."},
        {ID_FTP_DOWNLOAD, "Management of the local satellite databases"},
        {ID_MODEM_ONLINE, "Build up and break down a online connection via modem."},
        {ID_SPARE_EQUIPMENT, "Aktivating of a spare equipment"},
        {ID_SELECT_INTERFACE, "Choose of the communication interface."},
        {ID_CHANNEL_OVERVIEW,
         "Display a list of the used channels / frequencies and the asigned programs."},
        {ID_VIEW_TOOLBAR, "Switches the symbol bar on or off."},
        {ID_VIEW_STATUS_BAR, "Switches the status bar on or off."},
        {ID_HELP, "Starts the Online Help."},
        {ID_APP_ABOUT, "Displays program information."},
        {ID_READ_CARD_TYPES, "Reading the card types of the actual base-unit."},
        {ID_READ_UNIT, "Reading of the actual base-unit."},
        {ID_PROGRAM_UNIT, "Programming of the actual base-unit."},
    };
    if (auto it = prompts.find(id); it != prompts.end()) return it->second;
    // Finds the unit by comparing the id with the command table, so the unit ids need not be
    // consecutive. The id at index 2 belongs to unit 3 and gives "Displays the design of the 3.
    // Base-unit."
    for (int unit = 1; unit <= kDisplayUnitCount; ++unit) {
        if (kDisplayUnitCommands[unit - 1] != id) continue;
        // Unit 7's prompt is spelt differently in the resources.
        return "Displays the design of the " + std::to_string(unit) +
               (unit == 7 ? ". Base_unit." : ". Base-unit.");
    }
    // Reached for commands without a text, such as ID_FAVORED_CARDS, which is in the menu but not
    // in the map.
    return {};
}

}  // namespace koprana

/*
 * Collects the command numbers that menu, toolbar and accelerators share with the code handling
 * them. The program's own commands lie between 32773 and 32920, and the framework's start at
 * 57634. The display commands for the base units sit in a separate array but fill gaps in the same
 * range, so a new number must be checked against both lists.
 */
#pragma once

#include <array>

namespace koprana {

// Command identifiers of the main frame's menu, toolbar and accelerators.
enum CommandId : int {
    ID_SELECT_INTERFACE = 32773,
    ID_FILE_OPEN = 32776,
    ID_FILE_SAVE = 32777,
    ID_FILE_SAVE_AS = 32778,
    ID_FILE_NEW = 32779,
    ID_EDIT_ANALOG_SAT = 32780,
    ID_EDIT_DIGITAL_SAT = 32781,
    ID_READ_CARD_TYPES = 32782,
    ID_READ_UNIT = 32783,
    ID_PROGRAM_UNIT = 32785,
    ID_CHANNEL_OVERVIEW = 32797,
    ID_FILE_PRINT = 32806,
    ID_BUS_ADDRESSES_UNITS = 32811,
    ID_MODEM_ONLINE = 32815,
    ID_TRACE_ON = 32820,
    ID_TRACE_OFF = 32821,
    ID_SYNC_SAT_DATABASE = 32823,
    ID_PROJECT_DATA = 32824,
    ID_NETWORK_NIT = 32825,
    ID_SPARE_EQUIPMENT = 32826,
    ID_FAVORED_CARDS = 32859,
    ID_HEADEND_STATUS = 32860,
    ID_SPLITTER_CONFIG = 32862,
    ID_BUS_ADDRESSES_SPLITTERS = 32864,
    ID_MTP_PASSWORD = 32865,
    ID_EXPORT_FMS = 32866,
    ID_EXPORT_BES = 32867,
    ID_CONVERT_TYPE_117 = 32868,  // no menu entry: only the frame's command routing
    ID_DEBUG_INFO = 32870,
    ID_ENDURANCE_TEST = 32871,    // no menu entry
    ID_REPLACEMENT_TEST = 32881,  // no menu entry
    ID_EDIT_IMPORTED_ANALOG_SAT = 32874,
    ID_EDIT_IMPORTED_DIGITAL_SAT = 32875,
    ID_TOGGLE_IMPORTED_DATABASE = 32876,
    ID_BC_LOGIN = 32877,
    ID_BC_CONFIGURATION = 32878,
    ID_BC_IMPORT_PROJECT = 32879,
    ID_BC_LOGOUT = 32880,
    ID_BC_TRANSMIT_PROJECT = 32883,
    ID_FTP_DOWNLOAD = 32895,
    ID_PLACE_WINDOWS = 32902,
    // An entry's position is its id minus this one, 0 to 9.
    ID_RECENT_PROJECT_FIRST = 32907,  // ten entries, 32907-32916
    ID_RECENT_PROJECT_LAST = 32916,
    ID_ARCHIVE_PROJECT = 32917,
    ID_IMPORT_PROJECT_ARCHIVE = 32920,
    // The framework's commands.
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Must agree with the range above: 32916 - 32907 + 1 = 10.
constexpr int kRecentProjectCount = 10;
// Sets the length of the array below, where unit n is at index n - 1: unit 5 has 32792. Going from
// a command back to its unit takes a search, since subtracting the first id would give 7 for it.
constexpr int kDisplayUnitCount = 20;

// "Displays n. Base-unit" for units 1-20; the identifiers are not consecutive.
constexpr std::array<int, kDisplayUnitCount> kDisplayUnitCommands{
    32786, 32787, 32788, 32789, 32792, 32793, 32827, 32828, 32830, 32832,
    32842, 32843, 32844, 32852, 32846, 32853, 32848, 32854, 32850, 32855};

}  // namespace koprana

/*
 * Maps the controls of the base-unit dialog to their numbers, with constants for single controls
 * and functions for those that repeat in each slot. The functions do not check the slot. A slot of
 * 8 would read past the end of an id table, or yield another control's id: BaseUnitCardTypeId(8)
 * is 1061, the device type.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The base-unit overview ("Overview of the x. unit"). Slot i is 0-7.
constexpr int IDD_BASE_UNIT = 281;
constexpr int IDC_BU_DEVICE_TYPE = 1061;
constexpr int IDC_BU_MISSING_NAMES = 1856;
constexpr int IDC_BU_PROGRESS = 1104;
constexpr int IDC_BU_STATUS = 1103;
constexpr int IDC_BU_INPUT_SETTINGS = 1097;
constexpr int IDC_BU_PROGRAM = 1098;
constexpr int IDC_BU_READ = 1099;
constexpr int IDC_BU_OUTPUT_SEGMENTS = 1111;
constexpr int IDC_BU_HARDWARE = 1113;
constexpr int IDC_BU_GROUP_UNIT = 1402;
// The lower controls in the full-height layout and in the compact one.
constexpr int IDC_BU_GROUP_CARDS = 1328, IDC_BU_GROUP_CARDS_COMPACT = 1329;
constexpr int IDC_BU_GROUP_SYSTEM = 1399, IDC_BU_GROUP_SYSTEM_COMPACT = 1400;
constexpr int IDC_BU_READ_TYPES = 1398, IDC_BU_READ_TYPES_COMPACT = 1401;
constexpr int IDC_BU_PROGRAM_SYSTEM = 1175, IDC_BU_PROGRAM_SYSTEM_COMPACT = 1177;
constexpr int IDC_BU_READ_SYSTEM = 1176, IDC_BU_READ_SYSTEM_COMPACT = 1178;
constexpr int IDC_BU_CLOSE = 1330, IDC_BU_CLOSE_COMPACT = 2;

constexpr int BaseUnitCardTypeId(int slot) {
    return 1053 + slot;
}
constexpr int BaseUnitProgramAId(int slot) {
    return 1064 + slot;
}
// A table is needed because these ids are scattered through the gaps between the other ranges;
// slot 1 is 1085, just below the Details buttons.
constexpr int BaseUnitProgramBId(int slot) {
    constexpr int ids[8] = {1074, 1085, 1096, 1101, 1102, 1105, 1106, 1107};
    return ids[slot];
}
constexpr int BaseUnitOutputAId(int slot) {
    return 1075 + slot;
}
constexpr int BaseUnitOutputBId(int slot) {
    constexpr int ids[8] = {1083, 1084, 1094, 1095, 1100, 1108, 1109, 1110};
    return ids[slot];
}
constexpr int BaseUnitDetailsId(int slot) {
    return 1086 + slot;
}
constexpr int BaseUnitSpareId(int slot) {
    return 1206 + slot;
}
// Lamp k (0-3) of a slot: 2376-2408 without 2401, four a slot.
constexpr int BaseUnitLampId(int slot, int k) {
    // The second branch skips 2401: slot 6, lamp 0 gives n = 24 and 2400, while lamp 1 gives n =
    // 25 and 2402.
    const int n = 4 * slot + k;
    return n < 25 ? 2376 + n : 2377 + n;
}
constexpr int BaseUnitRowLabelId(int slot) {
    constexpr int ids[8] = {2999, 2235, 2234, 2233, 2232, 1323, 1324, 1325};
    return ids[slot];
}

extern const DialogTemplate kBaseUnitTemplate;

}  // namespace koprana

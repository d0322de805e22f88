#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The bus addresses of the project's base units or SAT IF splitters, the programming of one
// device's address and the scan of the bus.
constexpr int IDD_BUS_ADDRESSES = 151;
constexpr int IDC_BA_FOUND = 1143;
constexpr int IDC_BA_PROGRAM = 1155;
constexpr int IDC_BA_OLD = 1156;
constexpr int IDC_BA_NEW = 1157;
constexpr int IDC_BA_READ_UNKNOWN = 1161;
constexpr int IDC_BA_SCAN = 1162;
constexpr int IDC_BA_STATUS = 1200;
constexpr int IDC_BA_GROUP = 1524;
// Groups and row labels without a control id of their own in the dialog's description.
constexpr int IDC_BA_PROGRAM_GROUP = 1525;
constexpr int IDC_BA_SCAN_GROUP = 1526;
constexpr int IDC_BA_LABEL_FIRST = 1230;  // 1230-1249: the labels of entries 1-20

// The address edits of entries 1-20.
constexpr int kBusAddressEntryIds[20] = {1149, 1150, 1151, 1152, 1153, 1154, 1163,
                                         1167, 1171, 1173, 1174, 1175, 1176, 1177,
                                         1178, 1179, 1180, 1181, 1182, 1183};

extern const DialogTemplate kBusAddressesTemplate;

}  // namespace koprana

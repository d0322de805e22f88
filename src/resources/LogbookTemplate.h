#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The event log of one card ("Logbook").
constexpr int IDD_LOGBOOK = 208;
enum LogbookControl : int {
    IDC_LOGBOOK_LIST = 1830,
    IDC_LOGBOOK_READ = 1831,
    IDC_LOGBOOK_DELETE = 1832,
    IDC_LOGBOOK_SAVE = 1833,
    IDC_LOGBOOK_PRINT = 1834,
    IDC_LOGBOOK_STATUS = 1835,
};
extern const DialogTemplate kLogbookTemplate;

}  // namespace koprana

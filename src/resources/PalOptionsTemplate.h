#pragma once

#include <vector>

#include "toolkit/Accelerators.h"
#include "toolkit/Template.h"

namespace koprana {

// What the decoder of a digital-to-PAL card adds to its analog output ("Options").
constexpr int IDD_PAL_OPTIONS = 202;
enum PalOptionsControl : int {
    IDC_PO_VPS = 1556,
    IDC_PO_TELETEXT = 1557,
    IDC_PO_MANUAL = 1558,
    IDC_PO_CCIR17 = 1559,
    IDC_PO_CCIR18 = 1560,
    IDC_PO_SINXX = 1561,
    IDC_PO_NO_OSD = 1562,
    IDC_PO_NO_RADIO_OSD = 1563,
    IDC_PO_WRITE = 1564,
    IDC_PO_READ = 1565,
    IDC_PO_CCIR331 = 1566,
    IDC_PO_RAMP = 1567,
    IDC_PO_CNI_FIXED = 1568,
    IDC_PO_PAN_SCAN = 1569,
    IDC_PO_TELETEXT_PID = 1588,
    IDC_PO_PCR_PID = 1589,
    IDC_PO_AUDIO_PID = 1590,
    IDC_PO_VIDEO_PID = 1591,
    IDC_PO_CCIR17_LINE = 1592,
    IDC_PO_CCIR18_LINE = 1593,
    IDC_PO_SINXX_LINE = 1594,
    IDC_PO_AUDIO2_PID = 1595,
    IDC_PO_CCIR331_LINE = 1596,
    IDC_PO_RAMP_LINE = 1597,
    IDC_PO_CNI = 1598,
    IDC_PO_TEST_PICTURE = 1640,
    IDC_PO_WSS = 1641,
    IDC_PO_BOTTOM_MASK = 1642,
    IDC_PO_READ_DEBUG = 1646,
    IDC_PO_DELETE_DEBUG = 1647,
    IDC_PO_SERVICES_GROUP = 1797,
    IDC_PO_TEST_LINES_GROUP = 1798,
    IDC_PO_PICTURE_GROUP = 1799,
    IDC_PO_CNI_HINT = 1800,
    IDC_PO_WSS_LABEL = 1801,
    IDC_PO_VIDEO_LABEL = 1802,
    IDC_PO_VIDEO_HINT = 1803,
    IDC_PO_TELETEXT_LABEL = 1804,
    IDC_PO_TELETEXT_HINT = 1805,
    IDC_PO_MANUAL_GROUP = 1806,
    IDC_PO_PCR_LABEL = 1807,
    IDC_PO_AUDIO_HINT = 1808,
    IDC_PO_PCR_HINT = 1809,
    IDC_PO_AUDIO_LABEL = 1952,
    IDC_PO_AUDIO2_LABEL = 1953,
    IDC_PO_AUDIO2_HINT = 1954,
    IDC_PO_MASK_LABEL = 2109,
};
extern const DialogTemplate kPalOptionsTemplate;

// The options dialog's keys (table 263): Alt+C copies the options to the cards of the same
// type; Alt+E gives a command the dialog does not handle.
constexpr int IDR_PAL_OPTIONS_KEYS = 263;
constexpr int ID_COPY_OPTIONS = 32884;
constexpr int ID_PAL_OPTIONS_ALT_E = 32885;
std::vector<Accelerator> PalOptionsAccelerators();

}  // namespace koprana

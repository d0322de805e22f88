#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The satellite input page of the four-input transport-stream cards ("Input parameter"):
// which SAT inputs feed the card inputs In1-In4, and per front end its transponder, card
// input, search mode, identities and status. Per-front-end controls are numbered from a
// base plus the front end 0-3.
constexpr int IDD_QUAD_SAT_INPUT = 259;
enum QuadSatInputControl : int {
    IDC_QSI_HEX_DEC = 1690,  // the "dec."/"hex." buttons, + front end
    IDC_QSI_ERROR_INFO = 1886,
    IDC_QSI_CARD_INPUTS = 2600,  // group "Selection of the card inputs"
    IDC_QSI_CARD_INPUT = 2601,   // In1-In4, + card input
    IDC_QSI_GROUP = 2610,
    IDC_QSI_PACKET = 2620,
    IDC_QSI_FREQUENCY = 2630,
    IDC_QSI_SYMBOL_RATE = 2640,
    IDC_QSI_INPUT = 2650,
    IDC_QSI_SEARCH_MODE = 2660,
    IDC_QSI_VITERBI = 2670,
    IDC_QSI_ACTIVE = 2680,
    IDC_QSI_LOCK = 2690,
    IDC_QSI_TS_ID = 2700,
    IDC_QSI_ON_ID = 2710,
    IDC_QSI_QUALITY = 2720,
    IDC_QSI_STATUS = 2730,
};
extern const DialogTemplate kQuadSatInputTemplate;

}  // namespace koprana

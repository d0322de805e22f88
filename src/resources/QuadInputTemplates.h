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

// The cable and terrestrial input page ("Input Parameter"): tuner inputs A and B (DVB-C,
// DVB-T, DVB-T2 or ASI) and, on the router, ASI inputs C and D. Per-input controls are
// numbered from a base plus the input 0-3 (tuner rows only 0-1).
constexpr int IDD_QUAD_TUNER_INPUT = 284;
enum QuadTunerInputControl : int {
    IDC_QTI_HEX_DEC = 1690,  // + input
    IDC_QTI_ERROR_INFO = 1886,
    IDC_QTI_GROUP = 2800,
    IDC_QTI_PACKET = 2810,
    IDC_QTI_TS_ID = 2820,
    IDC_QTI_ON_ID = 2830,
    IDC_QTI_ACTIVE = 2840,
    IDC_QTI_LOCK = 2850,
    IDC_QTI_QUALITY = 2860,
    IDC_QTI_STATUS = 2870,
    IDC_QTI_TUNER_MODE = 2880,
    IDC_QTI_CHANNEL = 2882,
    IDC_QTI_FREQUENCY = 2884,
    IDC_QTI_RATE_LABEL = 2886,  // "Symbol rate:" or "Bandwidth:"
    IDC_QTI_SYMBOL_RATE = 2888,
    IDC_QTI_BANDWIDTH = 2890,
    IDC_QTI_MODE_LABEL = 2892,  // "Modulation:" or "FFT-Mode:"
    IDC_QTI_MODULATION = 2894,  // the DVB-C text
    IDC_QTI_FFT_MODE = 2896,    // the list: modulations (hidden) or FFT modes
    IDC_QTI_GUARD_LABEL = 2898,
    IDC_QTI_GUARD = 2900,
    IDC_QTI_SUPPLY = 2902,  // "Remote supply power (5V)"
};
extern const DialogTemplate kQuadTunerInputTemplate;

// The "Output parameter" page of the four-input transmodulators: outputs A1, A2, B1, B2
// (or A1-A4, or A and B), per pair a channel grid and an RF filter. Per-output controls
// are numbered from a base plus the output 0-3.
constexpr int IDD_QUAD_OUTPUT = 260;
enum QuadOutputControl : int {
    IDC_QO_FILTER_A = 1630,
    IDC_QO_FILTER_A_LABEL = 1631,
    IDC_QO_FILTER_SPARE = 1632,  // the Dive R's second output; hidden on the Dive SF
    IDC_QO_LEVEL_B = 1634,       // the Level button of output 1
    IDC_QO_LEVEL_A = 1884,       // the Level button of output 0
    IDC_QO_ERROR_INFO = 1886,
    IDC_QO_FILTER_SPARE_LABEL = 2095,
    IDC_QO_GROUP = 2950,
    IDC_QO_CHANNEL = 2960,
    IDC_QO_FREQUENCY = 2970,
    IDC_QO_MODULATION = 2980,
    IDC_QO_SYMBOL_RATE = 2990,
    IDC_QO_NORM = 3000,
    IDC_QO_INV = 3010,
    IDC_QO_ACTIVE = 3020,
    IDC_QO_STATUS = 3030,
    IDC_QO_LEVEL = 3040,       // outputs 2 and 3 (0 and 1 have their own ids)
    IDC_QO_GRID_LABEL = 3050,  // + pair 0 (A) or 1 (B)
    IDC_QO_GRID = 3052,
    IDC_QO_GRID_UNIT = 3054,
    IDC_QO_FILTER_B = 3056,
    IDC_QO_FILTER_B_LABEL = 3057,
    IDC_QO_STATUS_LABEL = 3060,
};
extern const DialogTemplate kQuadOutputTemplate;

}  // namespace koprana

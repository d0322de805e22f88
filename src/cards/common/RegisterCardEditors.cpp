/*
 * Fills the card editor registry, tying ranges of card type numbers to a factory for the dialog or
 * sheet that edits them. RegisterCardEditors does this once, and Entry wraps each editor class in
 * a uniform record. No editor is built during registration; that happens when a stored factory is
 * called.
 */
#include "cards/analog/Karte_ADR_Twin_Sheet.h"
#include "cards/analog/Karte_AV_QAM_Dlg.h"
#include "cards/analog/Karte_A_Dlg.h"
#include "cards/analog/Karte_A_TWIN_Sheet.h"
#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/analog/Karte_Quad_FMC_Sheet.h"
#include "cards/analog/Karte_Velio_Sheet.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/Karte_DVBT_PAL.h"
#include "cards/digital/Karte_D_Dlg.h"
#include "cards/digital/Karte_D_TWIN_Sheet.h"
#include "cards/digital/Karte_D_Twin4_Sheet.h"
#include "cards/digital/Karte_QPSK_PAL.h"
#include "cards/digital/Karte_Terr_Twin_Sheet.h"
#include "cards/quad/Karte_Quad_SF_Sheet.h"
#include "cards/quad/Karte_Quad_TC_Sheet.h"
#include "cards/routing/Karte_Quad_R_Sheet.h"
#include "cards/routing/Karte_Router_Sheet.h"
#include "cards/routing/Karte_ServFilter_Sheet.h"

namespace koprana {

namespace {

// The lambda captures nothing, so an entry depends on no local state, and each call of it makes a
// new editor owned by the caller. Editor needs a constructor that works without arguments.
template <class Editor>
CardEditorEntry Entry(const char* className, bool reopensOnPageFlag = false) {
    return {className, [] { return std::make_unique<Editor>(); }, reopensOnPageFlag};
}

}  // namespace

void RegisterCardEditors() {
    // Later calls return at once, so calling this again adds no duplicate entries.
    static bool done = false;
    if (done) return;
    done = true;
    // One line per editor: the card types it edits and its class.
    RegisterCardEditor({{0, 0}, {64, 69}, {74, 77}}, Entry<Karte_A_Dlg>("Karte_A_Dlg"));
    // Both ends of a range belong to it: {105, 108} covers 105, 106, 107 and 108, and a single
    // type is written with its number twice. No type appears under two editors, so a new range
    // must be checked against all the others.
    RegisterCardEditor({{105, 108}}, Entry<Karte_DVBT_PAL>("Karte_DVBT_PAL"));
    RegisterCardEditor({{80, 80}, {83, 83}, {85, 88}},
                       Entry<Karte_A_TWIN_Sheet>("Karte_A_TWIN_Sheet"));
    RegisterCardEditor({{110, 111}}, Entry<Karte_AV_QAM_Dlg>("Karte_AV_QAM_Dlg"));
    RegisterCardEditor({{102, 102}, {104, 104}}, Entry<Karte_QPSK_PAL>("Karte_QPSK_PAL"));
    // These types fill the gaps in the list above: 81, 82 and 84 lie between 80, 83 and 85.
    RegisterCardEditor({{81, 82}, {84, 84}}, Entry<Karte_ADR_Twin_Sheet>("Karte_ADR_Twin_Sheet"));
    RegisterCardEditor({{128, 128}, {130, 132}, {220, 221}},
                       Entry<Karte_Velio_Sheet>("Karte_Velio_Sheet"));
    RegisterCardEditor({{96, 97}, {103, 103}}, Entry<Karte_D_Dlg>("Karte_D_Dlg"));
    RegisterCardEditor({{109, 109}, {160, 161}},
                       Entry<Karte_Terr_Twin_Sheet>("Karte_Terr_Twin_Sheet"));
    RegisterCardEditor({{149, 156}, {192, 192}, {195, 195}},
                       Entry<Karte_Quad_SF_Sheet>("Karte_Quad_SF_Sheet"));
    RegisterCardEditor(
        {{98, 98}, {112, 116}, {120, 124}, {144, 148}, {208, 208}, {242, 242}, {245, 246}},
        Entry<Karte_D_TWIN_Sheet>("Karte_D_TWIN_Sheet"));
    RegisterCardEditor({{162, 162}}, Entry<Karte_Quad_FMC_Sheet>("Karte_Quad_FMC_Sheet"));
    RegisterCardEditor({{117, 118}, {244, 244}, {247, 247}},
                       Entry<Karte_D_Twin4_Sheet>("Karte_D_Twin4_Sheet"));
    // TonNormConfig tests for the same range, 198-206, to choose output records over the twin
    // cards' sound block, so the two must change together.
    RegisterCardEditor({{198, 206}}, Entry<Karte_Quad_TC_Sheet>("Karte_Quad_TC_Sheet"));
    // Only this entry and the one for 196 and 249-252 set reopensOnPageFlag; the others keep the
    // default false.
    RegisterCardEditor({{248, 248}}, Entry<Karte_Router_Sheet>("Karte_Router_Sheet", true));
    RegisterCardEditor({{193, 194}}, Entry<Karte_Quad_R_Sheet>("Karte_Quad_R_Sheet"));
    RegisterCardEditor({{196, 196}, {249, 252}},
                       Entry<Karte_ServFilter_Sheet>("Karte_ServFilter_Sheet", true));
    // The gap at 220 and 221 is deliberate: those two types are registered with Karte_Velio_Sheet.
    RegisterCardEditor({{91, 92}, {129, 129}, {209, 219}, {222, 231}},
                       Entry<Karte_DVB_PAL_Twin_Sheet>("Karte_DVB_PAL_Twin_Sheet"));
}

}  // namespace koprana

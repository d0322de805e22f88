#pragma once

#include <span>

#include "toolkit/Template.h"

namespace koprana {

// One check box of the card-type choice: the card type (and sub-code) it stands for.
struct CardTypeBox {
    int type;
    int subCode;
    int id;
};

// The favoured plug-in cards ("Used plug-in cards in the combobox card-type").
constexpr int IDD_FAVOURED_CARDS = 186;
constexpr int IDC_FAVOURED_EXTENDED = 1397;
constexpr int IDC_FAVOURED_ARCHIVE = 1398;
constexpr int IDC_FAVOURED_BOX_111 = 1504;
constexpr int IDC_FAVOURED_BOX_206 = 1509;
std::span<const CardTypeBox> FavouredCardBoxes();
extern const DialogTemplate kFavouredCardsTemplate;

// The older card types ("Card archive").
constexpr int IDD_CARD_ARCHIVE = 278;
std::span<const CardTypeBox> ArchiveCardBoxes();
extern const DialogTemplate kCardArchiveTemplate;

// The option bits of the card setup file ("Extended functions"): box 1657 + n is bit n.
constexpr int IDD_CARD_FUNCTIONS = 215;
constexpr int IDC_FUNCTION_OP_ID = 1657;
constexpr int IDC_FUNCTION_OUTPUT_PARAMETERS = 1658;
constexpr int IDC_FUNCTION_ADAPTIVE_SYMBOL_RATE = 1659;
constexpr int IDC_FUNCTION_OUTPUT_SEGMENTS = 1660;
extern const DialogTemplate kCardFunctionsTemplate;

}  // namespace koprana

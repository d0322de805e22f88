#include "cards/routing/SiTableRows.h"

#include <cstdio>
#include <cstdlib>

#include "cards/common/IdentifierTexts.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

void AddInputs(ComboBox& combo) {
    for (int i = 0; i < 4; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Input %X", i + 10);
        combo.AddString(text);
    }
}

// Inputs only: the input the word names, else the first.
void FillInputs(ComboBox& combo, int value) {
    AddInputs(combo);
    combo.SetCurSel(value > 0 ? value - 1 : 0);
}

// "auto", the inputs and, under the global processing, "global" (which then holds the
// box): the SDT-other and EIT-other rows with their processing on. Without the global
// processing a word beyond the inputs (the "global" it left behind) shows "auto": the card
// takes "global" only while that processing runs, and a box without a selection would be
// stored as no source at all.
void FillOtherWithProcessing(ComboBox& combo, int value, bool globalSi) {
    combo.AddString("auto");
    AddInputs(combo);
    if (globalSi) {
        combo.AddString("global");
        combo.EnableWindow(false);
    }
    combo.SetCurSel(value <= 4 ? value : (globalSi ? 5 : 0));
}

}  // namespace

bool StaticOrDynamicNit() {
    return (Settings().NitFlags() & 0x01) != 0;
}

bool DynamicNit() {
    return (Settings().NitFlags() & 0x08) != 0;
}

void FillSiTableModeCombo(ComboBox& combo, uint16_t value, int processing, uint16_t code,
                          bool globalSi) {
    using namespace SiTableCode;
    combo.ResetContent();
    const int v = value;
    switch (code) {
        case kPat:
        case kSdtActual:
            if (processing) {
                combo.AddString("auto");
                combo.SetCurSel(0);
                combo.EnableWindow(false);
            } else {
                combo.EnableWindow(true);
                FillInputs(combo, v);
            }
            break;
        case kCat:
        case kEitActual:
        case kEitActualSchedule:
            if (processing) {
                // A word naming no input (a damaged card or file) shows "auto": a box without
                // a selection would be stored as no source at all.
                combo.AddString("auto");
                AddInputs(combo);
                combo.SetCurSel(v >= 0 && v <= 4 ? v : 0);
            } else {
                FillInputs(combo, v);
            }
            break;
        case kBat:
            if (processing) {
                combo.AddString("auto");
                combo.SetCurSel(0);
            } else {
                FillInputs(combo, v);
            }
            break;
        case kSdtOther:
        case kEitOther:
        case kEitOtherSchedule:
            if (processing) {
                if (code == kSdtOther) combo.EnableWindow(true);
                FillOtherWithProcessing(combo, v, globalSi);
            } else {
                combo.EnableWindow(false);
                AddInputs(combo);
                combo.SetCurSel(v >= 1 && v <= 4 ? v - 1 : 0);
            }
            break;
        case kNit:
            if (StaticOrDynamicNit()) {
                combo.AddString("statisch");
                combo.AddString("dynamisch");
                combo.SetCurSel(DynamicNit() ? 1 : 0);
                combo.EnableWindow(false);
            } else {
                AddInputs(combo);
                // A word naming no input shows no selection.
                combo.SetCurSel(v >= 1 && v <= 4 ? v - 1 : 4);
                combo.EnableWindow(true);
            }
            break;
        case kPriority:
        case kPrioritySchedule: {
            const int priority = (v >> 4) & 7;
            FillInputs(combo, priority);
            break;
        }
        default:  // TDT/TOT
            FillInputs(combo, v);
            break;
    }
}

void ReadSiTableModeCombo(const ComboBox& combo, uint16_t& word, int processing, uint16_t code) {
    using namespace SiTableCode;
    const int sel = combo.GetCurSel();
    switch (code) {
        case kPat:
        case kSdtActual:
        case kBat: word = static_cast<uint16_t>(processing ? 0 : sel + 1); break;
        case kCat:
        case kEitActual: word = static_cast<uint16_t>(processing ? sel : sel + 1); break;
        case kNit:
            if (StaticOrDynamicNit())
                word = DynamicNit() ? 16 : 8;
            else
                word = static_cast<uint16_t>(sel + 1);
            break;
        case kSdtOther:
        case kEitOther:
            if (processing) word = static_cast<uint16_t>(sel > 4 ? 8 : sel);
            break;
        case kPriority:
        case kPrioritySchedule:
            word = static_cast<uint16_t>((word & 0x8F) | ((sel + 1) << 4));
            break;
        default:  // TDT/TOT
            word = static_cast<uint16_t>(sel + 1);
            break;
    }
}

int CheckRepeatRate(Window* parent, int output, const std::string& table, const std::string& text,
                    int maximum) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    if (end != begin && v >= 25 && v <= maximum) return 1;
    char message[256];
    std::snprintf(message, sizeof message,
                  "Die Wiederholrate der %s von HF-Ausgang %X ist ungültig!\n\nGültiger Bereich : "
                  "25...%d ms",
                  table.c_str(), output + 10, maximum);
    MessageBox(parent, message, "Information", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int ReadTypedPid(Window* parent, const std::string& text, uint16_t& pid) {
    return ReadTypedPid(parent, text, pid, HexIdDisplay != 0);
}

int ReadTypedPid(Window* parent, const std::string& text, uint16_t& pid, bool hex) {
    uint16_t value = pid;
    if (!CheckDecimalHexInput(parent, text, value, hex)) return 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long wide = std::strtoll(begin, &end, hex ? 16 : 10);
    if (end == begin) return 1;  // no number: the PID stays
    // PID 0 is the PAT's: a CAT, NIT or EIT sent there would break every receiver's PAT.
    if (wide <= 0 || wide > 0x1FFE) {
        char message[160];
        std::snprintf(
            message, sizeof message,
            "The entered PID (0x%.4llX) is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFE",
            wide < 0 ? static_cast<unsigned long long>(value)
                     : static_cast<unsigned long long>(wide));
        MessageBox(parent, message, "Information", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    pid = value;
    return 1;
}

}  // namespace koprana

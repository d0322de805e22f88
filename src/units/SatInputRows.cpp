/*
 * Carries one SAT input between its record entry and three combo boxes. FillLists must run first;
 * Show then selects what the entry holds, BandChanged follows the user's band choice, and Store
 * checks the row and writes it back. Until Store succeeds, the user's input stays in the controls.
 * Names are Windows-1252 in the records and UTF-8 in the controls, so they are converted both
 * ways.
 */
#include "units/SatInputRows.h"

#include <algorithm>

#include <cctype>
#include <cstdlib>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"
#include "satdb/SatDatabaseFile.h"
#include "satdb/SatProgramDlgBase.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialog.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Store also writes this text as the name of an input without a satellite, so changing it affects
// stored records.
constexpr const char* kOpen = "open";
// The order must match kLetters and BandIndexOf: 0 'h', 1 'H', 2 'v', 3 'V'.
constexpr const char* kBands[4] = {"horizontal / Low", "horizontal / High", "vertical / Low",
                                   "vertical / High"};
// BandChanged selects by position: item 0 for Low, item 2 for High.
constexpr const char* kOscillators[3] = {"9750", "10000", "10600"};
constexpr size_t kMaxFileName = 19, kMinStem = 2;
constexpr int kOscillatorChars = 5;

bool HighBand(char letter) {
    return letter == 'H' || letter == 'V';
}

}  // namespace

std::vector<std::string> SatInputDatabaseNames() {
    std::vector<std::string> names;
    for (const std::string& file : ListDirectory(SatFolder(ImportedDatabaseActive != 0), "*.sat")) {
        // Converted before measuring, so an umlaut counts as one character. The limit includes the
        // extension: a stem of 15 characters plus ".sat" just fits.
        const std::string name = Utf8ToCp1252(file);
        if (name.size() > kMaxFileName) continue;
        const std::string stem = name.substr(0, name.find('.'));
        if (stem.size() < kMinStem) continue;
        // Only the previous stem is compared, which relies on equal stems following each other:
        // "demo.old.sat" and "demo.sat" both give "demo" and are listed once.
        if (!names.empty() && CompareNamesIgnoringCase(names.back(), stem) == 0) continue;
        names.push_back(stem);
    }
    return names;
}

void FillPolarisationCombo(ComboBox& polarisation, ComboBox* oscillator) {
    polarisation.ResetContent();
    for (const char* band : kBands) polarisation.AddString(band);
    polarisation.SetCurSel(0);
    if (!oscillator) return;
    oscillator->ResetContent();
    for (const char* f : kOscillators) oscillator->AddString(f);
    oscillator->SetCurSel(0);
}

char BandLetterOf(int index) {
    static constexpr char kLetters[4] = {'h', 'H', 'v', 'V'};
    // An index of -1, when nothing is selected, also gives 'h'.
    return index >= 0 && index < 4 ? kLetters[index] : 'h';
}

int BandIndexOf(char letter) {
    switch (letter) {
        case 'H': return 1;
        case 'v': return 2;
        case 'V': return 3;
        default: return 0;
    }
}

ComboBox& SatInputRow::Combo(int id) const {
    return dialog_.Ctrl<ComboBox>(id);
}

void SatInputRow::FillLists(const std::vector<std::string>& names) {
    ComboBox& satellite = Combo(ids_.satellite);
    satellite.ResetContent();
    satellite.AddString(kOpen);
    for (const std::string& name : names) satellite.AddString(Cp1252ToUtf8(name));
    ComboBox& oscillator = Combo(ids_.oscillator);
    oscillator.SetLimitText(kOscillatorChars);
    FillPolarisationCombo(Combo(ids_.polarisation), &oscillator);
}

void SatInputRow::Show(const SatInputEntry& entry, bool newerUnits) {
    ComboBox& satellite = Combo(ids_.satellite);
    const std::string name = entry.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
    satellite.SetCurSel(name.empty() ? -1 : satellite.FindStringExact(-1, Cp1252ToUtf8(name)));
    // A stored name that is not in the list ends up as "open", and storing the row then writes
    // "open".
    if (satellite.GetCurSel() < 0) satellite.SetCurSel(0);

    // An unknown letter is shown as 'h', and stored so.
    letter_ = BandLetterOf(BandIndexOf(static_cast<char>(entry.U8(SatInputEntry::kBandLetter))));
    Combo(ids_.polarisation).SetCurSel(BandIndexOf(letter_));

    ComboBox& oscillator = Combo(ids_.oscillator);
    const std::string text =
        entry.Text(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth)
            .substr(0, kOscillatorChars);
    // Empty text selects 9750, which also keeps text[0] below from being read on an empty string.
    // A value such as "9900" matches no item and is set as free text.
    const int item = text.empty() ? 0 : oscillator.FindStringExact(-1, text);
    if (item >= 0) {
        oscillator.SetCurSel(item);
    } else if (newerUnits && !std::isdigit(static_cast<unsigned char>(text[0]))) {
        oscillator.SetCurSel(0);
    } else {
        oscillator.SetCurSel(-1);
        oscillator.SetWindowText(Cp1252ToUtf8(text));
    }
}

bool SatInputRow::BandChanged() {
    const char chosen = BandLetterOf(Combo(ids_.polarisation).GetCurSel());
    // Only Low against High counts. From 'h' to 'v' the oscillator and letter_ stay as they are;
    // from 'h' to 'V' the box jumps to 10600.
    if (HighBand(chosen) == HighBand(letter_)) return false;
    letter_ = chosen;
    Combo(ids_.oscillator).SetCurSel(HighBand(chosen) ? 2 : 0);
    return true;
}

bool SatInputRow::Store(SatInputEntry& entry, const std::string& invalidText) const {
    const ComboBox& satellite = Combo(ids_.satellite);
    const ComboBox& oscillator = Combo(ids_.oscillator);
    const std::string name = satellite.GetCurSel() < 0 ? std::string(kOpen) : satellite.Text();
    // Blanks around the oscillator are no digits: kept, they would show the first item again.
    std::string frequency = WithoutOuterBlanks(Utf8ToCp1252(oscillator.Text()));
    // The transponder lists read the stored digits; a sign in front would read as none.
    EraseLeadingSignAndZeros(frequency);
    // An "open" input skips the check. Empty text reads as 0 and is refused, while 1000 and 13000
    // themselves pass. The check precedes the first write, so a refused row leaves its entry
    // unchanged.
    if (name != kOpen) {
        const long mhz = std::strtol(frequency.c_str(), nullptr, 10);
        if (mhz < 1000 || mhz > 13000) {
            MessageBox(&dialog_, invalidText, "Invalid input!", MB_OK | MB_ICONEXCLAMATION);
            dialog_.GotoDlgCtrl(ids_.oscillator);
            return false;
        }
    }
    entry.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, Utf8ToCp1252(name));
    // Read from the list and not from letter_, which is not updated by a change within the same
    // band.
    entry.U8(SatInputEntry::kBandLetter) =
        static_cast<uint8_t>(BandLetterOf(Combo(ids_.polarisation).GetCurSel()));
    entry.SetText(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth,
                  frequency.substr(0, kOscillatorChars));
    return true;
}

}  // namespace koprana

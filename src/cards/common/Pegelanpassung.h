#pragma once

#include <array>
#include <string>

#include "cards/common/LevelWriteGuard.h"
#include "comm/CardParameters.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The RF level adjustment of the current card (dialog "Adjustment"): the output levels, and
// by card type the sound carrier or IF levels of both channels or the RF calibration
// offsets. It reads and writes them at once with "Parameter &read" and "Parameter &write"
// and keeps what it shows in the records when closed with "&Close".
class Pegelanpassung : public Dialog {
public:
    // The families of card types that the dialog lays out and codes alike.
    enum class Group {
        Calibration,   // RF offsets, signed levels with a positive range on newer cards
        TableFine,     // table-configured, 0.1 dB steps
        TableCoarse,   // table-configured, levels in fifths
        If,            // IF levels of both channels
        Pair,          // two channel pairs
        TwoOutputs,    // two outputs, one level each
        Single,        // one output
        LevelOnly,     // one level, nothing else
        SoundCarriers  // level and the two sound carriers of each channel
    };
    static Group GroupOf(int type);

    // The RF offset texts: hundredths of kHz as "%d,%02d", with "-0,xx" for small negative
    // values. Parse returns false for a text that is no such number.
    static std::string FormatOffset(int value);
    static bool ParseOffset(const std::string& text, int& value);

    Pegelanpassung();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    void OnParameterRead();
    void OnParameterWrite();

    // Shows the records in the controls; stores the controls into the records (1), or
    // refuses an offset with its message (0).
    void Load();
    int Store();

    // The level lists' range in tenths of dB: from the start down to the end in steps.
    int m_RangeStart = 0, m_RangeEnd = -155, m_RangeStep = 5;
    std::string m_OffsetA, m_OffsetB;

private:
    int Type() const;
    void FillLevelLists();
    void Layout();
    // Sends the levels the records hold; false after a failure (its message shown).
    bool SendLevels();
    void FinishPendingWrite();
    void RememberLevels();

    // Selections of the lists, in the order of kLists.
    std::array<int, 8> m_Selection{};
    LevelWriteGuard guard_{*this};
    ShownRfLevels shown_;
};

// The Level buttons of the card editors: runs the adjustment of the current card modally.
void OnLevel(Window* parent);

}  // namespace koprana

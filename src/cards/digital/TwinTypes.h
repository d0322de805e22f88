#pragma once

// The card types of the twin transmodulator editor and the groups that switch whole groups
// of its fields: the input kind, the satellite search, the channel grid, the RF filter and
// the options the card carries.

namespace koprana {

enum class TwinInput { Satellite, Asi, DvbT, DvbC };

struct TwinType {
    int type;
    TwinInput input;
    bool searchMode;     // DVB-S2 search mode instead of the Viterbi rate
    bool grid;           // channel B follows channel A at the chosen grid
    bool fixedDistance;  // grid locked at "8,00"
    bool rfFilter;
    bool remapLists;  // PID remapping also as separate remap lists
    bool restricted;  // no filter transfer; program filter disabled
};

// The row of a card type; nullptr for a type the editor does not edit.
const TwinType* FindTwinType(int type);
// The 24 type codes, for the registry and the tests.
const TwinType* TwinTypesBegin();
const TwinType* TwinTypesEnd();

}  // namespace koprana

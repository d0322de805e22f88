#pragma once

// Taking a program or program packet of the unit's satellite databases into a card: the
// name, the input frequency and SAT input, and the program's parameters, after the
// duplicate question and the X/Y input warning.

#include <cstdint>

namespace koprana {

class ComboBox;
class Window;

// Program duplicates are reported (until the person declines further reports for the run);
// the main frame arms it at start.
extern int32_t ReportProgramDuplicates;

// What the assignment needs of the base-unit window it runs in.
class ProgramAssignmentOwner {
public:
    virtual ~ProgramAssignmentOwner() = default;
    // The owner of the questions and messages.
    virtual Window* PromptOwner() = 0;
    // The count of names between question marks in the program lists; setting it shows the
    // missing-name hint while it is above 0.
    virtual int MissingNameCount() const = 0;
    virtual void SetMissingNameCount(int count) = 0;
    // Tells the main frame that the project was modified.
    virtual void PostProjectModified() = 0;
};

// The program chosen in the program-A (channel 0) or program-B (channel 1) combo of `slot`
// of CurrentUnit goes into the card's record.
void AssignProgram(ProgramAssignmentOwner& owner, int slot, int channel, ComboBox& comboA,
                   ComboBox& comboB);

}  // namespace koprana

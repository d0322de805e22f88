#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/common/DefaultsOnOpen.h"
#include "project/UnitRecords.h"
#include "toolkit/Dialog.h"

namespace koprana {

struct CardRecord;

// What the decoder of a digital-to-PAL card adds to its analog output ("Options"): VPS or
// RDS, teletext, on-screen messages, WSS, output format, bottom mask, test lines, test
// picture, a fixed CNI code and a manual program selection by PIDs. It edits the two option
// blocks of one channel of the current card in the card record; the editors carry them to
// and from the card. Alt+C copies them to every other card of the same type.
class Karte_DVBT_PAL_Optionen : public Dialog {
public:
    Karte_DVBT_PAL_Optionen();

    // Set by the opener before DoModal: 0 channel A, 1 channel B.
    int m_Channel = 0;

    // Record bytes of the option blocks.
    static constexpr size_t kBlock1 = 1082, kBlock2 = 1107, kBlockWidth = 12;
    static constexpr size_t kCopyFirst = 1082, kCopyWidth = 50;
    static constexpr size_t kValid = CardRecord::kParameterBlocksReadMark;
    static constexpr uint8_t kBlock2Present = 0x40;  // bit 6 of channel A's block-1 byte 0

    // A test line as its code: lines from 329 on keep their low seven bits with bit 7 set.
    // The line a code shows (0: the test line's default line), and back. Lines a code cannot
    // hold give nothing.
    static int LineOfCode(uint8_t code, int defaultLine);
    static bool CodeOfLine(int line, uint8_t& code);
    // Whether a test line may be inserted into a data line.
    static bool PermittedLine(int line);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void ShowOptions();
    // The controls into the blocks: 1 when stored, 0 after a refusal (what was stored before
    // the refusal stays).
    int StoreOptions();
    void CopyToSameTypeCards();

private:
    CardRecord& Rec() const;
    int Type() const;
    bool SingleType() const;
    bool FmLayout() const;
    bool Block2Shown() const;
    uint8_t* Block1() const;
    uint8_t* Block2() const;
    void EnableEdit(int checkId, int editId);
    void Enable(int id, bool on = true);
    void Check(int id, bool on);
    bool Checked(int id) const;
    void ShowLine(int editId, uint8_t code, int defaultLine);
    void ShowPid(int editId, const uint8_t* at);
    // The PID fields that "manual" opens.
    void EnableManualPids(bool active);
    void StorePid(int editId, uint8_t* at);
    // A checked test line must lie in a permitted line: refused with the message (false);
    // accepted lines are noted for the duplicate check.
    bool CheckTestLine(int editId, std::vector<int>& noted);
    void StoreLine(int editId, uint8_t& code, int defaultLine);

    // The option blocks' defaults when the card's own were never read.
    DefaultsOnOpen defaults_;
};

}  // namespace koprana

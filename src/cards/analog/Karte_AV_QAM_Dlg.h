#pragma once

#include <cstdint>
#include <string>

#include "cards/common/CardEditor.h"

namespace koprana {

// The A/V encoder cards: one service encoded from a YPbPr, CVBS or HDMI input, put out as a
// QAM channel (type 110) or a COFDM channel in 2K mode (type 111) and on an ASI output. The
// encoder and stream settings live in the card's data area and travel in its configuration
// tables; the RF output lives in the card record.
class Karte_AV_QAM_Dlg : public CardEditor {
public:
    Karte_AV_QAM_Dlg();

protected:
    void FillLists() override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int ReadExtras() override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;

private:
    int Type() const;
    void ShowLabels();
    void ShowIdentifiers();
    int CollectIdentifiers();
    int CollectAsiRate();
    void OnBaseButton();
    void OnInputChange();
    void OnErrorInfo();
};

// The caption and the lines of the error-info message for the error bytes a, b, c, d.
std::string ErrorInfoText(uint8_t a, uint8_t b, uint8_t c, uint8_t d, std::string& caption);

// An ASI data rate typed in Mbit/s ("12,5", "12.5", "10,000") in kbit/s; -1 when the text
// is no such number with at most three decimals.
int64_t ParseAsiDataRate(const std::string& text);

}  // namespace koprana

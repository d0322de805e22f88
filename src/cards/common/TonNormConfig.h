#pragma once

#include <string>

#include "cards/common/DefaultsOnOpen.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The sound standard of a PAL modulator ("Settings of the sound standard"): standard, the
// offsets of both sound carriers from the vision carrier and their levels. It edits the
// project only: the 15-byte sound block of a twin card's record, or the sound fields of one
// output record of a four-output transcoder (types 198-206).
class TonNormConfig : public Dialog {
public:
    // A2, NICAM, NICAM I.
    static constexpr int kA2 = 0, kNicam = 1, kNicamI = 2;

    explicit TonNormConfig(Window* parent = nullptr, std::string title = {}, int output = 0);

    // Shown over the parent given at construction.
    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the stored values; stores the shown ones (1), or refuses a value with its message
    // and stores nothing (0).
    void Fill();
    int Store();

    // The hidden parameter buttons: the twin card's sound block from and to the card.
    void OnParameterRead();
    void OnParameterWrite();

    Window* m_pParent;
    std::string m_Title;
    int m_Output;  // output 0-3 of types 198-206
    int m_Standard = -1;
    std::string m_Carrier1, m_Carrier2;
    std::string m_Level1A, m_Level2A, m_Level1B, m_Level2B;

private:
    void OnStandardClicked();
    int StoredStandard() const;

    // The sound block's defaults when the card's own was never read.
    DefaultsOnOpen defaults_;
};

}  // namespace koprana

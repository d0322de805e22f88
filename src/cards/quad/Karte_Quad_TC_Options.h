#pragma once

// The options of one decoder of a Dive TC transcoder ("Optionen"): VPS with a fixed CNI code,
// teletext, WSS, six test lines, manual program selection with its PIDs, the OSD ticker with
// its time control and the card's time source, the error text and how both look. The dialog
// works on the decoder record in place: the enable switches store at once (Escape keeps
// that), "&Close" stores everything after checking the test lines.

#include <string>
#include <vector>

#include "toolkit/Dialog.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;
class ListControl;

// The OSD colour names and transparency names in the order of their record indexes.
void FillOsdColourCombo(ListControl& list);
void FillOsdTransparencyCombo(ListControl& list);

class Karte_Quad_TC_Options : public Dialog {
public:
    // Edits decoder record `output` (0-3) of the current card.
    explicit Karte_Quad_TC_Options(int output);

    bool OnInitDialog() override;
    void OnOK() override;

    void LoadOptions();
    // Controls to record. With `check`, a test line outside the allowed ones stops the store
    // (after the message) and the result is 0; without it such a line keeps its stored number.
    int StoreOptions(bool check);
    // 1 when `text` names a line a test line may be inserted in, else the message and 0.
    int CheckTestLine(const std::string& text);

private:
    int Type() const;
    bool Checked(int id) const;
    ComboBox& Combo(int id) const;
    void StoreAndLoad();
    void OnTimeSource();
    void OnReadTime();

    int output_;
    CLabel sample_;
};

}  // namespace koprana

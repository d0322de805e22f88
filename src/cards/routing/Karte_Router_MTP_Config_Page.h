#pragma once

// One output's tab of the "TSR-Configuration" page of the router and the Dive R: which
// SI/PSI tables the card buffers and regenerates on that output, the source input and PID
// of each table, the repetition rates, the output's TS-ID/ON-ID and CAT processing. The
// tab holds no project data of its own: Show fills it from the output's tables and Store
// writes it back. Its handlers only raise request flags; the sheet's timer acts on them.

#include <array>
#include <cstdint>
#include <string>

#include "cards/common/IdentifierTexts.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_Router_MTP_Config_Page : public PropertyPage {
public:
    Karte_Router_MTP_Config_Page();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(DataExchange& dx) override;

    // Fills the tab from the tables of output o; corrects table words as it shows them.
    void Show(int output);
    // Writes the tab into the tables of output o; `afterProcessingChange` when one of the
    // processing boxes changed. 0 when a field was refused (its message shown).
    int Store(int output, bool afterProcessingChange);
    // "Set standard repeat rates": the standard rates into the rate fields, at once.
    void SetStandardRepeatRates();

    // Request flags the handlers raise and the sheet's timer clears.
    struct Requests {
        bool baseToggle = false, settingsChanged = false, processingChanged = false,
             nitChanged = false, catDialog = false, load = false, save = false;
    };
    Requests requests;

private:
    void ShowSiTablePid(int output, int processing, uint16_t code);
    void ShowRows();
    void ShowRow(int row, bool shown);
    void Fill(int row, uint16_t value, int processing);
    void Read(int row, uint16_t& word, int processing) const;
    void OnNitBox(bool buffering);
    void SettingsChanged();
    void ProcessingChanged();
    void Enable(int id, bool on);
    void ShowControl(int id, bool on);

    int bufferSi_ = 0, processSi_ = 0, bufferNit_ = 0, processNit_ = 0, bufferEit_ = 0,
        processEit_ = 0, processCat_ = 0, manual_ = 0, mode_ = 0;
    std::array<std::string, TSR_ROW_COUNT> pid_, rate_;
    std::string tsId_, onId_;
    ShownIdBase shownBase_;  // the PID and identity fields
    // The processing bits before a processing box changed, used once by the next showing.
    bool siWasOn_ = false, eitWasOn_ = false;
    bool showing_ = false;
};

// The Dive R's tabs are the same class.
using Karte_Quad_R_Config_Page = Karte_Router_MTP_Config_Page;

}  // namespace koprana

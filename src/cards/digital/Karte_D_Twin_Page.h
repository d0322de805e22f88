#pragma once

#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_D_TWIN_Sheet;

// One channel (A or B) of the twin transmodulator: its input in one of three layouts
// (satellite, DVB-T/DVB-C, ASI) and its QAM output. The sheet fills and collects it; the
// page only raises the flags its timer takes.
class Karte_D_Twin_Page : public PropertyPage {
public:
    Karte_D_Twin_Page(Karte_D_TWIN_Sheet& sheet, int channel);

    int Channel() const { return channel_; }
    // Set by leaving the output frequency, a new RF filter or channel grid choice.
    int outputChanged = 0;
    // Set by a new input channel.
    int inputChannelChanged = 0;

    void ShowSatelliteInputLayout();
    void ShowTerrestrialInputLayout(bool dvbt);
    void ShowAsiInputLayout();

protected:
    bool OnInitDialog() override;

private:
    void FillLists();
    void Show(int id, bool on);

    Karte_D_TWIN_Sheet& sheet_;
    int channel_;
};

// The stream options of one channel: program filter PIDs, PID remapping, the stream
// identities and the CAT processing.
class Karte_D_Twin_Page_opt : public PropertyPage {
public:
    explicit Karte_D_Twin_Page_opt(int channel);

    int Channel() const { return channel_; }
    // Set by the CAT handlers of types 115, 116, 124, and by the two format buttons.
    int catChanged = 0;
    int idFormatChanged = 0;

protected:
    bool OnInitDialog() override;

private:
    void OnCatProcessing();
    int channel_;
};

// Which option fields of a page exist for the card type and channel: remapping rows, the
// CA-descriptor group and its internet-service labels.
void SetTwinOptionVisibility(Window& page, int channel);
// The two identities in the ID fields, as hex ("%.4X") or decimal by HexIdDisplay.
void ShowStreamIds(Window& page, uint16_t tsId, uint16_t onId);
// And back; an emptied field keeps its value. A text that does not read is refused with a
// message (false), and the identities after it are not read.
bool ReadStreamIds(Window& page, uint16_t& tsId, uint16_t& onId);
void ShowIdFormatButtons(Window& page);

}  // namespace koprana

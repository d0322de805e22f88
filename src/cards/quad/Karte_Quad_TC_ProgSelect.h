#pragma once

// The "Program selection" page of the Dive TC transcoders (card types 198-206): the service
// lists of the card's active inputs, read from the card, and per output (one decoder each)
// the chosen service, its two audios and subtitle and, on the two-output types, the CAM slot
// that descrambles it. Shows each output's decoder status with its error bits and the state
// of the CAM slots; opens the options of each decoder. Its choices go into the decoder
// records when the page is left.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;
class Control;
class ProgressBar;

class Karte_Quad_TC_ProgSelect : public PropertyPage {
public:
    Karte_Quad_TC_ProgSelect();

    // The editor's progress bar and status line, which the stream-information read uses.
    void SetProgressControls(ProgressBar* progress, Control* statusLine);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    // "&Read stream info": the service lists of the active inputs from the card.
    void ReadStreamInfo();
    // The AC-3 and second-audio rules of the two-output types for one output after its first
    // (kind 1) or second (kind 2) audio changed, or for every active decoder (output
    // kAllDecoders).
    // 1 when AC-3 is used or the second-audio rule is broken (after the message), else 0.
    static constexpr int kAllDecoders = 255;
    int CheckAudioRules(int output, int kind);
    void ShowDecoderStatus();
    // "Error info" of output n: the decoder's error bits read from the card.
    void ShowErrorInfo(int n);
    // "Refresh CAM-State": the state of both CAM slots read from the card.
    void RefreshCamState();
    // The pictures and captions of both slots from the CAM states the card reported.
    void ShowCamState();
    void ShowHint(bool show);

    // The stream information of input k (0-3) as the card reported it last.
    std::vector<uint8_t>& ServiceList(int k) { return lists_[static_cast<size_t>(k)]; }
    int ListsValid() const { return listsValid_; }

    // Set when the audio rules read the card's AC-3 capability: the editor shows its
    // hardware page again. Set by the editor after Program card and Reset card: the CAM
    // state pictures go back to grey.
    int hardwareRefresh = 0;
    int statusIndicatorReset = 0;

    std::array<CLabel, 4> m_Status;

private:
    int Type() const;
    bool TwoOutputs() const;
    int Outputs() const { return hasOutputsB_ ? 4 : 2; }
    int Inputs() const;
    bool ListsEmpty() const;
    int ServiceCount(int k) const;
    const uint8_t* Service(int k, int i) const;
    ComboBox& Combo(int base, int n) const;
    std::string OutputName(int n) const;
    void SetStatusLine(const std::string& text);
    void Step();

    void Layout();
    void ShowManualLabels();
    void FillServiceCombos();
    void SelectStoredService(int n);
    void FillAudioAndSubtitles(int n);
    void StoreOutput(int n);
    void OnService(int n);
    void OnAudio(int n, int kind);
    void OnCam(int n);
    void OnOptions(int n);
    void ResetCamPictures();

    std::array<std::vector<uint8_t>, 4> lists_;
    int listsValid_ = 0;
    int hasOutputsB_ = 1;
    std::array<CLabel, 4> manual_;
    CLabel hint_;
    ProgressBar* progress_ = nullptr;
    Control* statusLine_ = nullptr;
};

}  // namespace koprana

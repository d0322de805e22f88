#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"
#include "ui/Label.h"

namespace koprana {

// Whether PI codes are entered as four hexadecimal digits ("hexadecimal input"): one switch
// for every RDS dialog, kept from one opening to the next.
extern int32_t RdsHexInput;

// The RDS data of an FM output ("RDS Informations"): service name, program type, traffic and
// music/speech flags and PI code, per output channel of the radio, QPSK/PAL and FM-output PAL
// cards, or per program of the FM program cards (with the parts taken from the incoming data
// stream). Escape and the close box program the card (or do nothing when opened from an
// editor page); only "&Close" closes.
class RDS_InfomationenDlg : public Dialog {
public:
    RDS_InfomationenDlg();

    // Set by the opener before DoModal.
    int m_EditorFlag = 0;   // 1: opened from an editor page, which programs the card itself
    int m_Channel = 0;      // channel layout: 0 channel A, 1 channel B
    uint8_t m_Program = 0;  // program layout: program 0-7

    // Whether a card type keeps its RDS data per program.
    static bool ProgramLayout(int type);

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

    // Stores the fields into the record; false when a field was refused.
    bool Collect();
    void OnProgramRdsData();
    void OnAnalyseDataStream();

    // The fields.
    std::string m_Ps, m_PsExtension, m_PiText;  // PS texts as the record keeps them
    int m_PsExtensionOn = 0, m_Tp = 0, m_Ct = 0, m_PsFromSdt = 0, m_HexInput = 0;
    int m_Pty = 0, m_MusicSpeech = 0, m_Country = 0, m_Range = 0, m_ProgramReference = 1;
    int m_StreamPs = 0, m_StreamPty = 0, m_StreamRt = 0, m_StreamPi = 0, m_StreamMs = 0;

    CLabel m_SeenPs, m_SeenPty, m_SeenRt, m_SeenPi, m_SeenMs, m_SeenCt;

private:
    int Type() const;
    void ShowWords(uint16_t flags, uint16_t pi);
    // The controls into the members (without the range check), and back.
    void Take();
    void Refresh();
    void EnablePs();
    void EnablePiInput();
    void SynchronisePi();

    // The program moves values between controls and members: no synchronisation, and the
    // program reference is taken without its range check.
    bool refreshing_ = false;
};

}  // namespace koprana

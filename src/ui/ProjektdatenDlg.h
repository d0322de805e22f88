#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Dialog.h"

namespace koprana {

// The general data of the project ("Project parameters"): the site, the number of base
// units and SAT IF splitters, the TV norm, the bus controller with its modem and its TCP/IP
// access. Choosing a TV norm writes the TV norm file at once; everything else goes into the
// project on OK. Base units given up by lowering their number are cleared on OK only, so
// Escape keeps them.
class ProjektdatenDlg : public Dialog {
public:
    explicit ProjektdatenDlg(Window* parentFrame = nullptr);

    std::string m_Name1, m_Name2, m_Street, m_City;
    std::string m_ModemNumber;
    std::string m_IdCode;
    int m_BusController = 0;
    int m_TcpControl = 0;
    std::string m_UserName;
    std::string m_Password;
    int m_SavePassword = 0;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnBusControllerClicked();
    void OnUnitCountCloseUp();
    void OnTvNormChanged();
    void OnBcTypeChanged();
    void OnSavePasswordClicked();
    void FillTvNormList();
    void ApplyBusControllerRule();
    void ApplyTcpRule();
    bool FourthGeneration() const;
    void RemoveUnits(int from, int to);

    Window* parentFrame_;
    int unitCount_ = 0;       // the unit count as confirmed in this dialog
    int keepUnitsUpTo_ = -1;  // units from here on were given up (-1: none)
    int originalUnitCount_ = 0;
    // The type combo stores its choice at once (the enabling rules read it); a dialog left
    // without OK puts the type back.
    uint8_t originalGeneration_ = 0;
    // Ticking the bus controller marks it as just switched on at once, for the unit
    // addressing that follows an OK; a dialog left without OK puts the mark back too.
    int32_t originalJustEnabled_ = 0;
    // A norm chosen in the list is in force (and in the norm file) at once; a dialog left
    // without OK puts the norm that was in force back, and the norm file as it was: the
    // program's norm, which need not be the open project's.
    std::string originalTvNorm_;
    std::optional<std::vector<uint8_t>> normFileBefore_;
    // Every modem type but 1 (GSM) is an analog modem; the entry shown for the stored type,
    // so that OK leaves a type the list does not name as it is unless another is chosen.
    int shownModemEntry_ = 0;
};

// Writes the TV norm file "[TV_Norm]" with the norm's name, when the file exists in
// ProgramDir. Returns 1 when written; 0 when the file is missing (TvNormName then becomes
// the default norm) or could not be written.
int WriteTvNormFile();

}  // namespace koprana

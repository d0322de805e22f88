#pragma once

#include <array>
#include <cstdint>

#include "toolkit/Dialog.h"
#include "ui/Label.h"

namespace koprana {

// Every base unit of the project, or every SAT IF splitter, at a glance: whether it reports
// an error and how warm it is. Polled over the bus on request ("Refresh", also Escape) and,
// with the check box ticked, every ten seconds; "Details" breaks a unit in error down.
class KopfstellenstatusDlg : public Dialog {
public:
    static constexpr int kTimerId = 114;
    static constexpr uint32_t kPeriodMs = 10000;
    static constexpr uint32_t kAfterDetailMs = 1000;
    static constexpr int kBaseUnits = 0, kSplitters = 1;
    static constexpr int kRows = 20;

    explicit KopfstellenstatusDlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;
    void OnTimer(int id) override;
    // The refresh button carries the Cancel id, so Escape refreshes.
    void OnCancel() override;
    // The close box closes, as "Close" does.
    void OnClose() override;

    void SetMode(int mode);
    int Mode() const { return m_Mode; }

    // One complete poll of the 20 rows: 1 when every row was handled, 0 when it stopped.
    int PollAllUnits();
    // 1 when the row was handled or has nothing to poll, 0 when a request failed.
    int PollUnitStatus(int row);
    // Always 1; a failed reading shows "??".
    int PollUnitTemperature(int row);

    // The row's status field from the error value of the tables the poll filled.
    void ShowUnitState(int row, uint8_t error);
    // An external unit reports nothing: "n/a", without details.
    void ShowExternalUnit(int row);
    void ShowDetails(int row);

    CLabel& StatusField(int row) { return m_Status[static_cast<size_t>(row)]; }
    CLabel& TemperatureField(int row) { return m_Temperature[static_cast<size_t>(row)]; }

    Window* m_pParent;

private:
    // Rows of the mode shown: base units or splitters of the project.
    int RowCount() const;
    int PollSplitter(int row);
    int PollBaseUnit(int row);
    int PollSlotsOneByOne(int unit, int slots);
    void ResetDisplay();
    void StepProgress();
    void EndProgress();
    // A poll the person started: the timer waits, so that no tick of a prompt's message
    // loop starts a second poll inside this one.
    void RefreshNow();

    int m_Mode = kBaseUnits;
    bool m_Polling = false;
    std::array<CLabel, kRows> m_Status, m_Temperature;
};

}  // namespace koprana

// The print command of the main frame and the reports it runs.
#include <algorithm>
#include <memory>

#include "app/MainFrame.h"
#include "reports/DruckausgabeDlg.h"
#include "reports/LcnCamLists.h"
#include "reports/ProgramLists.h"
#include "reports/SystemOverview.h"
#include "toolkit/Printing.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

// This and the four list reports below share one signature, so OnPrint can hand each to its run
// helper as a member pointer. A result of 1 makes OnPrint end the page.
int CMainFrame::PrintAnalogPrograms(PrinterDC& dc) {
    return PrintAnalogProgramList(dc, this);
}

int CMainFrame::PrintDigitalPrograms(PrinterDC& dc) {
    return PrintDigitalProgramList(dc, this);
}

int CMainFrame::PrintRadioPrograms(PrinterDC& dc) {
    return PrintRadioProgramList(dc, this);
}

int CMainFrame::PrintLcnProgramList(PrinterDC& dc) {
    return PrintLcnList(dc, this);
}

int CMainFrame::PrintCamServices(PrinterDC& dc) {
    return PrintCamServiceList(dc, this);
}

// Takes a unit number as well, so it does not fit the run helper; OnPrint loops over units and
// copies for it.
int CMainFrame::PrintSystemOverview(PrinterDC& dc, int unit) {
    return PrintUnitOverview(dc, unit);
}

void CMainFrame::OnPrint() {
    DruckausgabeDlg selection;
    selection.PresetFromProject();
    if (selection.DoModal(this) != IDOK) return;
    // With no list ticked and 0 as the first unit, which stands for no unit overview, the printer
    // dialog is never shown.
    if (!selection.m_Analog && !selection.m_Digital && !selection.m_Radio && !selection.m_Lcn &&
        !selection.m_Cam && selection.m_FromSelection == 0)
        return;
    PrintDialog& printer = SharedPrintDialog();
    if (printer.DoModal(this) != IDOK) return;
    std::unique_ptr<PrinterDC> dc = printer.CreatePrinterDC();
    // The null test comes first, so StartDoc is only called on a device context that exists.
    if (!dc || dc->StartDoc("Druck") <= 0) {
        MessageBox(this, "The print job could not be started!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int copies = std::max(1, printer.GetCopies());
    // Passes times repeats equals the copies either way. Three copies of lists A and B give ABABAB
    // collated (3 passes, 1 repeat) and AAABBB otherwise (1 pass, 3 repeats).
    const int passes = printer.PrintCollate() ? copies : 1;
    const int repeats = printer.PrintCollate() ? 1 : copies;
    auto run = [&](int flag, int (CMainFrame::*report)(PrinterDC&)) {
        if (!flag) return;
        for (int r = 0; r < repeats; ++r)
            if ((this->*report)(*dc) == 1) dc->EndPage();
    };
    for (int pass = 0; pass < passes; ++pass) {
        run(selection.m_Analog, &CMainFrame::PrintAnalogPrograms);
        run(selection.m_Digital, &CMainFrame::PrintDigitalPrograms);
        run(selection.m_Radio, &CMainFrame::PrintRadioPrograms);
        run(selection.m_Lcn, &CMainFrame::PrintLcnProgramList);
        run(selection.m_Cam, &CMainFrame::PrintCamServices);
        if (selection.m_FromSelection == 0) continue;
        // Both ends are included: 2 to 4 prints units 2, 3 and 4, while a first unit above the
        // last prints none.
        for (int unit = selection.m_FromSelection; unit <= selection.m_UpToUnit; ++unit)
            for (int r = 0; r < repeats; ++r)
                if (PrintSystemOverview(*dc, unit) == 1) dc->EndPage();
    }
    if (dc->EndDoc() <= 0)
        MessageBox(this, "The print job could not be completed!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace koprana

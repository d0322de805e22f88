/*
 * Three dialogs for choosing card types and setup options. The favoured and archive dialogs show a
 * table of check boxes, each tied to a card type and subcode, and read them back on OK; the
 * favoured one also opens the other two and writes the configuration. The functions dialog maps
 * its boxes to the bits of CardSetupFlags.
 */
#include "units/KartenauswahlDlg.h"

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/CardTypeTemplates.h"
#include "units/CardTypeSelection.h"

namespace koprana {

namespace {

constexpr int kOptionBits = 4;

// Shows each box with its row's display name and its state.
void InitBoxes(Dialog& dialog, std::span<const CardTypeBox> boxes) {
    for (const CardTypeBox& b : boxes) {
        // Row 0 means no matching card type here, so the box keeps the text from its template.
        const int row = CardTypeIndex(b.type, b.subCode);
        if (row != 0)
            dialog.GetDlgItem(b.id)->SetWindowText(
                Cp1252ToUtf8(Project().cardTypes.rows[row].Name()));
        CheckCardTypeBox(dialog, b.id, b.type, b.subCode);
    }
}

void ReadBoxes(Dialog& dialog, std::span<const CardTypeBox> boxes) {
    for (const CardTypeBox& b : boxes) ReadCardTypeBox(dialog, b.id, b.type, b.subCode);
}

}  // namespace

KartenauswahlDlg::KartenauswahlDlg() : Dialog(kFavouredCardsTemplate) {
    OnCommand(IDC_FAVOURED_EXTENDED, [this] {
        KartenfunktionenDlg functions;
        functions.DoModal(this);
    });
    OnCommand(IDC_FAVOURED_ARCHIVE, [this] {
        KartenArchivauswahlDlg archive;
        archive.DoModal(this);
    });
}

bool KartenauswahlDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    savedUnit_ = CurrentUnit;
    savedCard_ = CurrentCard;
    InitBoxes(*this, FavouredCardBoxes());
    // Hiding changes only the display: ReadBoxes goes by the table and does not ask whether a box
    // is visible.
    GetDlgItem(IDC_FAVOURED_BOX_111)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_FAVOURED_BOX_206)->ShowWindow(SW_HIDE);
    return true;
}

void KartenauswahlDlg::OnOK() {
    ReadBoxes(*this, FavouredCardBoxes());
    // Must follow ReadBoxes, so that the boxes have been taken over before the configuration is
    // written.
    WriteKartenCfg();
    CurrentUnit = savedUnit_;
    CurrentCard = savedCard_;
    Dialog::OnOK();
}

KartenArchivauswahlDlg::KartenArchivauswahlDlg() : Dialog(kCardArchiveTemplate) {}

bool KartenArchivauswahlDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    savedUnit_ = CurrentUnit;
    savedCard_ = CurrentCard;
    InitBoxes(*this, ArchiveCardBoxes());
    return true;
}

// Takes over the archive boxes and puts the current unit and card back to their values at opening.
// WriteKartenCfg is not called here but in the favoured dialog's OnOK.
void KartenArchivauswahlDlg::OnOK() {
    ReadBoxes(*this, ArchiveCardBoxes());
    CurrentUnit = savedUnit_;
    CurrentCard = savedCard_;
    Dialog::OnOK();
}

KartenfunktionenDlg::KartenfunktionenDlg() : Dialog(kCardFunctionsTemplate) {}

bool KartenfunktionenDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Box n stands for bit n, so the control ids must be consecutive from IDC_FUNCTION_OP_ID.
    for (int n = 0; n < kOptionBits; ++n)
        CheckDlgButton(IDC_FUNCTION_OP_ID + n, (CardSetupFlags >> n) & 1);
    return true;
}

void KartenfunktionenDlg::OnOK() {
    // Starting from zero clears unticked options and bits 4-7. Boxes 0 and 2 ticked give 1 + 4 =
    // 5.
    uint8_t flags = 0;
    for (int n = 0; n < kOptionBits; ++n)
        if (IsDlgButtonChecked(IDC_FUNCTION_OP_ID + n) == BST_CHECKED)
            flags = static_cast<uint8_t>(flags | (1u << n));
    CardSetupFlags = flags;
    Dialog::OnOK();
}

}  // namespace koprana

#include "cards/digital/Karte_D_Twin_Page.h"

#include "cards/common/CardListFillers.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/digital/CardErrorInfo.h"
#include "cards/digital/Karte_D_TWIN_Sheet.h"
#include "cards/digital/TwinTypes.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

int CurrentType() {
    return Card(CurrentUnit, CurrentCard).Type();
}

}  // namespace

Karte_D_Twin_Page::Karte_D_Twin_Page(Karte_D_TWIN_Sheet& sheet, int channel)
    : PropertyPage(kTwinPageTemplate), sheet_(sheet), channel_(channel) {
    On(IDC_TWP_GRID, Notify::SelChange, [this] {
        const TwinType* t = FindTwinType(CurrentType());
        if ((t && t->grid) || CurrentType() == 114) outputChanged = 1;
    });
    On(IDC_TWP_OUTPUT_FREQUENCY, Notify::KillFocus, [this] { outputChanged = 1; });
    On(IDC_TWP_RF_FILTER, Notify::SelChange, [this] { outputChanged = 1; });
    On(IDC_TWP_INPUT_CHANNEL, Notify::SelChange, [this] { inputChannelChanged = 1; });
    OnCommand(IDC_TWP_LEVEL, [this] { sheet_.OpenLevel(); });
    OnCommand(IDC_TWP_ERROR_INFO, [this] {
        CardStatusArea& status = Project().cardStatus[CurrentUnit];
        const size_t at = CardStatusArea::FurtherStatusOffset(CurrentCard);
        ShowCardErrorInfo(this, status.bytes[at], status.bytes[at + 1]);
    });
}

bool Karte_D_Twin_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    Show(IDC_TWP_ERROR_INFO, false);
    outputChanged = inputChannelChanged = 0;
    FillLists();
    return true;
}

void Karte_D_Twin_Page::FillLists() {
    const int type = CurrentType();
    FillOutputChannelCombo(Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL), 0);
    if (type == 122)
        Ctrl<ComboBox>(IDC_TWP_INPUT).AddString("ASI");
    else
        FillInputCombo(Ctrl<ComboBox>(IDC_TWP_INPUT));
    ComboBox& bandwidth = Ctrl<ComboBox>(IDC_TWP_BANDWIDTH);
    for (const char* e : {"6 MHz", "7 MHz", "8 MHz"}) bandwidth.AddString(e);
    for (const char* e : {"2k", "8k", "auto"}) Ctrl<ComboBox>(IDC_TWP_FFT).AddString(e);
    FillModulationCombo(Ctrl<ComboBox>(IDC_TWP_INPUT_MODULATION));
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Ctrl<ComboBox>(IDC_TWP_VITERBI).AddString(e);
    FillGuardIntervalCombo(Ctrl<ComboBox>(IDC_TWP_GUARD));
    for (const char* e : {"auto", "DVB-S", "DVB-S2"})
        Ctrl<ComboBox>(IDC_TWP_SEARCH_MODE).AddString(e);
    FillBandwidthCombo(Ctrl<ComboBox>(IDC_TWP_GRID));
    for (int id : {IDC_TWP_RF_FILTER, IDC_TWP_ADAPTIVE})
        for (const char* e : {"No", "Yes"}) Ctrl<ComboBox>(id).AddString(e);
    FillSymbolRateCombo(Ctrl<ComboBox>(IDC_TWP_OUTPUT_SYMBOL_RATE),
                        (CardSetupFlags & 0x02) || type == 114);
    FillModulationCombo(Ctrl<ComboBox>(IDC_TWP_MODULATION));
}

void Karte_D_Twin_Page::Show(int id, bool on) {
    GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Karte_D_Twin_Page::ShowSatelliteInputLayout() {
    for (int id :
         {IDC_TWP_PACKET_EDIT, IDC_TWP_INPUT_CHANNEL, IDC_TWP_INPUT_FREQUENCY, IDC_TWP_BANDWIDTH,
          IDC_TWP_FFT, IDC_TWP_GUARD, IDC_TWP_KSPS, IDC_TWP_KSPS_UNIT, IDC_TWP_INPUT_MODULATION})
        Show(id, false);
    SetDlgItemText(IDC_TWP_FREQUENCY_LABEL, "SAT-Frequency:");
    SetDlgItemText(IDC_TWP_ROW2_LABEL, "Input:");
    SetDlgItemText(IDC_TWP_ROW3_LABEL, "Symbol rate:");
    SetDlgItemText(IDC_TWP_ROW4_LABEL, "Viterbi rate:");
    for (int id : {IDC_TWP_SAT_FREQUENCY, IDC_TWP_PACKET, IDC_TWP_FREQUENCY_UNIT, IDC_TWP_INPUT,
                   IDC_TWP_SYMBOL_RATE_UNIT, IDC_TWP_SYMBOL_RATE, IDC_TWP_ROW4_LABEL,
                   IDC_TWP_VITERBI, IDC_TWP_SEARCH_MODE_LABEL, IDC_TWP_SEARCH_MODE,
                   IDC_TWP_FREQUENCY_LABEL, IDC_TWP_ROW3_LABEL})
        Show(id, true);
}

void Karte_D_Twin_Page::ShowTerrestrialInputLayout(bool dvbt) {
    for (int id : {IDC_TWP_PACKET_EDIT, IDC_TWP_INPUT_CHANNEL, IDC_TWP_INPUT_FREQUENCY,
                   IDC_TWP_FREQUENCY_LABEL, IDC_TWP_ROW3_LABEL})
        Show(id, true);
    SetDlgItemText(IDC_TWP_FREQUENCY_LABEL, "Input Channel:");
    for (int id : {IDC_TWP_KSPS, IDC_TWP_KSPS_UNIT, IDC_TWP_INPUT_MODULATION}) Show(id, !dvbt);
    for (int id : {IDC_TWP_BANDWIDTH, IDC_TWP_FFT, IDC_TWP_GUARD, IDC_TWP_ROW4_LABEL})
        Show(id, dvbt);
    SetDlgItemText(IDC_TWP_ROW2_LABEL, dvbt ? "Bandwidth:" : "Symbol rate:");
    SetDlgItemText(IDC_TWP_ROW3_LABEL, dvbt ? "FFT-Mode:" : "Modulation:");
    if (dvbt) SetDlgItemText(IDC_TWP_ROW4_LABEL, "Guardinterval:");
    for (int id : {IDC_TWP_SAT_FREQUENCY, IDC_TWP_PACKET, IDC_TWP_FREQUENCY_UNIT, IDC_TWP_INPUT,
                   IDC_TWP_SYMBOL_RATE_UNIT, IDC_TWP_SYMBOL_RATE, IDC_TWP_VITERBI,
                   IDC_TWP_SEARCH_MODE_LABEL, IDC_TWP_SEARCH_MODE})
        Show(id, false);
}

void Karte_D_Twin_Page::ShowAsiInputLayout() {
    for (int id :
         {IDC_TWP_PACKET, IDC_TWP_SAT_FREQUENCY, IDC_TWP_FREQUENCY_LABEL, IDC_TWP_FREQUENCY_UNIT,
          IDC_TWP_ROW3_LABEL, IDC_TWP_SYMBOL_RATE_UNIT, IDC_TWP_KSPS, IDC_TWP_KSPS_UNIT,
          IDC_TWP_INPUT_MODULATION, IDC_TWP_ROW4_LABEL, IDC_TWP_SEARCH_MODE_LABEL,
          IDC_TWP_SYMBOL_RATE, IDC_TWP_VITERBI, IDC_TWP_SEARCH_MODE, IDC_TWP_INPUT_CHANNEL,
          IDC_TWP_INPUT_FREQUENCY, IDC_TWP_BANDWIDTH, IDC_TWP_FFT, IDC_TWP_GUARD})
        Show(id, false);
    Show(IDC_TWP_PACKET_EDIT, true);
    Show(IDC_TWP_INPUT, true);
    SetDlgItemText(IDC_TWP_ROW2_LABEL, "Input:");
    ComboBox& input = Ctrl<ComboBox>(IDC_TWP_INPUT);
    input.ResetContent();
    input.AddString("ASI");
    input.SetCurSel(0);
    input.EnableWindow(false);
}

Karte_D_Twin_Page_opt::Karte_D_Twin_Page_opt(int channel)
    : PropertyPage(kTwinOptionsTemplate), channel_(channel) {
    OnCommand(IDC_TWO_CAT, [this] { OnCatProcessing(); });
    for (int id : {IDC_TWO_CA_SYSTEM, IDC_TWO_OPERATOR})
        On(id, Notify::EditChange, [this] {
            if (IsOneOf(CurrentType(), {115, 116, 124})) catChanged = 1;
        });
    for (int id : {IDC_TWO_TS_FORMAT, IDC_TWO_ON_FORMAT})
        OnCommand(id, [this] { idFormatChanged = 1; });
}

bool Karte_D_Twin_Page_opt::OnInitDialog() {
    PropertyPage::OnInitDialog();
    catChanged = idFormatChanged = 0;
    return true;
}

void Karte_D_Twin_Page_opt::OnCatProcessing() {
    const bool on = IsDlgButtonChecked(IDC_TWO_CAT) == BST_CHECKED;
    GetDlgItem(IDC_TWO_CA_SYSTEM)->EnableWindow(on);
    GetDlgItem(IDC_TWO_OPERATOR)->EnableWindow(on);
    if (IsOneOf(CurrentType(), {115, 116, 124})) catChanged = 1;
}

void SetTwinOptionVisibility(Window& page, int channel) {
    const CardRecord& rec = Card(CurrentUnit, CurrentCard);
    const int type = rec.Type();
    const bool v = (rec.U8(261) & (channel == 0 ? 0x80 : 0x20)) != 0;
    if (type == 112)
        for (int id = IDC_TWO_REMAP2_FROM; id <= IDC_TWO_REMAP4_TO; ++id)
            page.GetDlgItem(id)->EnableWindow(false);
    if (IsOneOf(type, {114, 115, 116, 124}))
        for (int id = IDC_TWO_REMAP1_FROM; id <= IDC_TWO_REMAP4_TO; ++id)
            page.GetDlgItem(id)->EnableWindow(false);
    const int group[] = {IDC_TWO_CA_GROUP,  IDC_TWO_CAT,           IDC_TWO_CA_SYSTEM_LABEL,
                         IDC_TWO_CA_SYSTEM, IDC_TWO_CA_SYSTEM_HEX, IDC_TWO_OPERATOR_LABEL,
                         IDC_TWO_OPERATOR,  IDC_TWO_OPERATOR_HEX};
    const bool catTypes = IsOneOf(type, {115, 116, 124});
    if (!catTypes && (IsOneOf(type, {98, 112, 114, 120, 146, 208, 245}) ||
                      ((CardSetupFlags & 0x01) == 0 && !v))) {
        for (int id : group) page.GetDlgItem(id)->ShowWindow(SW_HIDE);
        return;
    }
    for (int id : group) page.GetDlgItem(id)->ShowWindow(SW_SHOW);
    if (IsOneOf(type, {116, 124})) {
        for (int id = IDC_TWO_PID1; id <= IDC_TWO_PID4; ++id)
            page.GetDlgItem(id)->EnableWindow(false);
        page.SetDlgItemText(IDC_TWO_CA_GROUP, "Parameter of the internet service");
        page.SetDlgItemText(IDC_TWO_CAT, "Internet ID editing");
        page.SetDlgItemText(IDC_TWO_CA_SYSTEM_LABEL, "Net provider ID:");
        page.SetDlgItemText(IDC_TWO_OPERATOR_LABEL, "Net ID:");
    }
    if (channel == 1 && catTypes)
        for (int id : {IDC_TWO_CAT, IDC_TWO_CA_SYSTEM, IDC_TWO_OPERATOR})
            page.GetDlgItem(id)->EnableWindow(false);
}

void ShowStreamIds(Window& page, uint16_t tsId, uint16_t onId) {
    page.SetDlgItemText(IDC_TWO_TS_ID, IdentityText(tsId));
    page.SetDlgItemText(IDC_TWO_ON_ID, IdentityText(onId));
}

bool ReadStreamIds(Window& page, uint16_t& tsId, uint16_t& onId) {
    const bool hex = HexIdDisplay != 0;
    return TakeIdentifierText(&page, page.GetDlgItemText(IDC_TWO_TS_ID), tsId, hex) &&
           TakeIdentifierText(&page, page.GetDlgItemText(IDC_TWO_ON_ID), onId, hex);
}

void ShowIdFormatButtons(Window& page) {
    for (int id : {IDC_TWO_TS_FORMAT, IDC_TWO_ON_FORMAT})
        page.SetDlgItemText(id, HexIdDisplay ? "hex" : "dec");
}

}  // namespace koprana

#include "cards/digital/Karte_D_Twin4_Sheet.h"

#include <cstdio>
#include <string>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/digital/CardErrorInfo.h"
#include "cards/digital/NetworkInformationRead.h"
#include "cards/digital/ProjectPassword.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/Twin4Templates.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

constexpr uint8_t kKeptBit = 0x08, kOffBit = 0x10, kInvertedBit = 0x20, kRfFilterOffBit = 0x40;

CardEditorPlan Twin4Plan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_T4S_READ;
    plan.ids.program = IDC_T4S_PROGRAM;
    plan.ids.statusLine = IDC_T4S_STATUS_LINE;
    plan.ids.progress = IDC_T4S_PROGRESS;
    plan.ids.typeLabel = IDC_T4S_TYPE;
    plan.ids.versionLabel = IDC_T4S_VERSION;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 80;
    plan.passwordCheck = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 4000;
    plan.outputs = 0;  // the read names output A itself, before the filter reads
    return plan;
}

bool SearchModeType(int type) {
    return type == 244 || type == 247;
}

// "%.4d  (%.4X hex)": the identities of channel B's source, decimal and hexadecimal.
std::string IdentityPair(uint16_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4d  (%.4X hex)", value, value);
    return text;
}

}  // namespace

// ---- channel page ---------------------------------------------------------------------

Karte_D_Twin4_Page::Karte_D_Twin4_Page(Karte_D_Twin4_Sheet& sheet, int channel)
    : PropertyPage(kTwin4PageTemplate), sheet_(sheet), channel_(channel) {
    On(IDC_T4P_RF_FILTER, Notify::SelChange, [this] { rfFilterChanged = 1; });
    OnCommand(IDC_T4P_LEVEL, [this] { sheet_.OpenLevel(); });
    OnCommand(IDC_T4P_ERROR_INFO, [this] {
        CardStatusArea& status = Project().cardStatus[CurrentUnit];
        const size_t at = CardStatusArea::FurtherStatusOffset(CurrentCard);
        ShowCardErrorInfo(this, status.bytes[at], status.bytes[at + 1]);
    });
}

bool Karte_D_Twin4_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    rfFilterChanged = 0;
    FillInputCombo(Ctrl<ComboBox>(IDC_T4P_INPUT));
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Ctrl<ComboBox>(IDC_T4P_VITERBI).AddString(e);
    for (const char* e : {"auto", "DVB-S", "DVB-S2"})
        Ctrl<ComboBox>(IDC_T4P_SEARCH_MODE).AddString(e);
    FillBandwidthCombo(Ctrl<ComboBox>(IDC_T4P_GRID));
    for (const char* e : {"No", "Yes"}) Ctrl<ComboBox>(IDC_T4P_RF_FILTER).AddString(e);
    FillSymbolRateCombo(Ctrl<ComboBox>(IDC_T4P_OUTPUT_SYMBOL_RATE), 0);
    FillModulationCombo(Ctrl<ComboBox>(IDC_T4P_MODULATION));
    return true;
}

// ---- the editor -----------------------------------------------------------------------

Karte_D_Twin4_Sheet::Karte_D_Twin4_Sheet()
    : CardEditor(kTwin4SheetTemplate, Twin4Plan()), pageA_(*this, 0), pageB_(*this, 1) {
    OnCommand(IDC_T4S_SIGNAL_QUALITY, [this] { OnSignalQuality(); });
}

Karte_D_Twin4_Sheet::~Karte_D_Twin4_Sheet() = default;

bool Karte_D_Twin4_Sheet::HasFilterFunction() const {
    return Record().Type() != 117;
}

void Karte_D_Twin4_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(pageA_);
    sheet.AddPage(pageB_);
    if (HasFilterFunction())
        sheet.AddPage(tree_);
    else
        sheet.AddPage(opt_);
}

void Karte_D_Twin4_Sheet::RenameTabs(PropertySheet& sheet) {
    sheet.SetTabText(1, "Channel B");
}

void Karte_D_Twin4_Sheet::PrepareFields() {
    wentOnline_ = false;
    // A card found online is left so, unless the editor that closed for this one took it
    // online (a take-over of another type of the family reopens here).
    onlineAtOpen_ = ThisCardOnline() && ReopenEditorFlag == 0;
    channelPageShown = 0;
}

void Karte_D_Twin4_Sheet::ShowRecord() {
    ShowTypeName();
    ShowChannelPage(0);
    ShowChannelPage(1);
    if (HasFilterFunction())
        tree_.ShowMtpLists();
    else
        opt_.ShowDropPassLists();
    for (int ch = 0; ch < 2; ++ch)
        ChannelPage(ch).GetDlgItem(IDC_T4P_ERROR_INFO)->ShowWindow(SW_HIDE);
    ShowStatus();
}

void Karte_D_Twin4_Sheet::ShowChannelPage(int ch) {
    Karte_D_Twin4_Page& p = ChannelPage(ch);
    CardRecord& rec = Record();
    const int type = rec.Type();
    const ChannelFields& f = CardRecord::Channel(ch);
    auto enable = [&p](int id, bool on) { p.GetDlgItem(id)->EnableWindow(on); };
    auto show = [&p](int id, bool on) { p.GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };

    // 1. Fields the start-up switch or a free output channel open.
    if (UnlockFieldSwitch) {
        for (int id :
             {IDC_T4P_INPUT, IDC_T4P_SYMBOL_RATE, IDC_T4P_VITERBI, IDC_T4P_OUTPUT_FREQUENCY})
            enable(id, true);
        if (ch == 0) enable(IDC_T4P_SAT_FREQUENCY, true);
    }
    if (ch == 0 && rec.Label(0) == "free") enable(IDC_T4P_OUTPUT_FREQUENCY, true);

    // 2-3. Input fields, spectrum and switch.
    p.SetDlgItemText(IDC_T4P_PACKET, Cp1252ToUtf8(rec.NameText(ch)));
    std::string text;
    FormatRecordFrequency(text, ch);
    p.SetDlgItemText(IDC_T4P_SAT_FREQUENCY, text);
    ShowInputSelection(p.Ctrl<ComboBox>(IDC_T4P_INPUT), ch);
    const uint8_t flags = rec.U8(f.flags);
    p.CheckRadioButton(IDC_T4P_SPECTRUM_NORM, IDC_T4P_SPECTRUM_INV,
                       (flags & kInvertedBit) ? IDC_T4P_SPECTRUM_INV : IDC_T4P_SPECTRUM_NORM);
    p.CheckDlgButton(IDC_T4P_ACTIVE, (flags & kOffBit) ? BST_UNCHECKED : BST_CHECKED);
    FormatStoredFrequency(ch, text, 0);
    p.SetDlgItemText(IDC_T4P_SYMBOL_RATE, text);

    // 4. Search mode or Viterbi rate.
    ComboBox& viterbi = p.Ctrl<ComboBox>(IDC_T4P_VITERBI);
    ComboBox& search = p.Ctrl<ComboBox>(IDC_T4P_SEARCH_MODE);
    if (SearchModeType(type)) {
        viterbi.EnableWindow(false);
        const uint8_t mode = rec.U8(f.fec);
        search.SetCurSel(mode == 0x00 ? 1 : mode == 0xFF ? 2 : 0);
    } else {
        // "auto" (code 0) is the list's first entry: without the preset it showed no entry
        // or the other channel's, and the collect stored that.
        SelectFecCombo(viterbi, ch, 1);
        search.SetCurSel(1);
        search.EnableWindow(false);
    }

    // 5. The source identities (channel B only), the channel grid is not used.
    for (int id : {IDC_T4P_TS_ID_LABEL, IDC_T4P_TS_ID, IDC_T4P_ON_ID_LABEL, IDC_T4P_ON_ID})
        show(id, ch == 1);
    if (ch == 1) {
        p.SetDlgItemText(IDC_T4P_TS_ID, IdentityPair(rec.U16(1050)));
        p.SetDlgItemText(IDC_T4P_ON_ID, IdentityPair(rec.U16(1052)));
    }
    for (int id : {IDC_T4P_GRID_LABEL, IDC_T4P_GRID, IDC_T4P_GRID_UNIT}) show(id, false);
    p.Ctrl<ComboBox>(IDC_T4P_GRID).SetCurSel(0);

    // 6. The RF filter of type 247 (a card setting: channel B shows channel A's).
    const bool rfFilter = type == 247;
    show(IDC_T4P_RF_FILTER_LABEL, rfFilter);
    show(IDC_T4P_RF_FILTER, rfFilter);
    if (rfFilter) {
        p.Ctrl<ComboBox>(IDC_T4P_RF_FILTER).SetCurSel((rec.U8(29) & kRfFilterOffBit) ? 0 : 1);
        enable(IDC_T4P_RF_FILTER, ch == 0);
    }
    show(IDC_T4P_LEVEL, SearchModeType(type));

    // 7. The output: channel A's only; channel B has none.
    if (ch == 0) {
        p.SetDlgItemText(IDC_T4P_OUTPUT_CHANNEL, Cp1252ToUtf8(rec.Label(0)));
        p.SetDlgItemText(
            IDC_T4P_OUTPUT_FREQUENCY,
            FormatBcdFrequency(rec.U8(f.outputFrequency + 1), rec.U8(f.outputFrequency), false));
        SelectSymbolRateEntry(0, p.Ctrl<ComboBox>(IDC_T4P_OUTPUT_SYMBOL_RATE));
        p.Ctrl<ComboBox>(IDC_T4P_MODULATION).SetCurSel(rec.U8(f.modulation) >> 4);
    } else {
        for (int id : {IDC_T4P_ACTIVE, IDC_T4P_SPECTRUM_NORM, IDC_T4P_SPECTRUM_INV,
                       IDC_T4P_OUTPUT_SYMBOL_RATE, IDC_T4P_MODULATION, IDC_T4P_OUTPUT_FREQUENCY})
            enable(id, false);
        p.SetDlgItemText(IDC_T4P_GROUP_OUTPUT, "No RF-Output paramters!");
    }
}

int Karte_D_Twin4_Sheet::StoreChannel(int ch) {
    Karte_D_Twin4_Page& p = ChannelPage(ch);
    CardRecord& rec = Record();
    const int type = rec.Type();
    const ChannelFields& f = CardRecord::Channel(ch);
    auto sel = [&p](int id) { return p.Ctrl<ComboBox>(id).GetCurSel(); };

    rec.SetName(ch, Utf8ToCp1252(p.GetDlgItemText(IDC_T4P_PACKET)).substr(0, 20));
    std::string text = p.GetDlgItemText(IDC_T4P_SAT_FREQUENCY);
    StoreBcdFrequency(text, ch);

    // The flags: bit 3 kept, spectrum, input, RF filter (A), switch.
    const uint8_t oldInput = rec.U8(f.flags) & 0x03;
    rec.U8(f.flags) &= kKeptBit;
    if (p.GetCheckedRadioButton(IDC_T4P_SPECTRUM_NORM, IDC_T4P_SPECTRUM_INV) ==
        IDC_T4P_SPECTRUM_INV)
        rec.U8(f.flags) |= kInvertedBit;
    const int unitType = Unit(CurrentUnit).UnitType();
    const int input = sel(IDC_T4P_INPUT);
    if (unitType == 0 || unitType == 4)
        rec.U8(f.flags) |= static_cast<uint8_t>(input >= 0 ? input & 0x03 : oldInput);
    else if (input >= 0)
        rec.U8(f.satInput) = static_cast<uint8_t>(input);
    if (ch == 0 && type == 247 && sel(IDC_T4P_RF_FILTER) == 0) rec.U8(29) |= kRfFilterOffBit;
    if (p.IsDlgButtonChecked(IDC_T4P_ACTIVE) != BST_CHECKED) rec.U8(f.flags) |= kOffBit;

    text = p.GetDlgItemText(IDC_T4P_SYMBOL_RATE);
    NormaliseSymbolRateText(text);  // "27,5" is 27.50 MS/s on both channels
    StoreBcdValue(text, ch, 0);
    if (SearchModeType(type)) {
        static constexpr uint8_t kModes[] = {0x80, 0x00, 0xFF};
        if (const int mode = sel(IDC_T4P_SEARCH_MODE); mode >= 0) rec.U8(f.fec) = kModes[mode];
    } else {
        StoreFecCode(p.Ctrl<ComboBox>(IDC_T4P_VITERBI), ch);
    }

    // Channel B has no output: its disabled, unfilled output fields would store a
    // modulation beyond the list, frequency 0 and its label; those bytes stay as they are.
    if (ch == 1) return 1;
    std::string output = p.GetDlgItemText(IDC_T4P_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, rec.Bytes() + f.outputFrequency + 1, 0);
    OutputChannelText(0, CurrentUnit, CurrentCard, 1);
    if (CheckOutputSymbolRate(this, p.Ctrl<ComboBox>(IDC_T4P_OUTPUT_SYMBOL_RATE), 0) == 0) return 0;
    if (const int m = sel(IDC_T4P_MODULATION); m >= 0)
        rec.U8(f.modulation) = static_cast<uint8_t>(m << 4);
    return 1;
}

int Karte_D_Twin4_Sheet::CollectRecord() {
    if (CollectAllPages() != 1) return 0;
    UpdateWindow();
    if (StoreChannel(0) == 0) return 0;
    StoreChannel(1);
    if (HasFilterFunction())
        tree_.StoreMtpLists();
    else
        opt_.CheckDropPassLists();  // the answer changes nothing here
    return 1;
}

void Karte_D_Twin4_Sheet::ShowStatus() {
    ShowChannelStatus(0);
    ShowChannelStatus(1);
}

void Karte_D_Twin4_Sheet::ShowChannelStatus(int ch) {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    if (status.ValidMark(CurrentCard, ch) == 0) return;
    Karte_D_Twin4_Page& p = ChannelPage(ch);
    std::string code, message = p.GetDlgItemText(IDC_T4P_STATUS_MESSAGE);
    std::string advice = p.GetDlgItemText(IDC_T4P_STATUS_ADVICE);
    CardStatusText(status.StatusByte(CurrentCard, ch), 0, code, message, advice);
    // Both pages decide on channel A's status: the card has one output.
    const uint8_t a = status.StatusByte(CurrentCard, 0);
    const size_t at = CardStatusArea::FurtherStatusOffset(CurrentCard);
    Control* info = p.GetDlgItem(IDC_T4P_ERROR_INFO);
    if (a & 0x90) {
        if (status.bytes[at] != 0 || status.bytes[at + 1] != 0) info->ShowWindow(SW_SHOW);
    } else {
        info->ShowWindow(SW_HIDE);
        const size_t sat = CardRecord::Channel(ch).inputFrequency;
        if (a <= 15 && Record().U8(sat) == 0 && Record().U8(sat + 1) == 0) {
            code.clear();
            message.clear();
            advice = "no SAT-Program selected!";
        }
    }
    p.SetDlgItemText(IDC_T4P_STATUS_CODE, code);
    p.SetDlgItemText(IDC_T4P_STATUS_MESSAGE, message);
    p.SetDlgItemText(IDC_T4P_STATUS_ADVICE, advice);
}

int Karte_D_Twin4_Sheet::GoOnline() {
    if (SetCardOnlineMode(1, this, CurrentUnit, CurrentCard, 0) != 1) return 0;
    wentOnline_ = true;
    return 1;
}

int Karte_D_Twin4_Sheet::ReadExtras() {
    CardRecord& rec = Record();
    const int unit = CurrentUnit, slot = CurrentCard;
    const int r =
        DeviceRequest(unit, rec.Bytes() + CardRecord::kType, this, 0x00, slot, CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(30);
    OutputChannelText(0, unit, slot, 1);
    MatchCardTransponder(0, 1);
    MatchCardTransponder(1, 1);
    if (!HasFilterFunction()) {
        SetProgress(60);
        if (ExtendedCardCommand(slot, unit, this, 0x12, 0x00) == 0) return 0;
        SetProgress(80);
        if (ExtendedCardCommand(slot, unit, this, 0x12, 0x80) == 0) return 0;
    } else {
        SetProgress(60);
        subcmd::Begin(0x42);
        if (subcmd::Send(unit, slot, this) != 0) return 0;
        // Bytes a short answer did not carry count as 0.
        if (subcmd::Data(4) & 0x01) {
            rec.SetTransportStreamId(0, subcmd::Word(0));
            rec.SetOriginalNetworkId(0, subcmd::Word(2));
        }
        if (GoOnline() == 0) return 0;
        SetProgress(63);
        if (ReadSidFilterList(this, unit, slot, 0) != 1) return 0;
        SetProgress(65);
        if (ReadPidFilterList(this, unit, slot, 0) != 1) return 0;
        SetProgress(70);
        if (ReadPidFilterList(this, unit, slot, 1) != 1) return 0;
        SetProgress(75);
        if (ReadPidRemapList(this, unit, slot, 1) != 1) return 0;
        SetProgress(80);
        if (ReadCaSystemIdList(this, unit, slot, 0) != 1) return 0;
        if (ReadSiFilterFlags(this, unit, slot) != 1) return 0;
        if (ExtendedCardCommand(slot, unit, this, 0x44, 0) == 0) return 0;
    }
    if (ReadRfLevelAdjust(this, unit, slot) == 0) {
        SetProgress(100);
        ReadCardStatus(unit, this, slot, true);
    }
    return 1;
}

bool Karte_D_Twin4_Sheet::AskPassword() {
    return AskProjectPassword(this) == 1;
}

int Karte_D_Twin4_Sheet::CheckVersionLimits(const CardRecord& /*installed*/) {
    SetStatusLine(cardtext::kProgramming);
    // The card's level adjustment is read first, so that the write does not overwrite it.
    if (Record().U8(CardRecord::kReadMark) == 0 &&
        ReadRfLevelAdjust(this, CurrentUnit, CurrentCard) != 0)
        return 0;
    return 1;
}

int Karte_D_Twin4_Sheet::ProgramTransfers() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (!HasFilterFunction()) {
        SetProgress(30);
        if (ExtendedCardCommand(slot, unit, this, 0x13, 0x00) == 0) return 0;
        SetProgress(35);
        if (ExtendedCardCommand(slot, unit, this, 0x13, 0x80) == 0) return 0;
    } else {
        if (GoOnline() == 0) return 0;
        if (CheckPidFilterConfig(unit, slot, this, nullptr, 0) == 0) return 0;
        SetProgress(30);
        if (WriteSidFilterList(this, unit, slot, 0) != 1) return 0;
        SetProgress(35);
        if (WritePidFilterList(this, unit, slot, 0) != 1) return 0;
        SetProgress(40);
        if (WritePidFilterList(this, unit, slot, 1) != 1) return 0;
        SetProgress(45);
        if (WritePidRemapList(this, unit, slot, 1) != 1) return 0;
        SetProgress(50);
        if (WriteCaSystemIdList(this, unit, slot, 0) != 1) return 0;
        SetProgress(55);
        if (WriteSiFilterFlags(this, unit, slot) != 1) return 0;
        if (WriteSourceLockInfo(this, unit, slot, 1, 1) != 1) return 0;
        if (ExtendedCardCommand(slot, unit, this, 0x43, 0) == 0) return 0;
        int entries = 0;
        const uint8_t nit = Settings().NitFlags();
        if ((nit & 0x01) && !(nit & 0x08) && !CardPassesNitPid(slot, unit) &&
            ReadNetworkInformation(entries) == 0)
            return 0;
        if (ExtendedCardCommand(slot, unit, this, 0x35, static_cast<uint8_t>(entries)) == 0)
            return 0;
    }
    SetProgress(85);
    SetStatusLine(cardtext::kStored);
    return WriteRfLevelAdjust(this, unit, slot) == 0 ? 1 : 0;
}

int Karte_D_Twin4_Sheet::ReadNetworkInformation(int& entries) {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardRecord& rec = Record();
    if (StartNetworkInformationRead(*this) == 0) return 0;
    // An unused or switched-off channel A never receives identities: nothing to wait for.
    const bool wanted = !rec.NameText(0).empty() && !rec.OutputOff(0);
    uint8_t state = 0;
    for (int attempt = 0; wanted && attempt < 25; ++attempt) {
        if (Progress()) Progress()->StepIt();
        DelayMs(500);
        subcmd::Begin(0x42);
        if (subcmd::Send(unit, slot, this) != 0) return 0;
        state = subcmd::Data(4);
        if (!(state & 0x02) && (state & 0x01)) {
            rec.SetTransportStreamId(0, subcmd::Word(0));
            rec.SetOriginalNetworkId(0, subcmd::Word(2));
            break;
        }
        if (attempt + 1 < 25) DelayMs(1500);
    }
    if (state & 0x02)
        MessageBox(this,
                   "It was not possible to read the network information!\nThe network "
                   "information of the database will be taken.\n\nReason: No SAT-Signal!\n\n",
                   std::to_string(unit + 1) + ". Base-unit / " + std::to_string(slot + 1) +
                       ". plug-in card / Channel A",
                   MB_OK | MB_ICONEXCLAMATION);
    if (SendNetworkName(this, unit, slot) != 1) return 0;
    if (Progress()) Progress()->StepIt();
    if (Settings().NitFlags() & 0x01) {
        entries = SendNitTransportEntries(this, unit, slot);
        if (entries == 255) return 0;
        if (Progress()) Progress()->StepIt();
    }
    return 1;
}

int Karte_D_Twin4_Sheet::AfterWrite() {
    tree_.changed = 0;
    return 1;
}

int Karte_D_Twin4_Sheet::ReadBack() {
    ReadCardStatus(CurrentUnit, this, CurrentCard, true);
    return 1;
}

void Karte_D_Twin4_Sheet::OnFinalStep(Command command, bool ok) {
    // A failed read still shows what the records hold.
    if (command == Command::Read && !ok) ShowRecord();
}

void Karte_D_Twin4_Sheet::OnSignalQuality() {
    if (Busy()) return;
    BitfehlermessungDlg dialog;
    dialog.m_Input = 0;
    if (GoOnline() == 0) return;
    if (Sheet()->GetActiveIndex() == 1) dialog.m_Input = 1;
    dialog.DoModal(this);
}

bool Karte_D_Twin4_Sheet::TickWork() {
    const int active = Sheet()->GetActiveIndex();
    if (active < 2) channelPageShown = 1;
    if (active == 0 && pageA_.rfFilterChanged) {
        pageA_.rfFilterChanged = 0;
        if (Record().Type() == 247) {
            uint8_t& flags = Record().U8(29);
            if (pageA_.Ctrl<ComboBox>(IDC_T4P_RF_FILTER).GetCurSel() == 0)
                flags |= kRfFilterOffBit;
            else
                flags &= static_cast<uint8_t>(~kRfFilterOffBit);
            // Page B shows the card's setting; the rest of it keeps what was chosen there.
            pageB_.Ctrl<ComboBox>(IDC_T4P_RF_FILTER).SetCurSel((flags & kRfFilterOffBit) ? 0 : 1);
        }
    }
    if (HasFilterFunction()) {
        if (tree_.viewOpened) {
            tree_.viewOpened = 0;
            tree_.openRequest = 0;
            channelPageShown = 0;
        } else {
            tree_.openRequest = active == 2 && channelPageShown ? 1 : 0;
        }
    }
    return false;
}

int Karte_D_Twin4_Sheet::BeforeClose() {
    if (HasFilterFunction() && tree_.changed &&
        MessageBox(this, "Transmit the Service-/ PID-Filter parameters  into the plug-in card?",
                   "Service-/ PID-Filter changed!", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        ProgramCard();
        return 0;
    }
    if (LeaveOnlineOnClose()) {
        if (SetCardOnlineMode(0, this, CurrentUnit, CurrentCard, 0) != 1) return 0;
    }
    wentOnline_ = false;
    return 1;
}

bool Karte_D_Twin4_Sheet::ThisCardOnline() const {
    return CardOnlineModeState.mode == 1 && CardOnlineModeState.unit == CurrentUnit &&
           CardOnlineModeState.slot == CurrentCard;
}

bool Karte_D_Twin4_Sheet::LeaveOnlineOnClose() const {
    return (wentOnline_ && CardOnlineModeState.mode == 1) || (!onlineAtOpen_ && ThisCardOnline());
}

void Karte_D_Twin4_Sheet::BeforeRun(Command) {
    // The FIFO measurement's timer fires in every prompt of the run: its reads would go to
    // the card between the run's requests.
    if (!HasFilterFunction()) opt_.StopMeasurement();
}

void Karte_D_Twin4_Sheet::OnClosing() {
    if (!HasFilterFunction()) opt_.StopMeasurement();
    // Escape leaves the card as it found it too.
    if (LeaveOnlineOnClose()) SetCardOnlineMode(0, this, CurrentUnit, CurrentCard, 0);
    wentOnline_ = false;
}

}  // namespace koprana

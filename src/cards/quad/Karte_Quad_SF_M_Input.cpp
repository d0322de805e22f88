/*
 * Loads and stores the page of the two tuners and, on card type 248, of two further front ends.
 * The high half of a tuner's kind byte is its delivery system, and it decides which controls are
 * laid out, how they are filled and which record bytes are written. Showing therefore lays out a
 * tuner before loading it, and a changed delivery system is stored and the page shown again.
 * Choosing a channel only fills in the frequency and bandwidth fields; the records follow when the
 * page is left.
 */
#include "cards/quad/Karte_Quad_SF_M_Input.h"

#include <cstdio>

#include "cards/common/Bitfehler_Multi_Dlg.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;

// The bandwidth code kept in the second symbol-rate byte, shifted left by three.
int BandwidthCode(int n) {
    // A byte of 0x18 gives code 3, which BandwidthDigit turns into '7'. StoreTuner holds the
    // reverse mapping, and the two must agree.
    return Record().U8(CardRecord::Channel(n).inputSymbolRate + 1) >> 3;
}
char BandwidthDigit(int code) {
    // Codes other than 3, 4 and 5 count as 8 MHz, including a byte of 0; StoreTuner itself writes
    // 2 for it.
    return code == 3 ? '7' : code == 4 ? '6' : code == 5 ? '5' : '8';
}

// Selects the entry that begins with `digit` ("7 MHz", or "7" on the cards that list bare
// digits); none: the last entry.
void SelectBandwidth(ComboBox& list, char digit) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (!list.GetLBText(i).empty() && list.GetLBText(i)[0] == digit) {
            list.SetCurSel(i);
            return;
        }
    // On an empty list this is -1, which means no selection.
    list.SetCurSel(list.GetCount() - 1);
}

// "474,0" for the BCD word 0x4740: the four digits with a comma before the last.
std::string FrequencyText(uint16_t word) {
    char digits[8];
    // The precision pads to four digits, so 0x0500 becomes "050,0" and the cut after the third
    // digit always finds enough characters.
    std::snprintf(digits, sizeof digits, "%.4X", static_cast<unsigned>(word));
    std::string text(digits);
    return text.substr(0, 3) + "," + text.substr(3);
}

}  // namespace

Karte_Quad_SF_M_Input::Karte_Quad_SF_M_Input() : PropertyPage(kQuadTunerInputTemplate) {
    for (int n = 0; n < 2; ++n) {
        // The delivery system decides the layout, so the page is stored and then shown again;
        // showing first would bring back the old system from the record.
        On(IDC_QTI_TUNER_MODE + n, Notify::SelChange, [this] {
            OnKillActive();
            OnSetActive();
        });
        On(IDC_QTI_CHANNEL + n, Notify::SelChange, [this, n] { ApplyChannel(n); });
    }
    for (int n = 0; n < 4; ++n) {
        OnCommand(IDC_QTI_ACTIVE + n, [this, n] {
            ClearInputPidFilters(*this, n, m_Active[n],
                                 ExaminedOutputs(InputPageKind::QuadSfM, Type()));
        });
        OnCommand(IDC_QTI_QUALITY + n, [this, n] { OnSignalQuality(n); });
        OnCommand(IDC_QTI_HEX_DEC + n, [this] { OnHexDec(); });
    }
    OnCommand(IDC_QTI_ERROR_INFO,
              [this] { ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, kTunerErrors); });
}

int Karte_Quad_SF_M_Input::Type() const {
    return Record().Type();
}

// Relies on the control IDs of a kind being consecutive, one for each front end.
ComboBox& Karte_Quad_SF_M_Input::List(int base, int n) const {
    return Ctrl<ComboBox>(base + n);
}

void Karte_Quad_SF_M_Input::DoDataExchange(DataExchange& dx) {
    for (int n = 0; n < 4; ++n) {
        // Converted here, so that cutting the names to their 20 counts characters.
        DDX_TextCp1252(dx, IDC_QTI_PACKET + n, m_Packet[n]);
        DDX_Text(dx, IDC_QTI_TS_ID + n, m_TsId[n]);
        DDX_Text(dx, IDC_QTI_ON_ID + n, m_OnId[n]);
        DDX_Check(dx, IDC_QTI_ACTIVE + n, m_Active[n]);
        DDX_Check(dx, IDC_QTI_LOCK + n, m_Lock[n]);
    }
    // Frequency, symbol rate, modulation and supply exist for the two tuners only, so front ends 2
    // and 3 are left out.
    for (int n = 0; n < 2; ++n) {
        DDX_Text(dx, IDC_QTI_FREQUENCY + n, m_Frequency[n]);
        DDX_Text(dx, IDC_QTI_SYMBOL_RATE + n, m_SymbolRate[n]);
        DDX_Text(dx, IDC_QTI_MODULATION + n, m_Modulation[n]);
        DDX_Check(dx, IDC_QTI_SUPPLY + n, m_Supply[n]);
    }
}

bool Karte_Quad_SF_M_Input::OnInitDialog() {
    PropertyPage::OnInitDialog();
    m_StatusRefresh = 0;
    for (int n = 0; n < 2; ++n) {
        m_Status[n].SubclassDlgItem(IDC_QTI_STATUS + n, *this);
        FillOutputChannelCombo(List(IDC_QTI_CHANNEL, n), 0);
        FillGuardIntervalCombo(List(IDC_QTI_GUARD, n));
    }
    FillDvbtBandwidthCombo(List(IDC_QTI_BANDWIDTH, 1), 0);
    return true;
}

// Decides visibility from the record, not from the list, so a new delivery system must be stored
// first. A kind byte above 15 has a non-zero high half and means terrestrial: 0x10 and 0x20 do,
// 0x05 does not.
void Karte_Quad_SF_M_Input::LayoutTuner(int n) {
    const bool asi = Type() == 156;
    const bool terrestrial = Data().InputKind(n) > 15;
    const auto show = [&](int base, bool on) {
        GetDlgItem(base + n)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    for (int base : {IDC_QTI_CHANNEL, IDC_QTI_FREQUENCY, IDC_QTI_RATE_LABEL, IDC_QTI_MODE_LABEL})
        show(base, !asi);
    // Type 156 has no tuning fields at all, so the layout ends here and the labels are left
    // untouched.
    if (asi) {
        for (int base : {IDC_QTI_SYMBOL_RATE, IDC_QTI_BANDWIDTH, IDC_QTI_MODULATION,
                         IDC_QTI_FFT_MODE, IDC_QTI_GUARD_LABEL, IDC_QTI_GUARD, IDC_QTI_SUPPLY})
            show(base, false);
        return;
    }
    SetDlgItemText(IDC_QTI_RATE_LABEL + n, terrestrial ? "Bandwidth:" : "Symbol rate:");
    SetDlgItemText(IDC_QTI_MODE_LABEL + n, terrestrial ? "FFT-Mode:" : "Modulation:");
    show(IDC_QTI_BANDWIDTH, terrestrial);
    show(IDC_QTI_SYMBOL_RATE, !terrestrial);
    show(IDC_QTI_MODULATION, !terrestrial);
    show(IDC_QTI_FFT_MODE, terrestrial);
    if (terrestrial)
        FillFftModeCombo(List(IDC_QTI_FFT_MODE, n));
    else
        FillModulationCombo(List(IDC_QTI_FFT_MODE, n));
    show(IDC_QTI_GUARD_LABEL, terrestrial);
    show(IDC_QTI_GUARD, terrestrial);
    show(IDC_QTI_SUPPLY, terrestrial);
}

// LayoutTuner has to run before ShowTuner: it shows FFT mode and guard interval for each
// terrestrial tuner, and ShowTuner then hides them again for the second terrestrial system.
bool Karte_Quad_SF_M_Input::OnSetActive() {
    for (int n = 0; n < 2; ++n) {
        FillDeliverySystemCombo(List(IDC_QTI_TUNER_MODE, n));
        LayoutTuner(n);
    }
    ShowLockIds();
    ShowHexDecLabels(*this);
    for (int n = 0; n < 2; ++n) ShowTuner(n);
    const bool router = Type() == 248;
    // Front ends 2 and 3 are shown only on type 248. On other types their controls are hidden and
    // their members are not loaded, just as OnKillActive does not store them.
    for (int n = 2; n < 4; ++n) {
        for (Control* c : Controls())
            if (c->Id() == IDC_QTI_GROUP + n || c->Hint().group == IDC_QTI_GROUP + n)
                c->ShowWindow(router ? SW_SHOW : SW_HIDE);
        if (!router) continue;
        m_Packet[n] = Data().InputName(n);
        const uint16_t flags = Data().InputFlags(n);
        m_Active[n] = flags & 0x01;
        m_Lock[n] = (flags >> 1) & 0x01;
        for (int base : {IDC_QTI_PACKET, IDC_QTI_TS_ID, IDC_QTI_ON_ID, IDC_QTI_HEX_DEC,
                         IDC_QTI_LOCK, IDC_QTI_QUALITY})
            GetDlgItem(base + n)->EnableWindow(m_Active[n] != 0);
    }
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

void Karte_Quad_SF_M_Input::ShowTuner(int n) {
    const int type = Type();
    const uint8_t tuner = Data().InputKind(n);
    const bool terrestrial = tuner > 15;
    // High half 2 is the terrestrial system with its own bandwidth list and without FFT mode and
    // guard interval.
    const bool t2 = (tuner >> 4) == 2;
    const uint16_t flags = Data().InputFlags(n);
    m_Packet[n] = Record().NameText(n);
    // The high half of the kind byte is directly the list position: 0x20 selects entry 2.
    List(IDC_QTI_TUNER_MODE, n).SetCurSel(tuner >> 4);
    // The channel whose centre frequency is the stored one, by its row in the table.
    ComboBox& channel = List(IDC_QTI_CHANNEL, n);
    const ChannelTable& table = Project().channels;
    const uint16_t stored = Record().InputFrequency(n);
    int row = -1;
    // Stops at the first row with the stored frequency. If none has it, row stays -1, and the
    // frequency field is opened for typing further down.
    for (int r = 0; r < table.rowCount && r < ChannelTable::kMaxRows && row < 0; ++r)
        if (table.rows[r].Frequency(1) == stored) row = r;
    SelectChannelRow(channel, row);
    m_Frequency[n] = FrequencyText(stored);
    if (terrestrial) {
        ComboBox& bandwidth = List(IDC_QTI_BANDWIDTH, n);
        // The list is refilled before the selection is made, because its entries depend on the
        // terrestrial system.
        FillDvbtBandwidthCombo(bandwidth, t2 ? 1 : 0);
        SelectBandwidth(bandwidth, BandwidthDigit(BandwidthCode(n)));
        for (int base : {IDC_QTI_MODE_LABEL, IDC_QTI_FFT_MODE, IDC_QTI_GUARD_LABEL, IDC_QTI_GUARD})
            GetDlgItem(base + n)->ShowWindow(t2 ? SW_HIDE : SW_SHOW);
        if (!t2) {
            ComboBox& fft = List(IDC_QTI_FFT_MODE, n);
            fft.SetCurSel(fft.FindStringExact(-1, "auto"));
            ComboBox& guard = List(IDC_QTI_GUARD, n);
            guard.SetCurSel(guard.FindStringExact(-1, "auto"));
        }
        m_Supply[n] = (flags >> 2) & 0x01;
    } else {
        m_SymbolRate[n] = "auto";
        m_Modulation[n] = "auto";
    }
    m_Active[n] = flags & 0x01;
    const bool on = m_Active[n] != 0;
    // On types 204 and 205 the identities are shown but cannot be edited.
    const bool ids = on && type != 204 && type != 205;
    for (int base : {IDC_QTI_TS_ID, IDC_QTI_ON_ID, IDC_QTI_HEX_DEC})
        GetDlgItem(base + n)->EnableWindow(ids);
    GetDlgItem(IDC_QTI_TUNER_MODE + n)->EnableWindow(on && type != 156);
    for (int base :
         {IDC_QTI_PACKET, IDC_QTI_CHANNEL, IDC_QTI_BANDWIDTH, IDC_QTI_SUPPLY, IDC_QTI_QUALITY})
        GetDlgItem(base + n)->EnableWindow(on);
    // With a channel selected the frequency comes from the table, so the field is locked;
    // ApplyChannel switches it in the same way.
    GetDlgItem(IDC_QTI_FREQUENCY + n)->EnableWindow(on && SelectedChannelRow(channel) < 0);
    // These fields show a fixed "auto" or do not apply, so they stay disabled even on an active
    // tuner.
    for (int base : {IDC_QTI_SYMBOL_RATE, IDC_QTI_MODULATION, IDC_QTI_FFT_MODE, IDC_QTI_GUARD})
        GetDlgItem(base + n)->EnableWindow(false);
    const bool router = type == 248;
    GetDlgItem(IDC_QTI_LOCK + n)->ShowWindow(router ? SW_SHOW : SW_HIDE);
    m_Lock[n] = router ? (flags >> 1) & 0x01 : 0;
    GetDlgItem(IDC_QTI_LOCK + n)->EnableWindow(on);
}

// The page is read first so that UpdateData(false) at the end does not undo other edits. Without a
// channel the frequency is released for typing and keeps its value.
void Karte_Quad_SF_M_Input::ApplyChannel(int n) {
    UpdateData(true);
    ComboBox& channel = List(IDC_QTI_CHANNEL, n);
    const int row = SelectedChannelRow(channel);
    if (row < 0) {
        GetDlgItem(IDC_QTI_FREQUENCY + n)->EnableWindow(true);
        return;
    }
    GetDlgItem(IDC_QTI_FREQUENCY + n)->EnableWindow(false);
    const ChannelRow& r = Project().channels.rows[row];
    m_Frequency[n] = r.FrequencyText(1);
    // The frequency is BCD, so its upper byte holds the hundreds and tens and compares in numeric
    // order. 474,0 is 0x4740 with upper byte 0x47 and gets 8 MHz; 177,5 is 0x1775 with 0x17 and
    // gets 7 MHz. The limit lies at 300,0.
    if (Data().InputKind(n) > 15)
        SelectBandwidth(List(IDC_QTI_BANDWIDTH, n), (r.Frequency(1) >> 8) >= 0x30 ? '8' : '7');
    UpdateData(false);
}

// The identities go first, so a rejected one returns false before names, tuners and flags are
// written.
bool Karte_Quad_SF_M_Input::OnKillActive() {
    UpdateData(true);
    if (!StoreLockIds()) return false;
    for (int n = 0; n < 2; ++n) StoreTuner(n);
    if (Type() == 248)
        for (int n = 2; n < 4; ++n) {
            Data().SetInputName(n, m_Packet[n].substr(0, 20));
            // Input D is the global port when the hardware page made it so after this page
            // was shown: its front end stays off.
            const bool active = m_Active[n] && (n == 2 || InputDExists(Data()));
            // The word is built anew from active and lock: both set give 3, and other bits end as
            // 0.
            Data().SetInputFlags(n, static_cast<uint16_t>((active ? 1 : 0) | (m_Lock[n] ? 2 : 0)));
        }
    return PropertyPage::OnKillActive();
}

void Karte_Quad_SF_M_Input::StoreTuner(int n) {
    CardRecord& rec = Record();
    CardDataArea& data = Data();
    const ChannelFields& ch = CardRecord::Channel(n);
    rec.SetName(n, m_Packet[n].substr(0, 20));
    // A list without a selection keeps the stored delivery system.
    const int mode = List(IDC_QTI_TUNER_MODE, n).GetCurSel();
    // The low half of the kind byte is kept: 0x13 with list entry 2 becomes 0x23. This comes
    // before the kind is tested below, so the newly chosen system decides which values are stored.
    if (mode >= 0)
        data.InputKind(n) = static_cast<uint8_t>((data.InputKind(n) & 0x0F) | (mode << 4));
    StoreBcdFrequencyAB(m_Frequency[n], n);
    // Bits 4 to 7 are carried over from the record because the page has no control for them;
    // active, lock and supply are set again from the page.
    uint16_t flags = static_cast<uint16_t>((data.InputFlags(n) & 0x00F0) | (m_Active[n] ? 1 : 0));
    if (data.InputKind(n) > 15) {
        const ComboBox& bandwidth = List(IDC_QTI_BANDWIDTH, n);
        const std::string text =
            bandwidth.GetCurSel() >= 0 ? bandwidth.GetLBText(bandwidth.GetCurSel()) : "";
        const char digit = text.empty() ? 0 : text[0];
        // Without a selection the digit is 0 and falls to code 2, that is 8 MHz.
        const int code = digit == '5' ? 5 : digit == '6' ? 4 : digit == '7' ? 3 : 2;
        // The code fills the upper five bits of the second symbol-rate byte: 7 MHz is code 3 and
        // gives 0x18, 8 MHz gives 0x10.
        rec.U8(ch.inputSymbolRate + 1) = static_cast<uint8_t>(code << 3);
        if (m_Supply[n]) flags |= 0x04;
    } else {
        // Symbol rate and modulation are shown as a fixed "auto", so zeros are stored instead of
        // the texts on the page.
        rec.SetInputSymbolRate(n, 0);
        rec.U8(ch.fec) = 0;
    }
    if (Type() == 248 && m_Lock[n]) flags |= 0x02;
    data.SetInputFlags(n, flags);
}

// Reads the page itself because the Hex/Dec button calls it outside OnKillActive. The loop ends at
// the first rejected front end.
bool Karte_Quad_SF_M_Input::StoreLockIds() {
    UpdateData(true);
    const bool hex = idsBase_.Hex();
    for (int n = 0; n < Inputs(); ++n)
        if (!StoreFrontEndIds(this, n, m_TsId[n], m_OnId[n], LockIdForm::DiveSf, hex)) return false;
    return true;
}

void Karte_Quad_SF_M_Input::ShowLockIds() {
    for (int n = 0; n < Inputs(); ++n) ShowFrontEndIds(n, m_TsId[n], m_OnId[n]);
    // Noted after the texts are written, so that StoreLockIds later reads them in the base they
    // were shown in.
    idsBase_.Note();
    UpdateData(false);
}

void Karte_Quad_SF_M_Input::OnHexDec() {
    SwitchIdentityBase([this] { return StoreLockIds(); }, [this] { ShowLockIds(); },
                       [this] { ShowHexDecLabels(*this); });
}

// The two tuners use a different measuring window from front ends 2 and 3. DoModal returns once
// the window is closed, and only then is the refresh requested.
void Karte_Quad_SF_M_Input::OnSignalQuality(int n) {
    if (n < 2) {
        Bitfehler_Multi_Dlg dialog;
        dialog.m_Input = static_cast<uint8_t>(n);
        dialog.DoModal(this);
    } else {
        BitfehlermessungDlg dialog;
        dialog.m_Input = static_cast<uint8_t>(n);
        dialog.DoModal(this);
    }
    m_StatusRefresh = 1;
}

void Karte_Quad_SF_M_Input::ShowInputStatus() {
    ShowInputStatusLabels(m_Status);
}

}  // namespace koprana

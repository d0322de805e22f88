/*
 * Moves the settings of four ASI outputs between the card's data area and the controls, with
 * member arrays in between. OnSetActive unpacks each output's flags word into the arrays and then
 * fills the controls; OnKillActive reads the controls and packs the words again. Outputs C and D
 * (k 2 and 3) have just a stream choice and an active mark, so format, length and rate are edited
 * for k below 2.
 */
#include "cards/routing/Karte_ServFilter_ASI_Output.h"

#include "cards/common/CurrentCard.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/routing/AsiDataRate.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
using currentcard::Type;

int Id(int k, int field) {
    return AsiOutputControlId(k, field);
}
size_t RateOffset(int k) {
    return CardDataArea::OutputFlagsOffset(k) + 4;
}

}  // namespace

Karte_ServFilter_ASI_Output::Karte_ServFilter_ASI_Output()
    : PropertyPage(*FindTemplate(IDD_ASI_OUTPUT)) {
    On(IDC_AO_ERROR_INFO, Notify::Clicked,
       [this] { ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, 1); });
}

void Karte_ServFilter_ASI_Output::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < 4; ++k) {
        const size_t i = static_cast<size_t>(k);
        DDX_Radio(dx, Id(k, AO_TS_A), selection_[i]);
        DDX_Check(dx, Id(k, AO_ACTIVE), active_[i]);
        // format_ and length_ hold two entries, so going on with k 2 would run past them.
        if (k >= 2) continue;
        DDX_Radio(dx, Id(k, AO_CONTINUOUS), format_[i]);
        DDX_Radio(dx, Id(k, AO_188), length_[i]);
    }
}

bool Karte_ServFilter_ASI_Output::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (int k = 0; k < 4; ++k)
        status_[static_cast<size_t>(k)].SubclassDlgItem(Id(k, AO_STATUS), *this);
    return true;
}

bool Karte_ServFilter_ASI_Output::OnSetActive() {
    CardDataArea& d = Data();
    for (int k = 0; k < 4; ++k) {
        const size_t i = static_cast<size_t>(k);
        // Bit 14 is the stream, bit 0 active, bit 1 the format and bit 2 the packet length; for
        // the radio groups a 1 means the second button.
        const uint16_t word = d.OutputFlags(k);
        selection_[i] = (word >> 14) & 1;
        active_[i] = word & 1;
        if (k >= 2) continue;
        format_[i] = (word >> 1) & 1;
        length_[i] = (word >> 2) & 1;
        int32_t rate = d.I32(RateOffset(k));
        // Shown and kept within 0 to the maximum.
        if (rate > kMaxAsiDataRate) d.SetI32(RateOffset(k), rate = kMaxAsiDataRate);
        if (rate < 0) d.SetI32(RateOffset(k), rate = 0);
        SetDlgItemText(Id(k, AO_DATA_RATE), AsiDataRateText(rate));
    }
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool Karte_ServFilter_ASI_Output::OnKillActive() {
    UpdateData(true);
    CardDataArea& d = Data();
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        const size_t i = static_cast<size_t>(k);
        // Built from zero, and a radio group without a choice (-1) counts as 0. Stream 1 and
        // active give 0x4001; format 1 and length 1 then make it 0x4007.
        uint16_t word = static_cast<uint16_t>(((selection_[i] == 1) << 14) | (active_[i] & 1));
        if (k >= 2) {
            d.SetOutputFlags(k, word);
            d.SetI32(RateOffset(k), 0);
            continue;
        }
        word = static_cast<uint16_t>(word | ((format_[i] == 1) << 1) | ((length_[i] == 1) << 2));
        d.SetOutputFlags(k, word);
        int32_t rate = d.I32(RateOffset(k));
        // A refused rate leaves the stored one as it was, and the loop goes on so that the other
        // outputs are still stored.
        if (ValidateAsiDataRate(this, k, GetDlgItemText(Id(k, AO_DATA_RATE)), rate))
            d.SetI32(RateOffset(k), rate);
        else
            ok = false;
    }
    return ok && PropertyPage::OnKillActive();
}

}  // namespace koprana

#pragma once

// The "Output parameter" page of the service filter with four ASI outputs (type 196): per
// output which of the card's two transport streams it carries and whether it is active;
// outputs A and B also their data rate, transport-stream format and packet length.
//
// What the editor relies on: the status labels of outputs A-D (StatusLabel), the "Error
// info" button IDC_AO_ERROR_INFO, OnKillActive stores every output and keeps the page
// (false) while a data rate is refused.

#include <array>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class Karte_ServFilter_ASI_Output : public PropertyPage {
public:
    Karte_ServFilter_ASI_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;

    CLabel& StatusLabel(int output) { return status_[static_cast<size_t>(output)]; }

private:
    std::array<int, 4> selection_{-1, -1, -1, -1};
    std::array<int, 4> active_{};
    std::array<int, 2> format_{-1, -1};
    std::array<int, 2> length_{-1, -1};
    std::array<CLabel, 4> status_;
};

}  // namespace koprana

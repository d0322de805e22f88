#pragma once

#include <memory>

#include "cards/common/CardEditor.h"
#include "cards/digital/Karte_Terr_Twin_Page.h"

namespace koprana {

// The terrestrial channel converters: type 109 with one channel, 160 and 161 with the
// channels A and B (161 with an RF filter). All parameters travel in the card record.
class Karte_Terr_Twin_Sheet : public CardEditor {
public:
    Karte_Terr_Twin_Sheet();
    ~Karte_Terr_Twin_Sheet() override;

    bool TwoChannels() const;
    Karte_Terr_Twin_Page& Page(int channel) { return channel == 0 ? pageA_ : pageB_; }
    // A mode change stores the whole editor first.
    void CollectAll() { CollectRecord(); }

    void OnTimer(int id) override;

protected:
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int ReadExtras() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;

private:
    Karte_Terr_Twin_Page pageA_, pageB_;
    bool reopenReadThisTick_ = false;
};

}  // namespace koprana

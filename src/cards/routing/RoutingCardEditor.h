#pragma once

// What the router and the Dive R editors share on the card editor frame: their plan (the
// settling after Program card, six status-block reads 4000 ms apart that count every input,
// after a restart wait of 4000 + 6000 ms), the online routing page's extra wait after
// programming and after a restart, and Reset card through the card's restart table in 17 s.
// Read card, Program card and Reset card stop the online page's data-rate measurement first.

#include "cards/common/CardEditor.h"

namespace koprana {

class Karte_Router_Online;

class RoutingCardEditor : public CardEditor {
public:
    // After Program card and a restart the online page's next stream read waits this long.
    static constexpr uint32_t kOnlineExtraWaitMs = 15000;

    virtual void ShowInputStatus() = 0;
    virtual void ShowOutputStatus() = 0;

    // The shared plan; each editor adds its own values.
    static CardEditorPlan RoutingPlan();

protected:
    explicit RoutingCardEditor(const CardEditorPlan& plan);
    virtual Karte_Router_Online& Online() = 0;

    void ShowStatus() override;
    int ReadBack() override;
    void BeforeRun(Command) override;
    int BeforeReset() override;
    int DoReset() override;
};

// Shows or hides a page's "Error info" button (when the page exists).
void ShowErrorInfoButton(Window& page, int id, bool shown);

// The tuner kind of the current card (low four bits of its tuner-type byte; 5 DVB-C/T/T2).
int CardTunerKind();

// The tuner kind of the card's input A as it was before a read of the tables, to tell
// whether the read brought another (the input page no longer fits then).
class TunerKindWatch {
public:
    void Remember();
    // Whether a remembered read changed the kind; forgets the read.
    bool Changed();

private:
    int kind_ = 0;
    bool remembered_ = false;
};

// Read card's reads of the routing editors: the card status, every table (the bar up to
// `limit`) and the record, with the progress after the status and after the record; `watch`
// remembers the tuner kind before the tables. 1 done, 0 failed.
int ReadRoutingCard(CardEditor& editor, int afterStatus, int limit, int afterRecord,
                    TunerKindWatch* watch = nullptr);

}  // namespace koprana

#pragma once

// The SI/PSI configuration of the Dive SF transmodulators and (as its near-copy) of the
// service filters: an outer page with an inner sheet of one tab per output. Each output
// page decides which services of its input pass or are dropped, which PIDs are remapped,
// whether the CAT is processed (with which CA_system_ID/Operator_ID pair), whether
// unreferenced PIDs are transmitted and whether the output carries a typed TS-ID and
// ON-ID. The pages keep nothing between visits: the sheet loads them from the card's
// routing tables when it is shown and stores them back when it is left.

#include <array>
#include <memory>
#include <string>

#include "toolkit/PropertySheet.h"

namespace koprana {

class ComboBox;

class Karte_Quad_SF_Config_Page : public PropertyPage {
public:
    explicit Karte_Quad_SF_Config_Page(const DialogTemplate& t);

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

    // The output (and input) the page edits, set by the sheet.
    int m_Output = 0;
    // Most PID remappings "&Add" admits (the store keeps as many).
    int m_RemapMax = 8;
    // 0 Drop-Filter, 1 Pass-Filter; the mode last confirmed.
    int m_FilterMode = 1, m_ConfirmedMode = 1;
    int m_SiProcessing = 0, m_Cat = 0, m_Unreferenced = 0, m_Manual = 0;
    std::string m_CaSystemId, m_OperatorId, m_OnId, m_TsId;
    // Raised by the processing and CAT boxes and by "manual insertion"; the sheet's timer
    // stores and reloads the page.
    int m_OptionsChanged = 0, m_ManualChanged = 0;

    ComboBox& Services() const;
    ComboBox& Remaps() const;

private:
    void OnFilterMode(int clicked);
};

// Asks for a service ID (kind 1) or a PID remapping (kind 4, FilterEntryKind of
// cards/routing/FilterEntries.h) and adds it to `combo` unless
// the list is full (the placeholder counts), the text holds no number, or the entry is
// there already.
void AddFilterComboEntry(Window& owner, ComboBox& combo, int maximum, int kind);

class Karte_Quad_SF_Config_Sheet : public PropertyPage {
public:
    static constexpr int kTimerId = 106;
    static constexpr int kTimerMs = 200;

    Karte_Quad_SF_Config_Sheet();
    ~Karte_Quad_SF_Config_Sheet() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    // 4 outputs, or 2 on the two-output cards.
    int Outputs() const;
    Karte_Quad_SF_Config_Page& Page(int output) { return *pages_[static_cast<size_t>(output)]; }
    PropertySheet& Inner() { return inner_; }

    void LoadOutputPage(Karte_Quad_SF_Config_Page& page, int output);
    void StoreOutputPage(Karte_Quad_SF_Config_Page& page, int output);
    // Warns of service IDs and PIDs that an output would pass more than once; 0 when the
    // person chose Cancel (the remaining warnings are left out), else 1.
    int CheckRoutingConflicts();

protected:
    enum class Form { DiveSf, ServiceFilter };
    explicit Karte_Quad_SF_Config_Sheet(Form form);
    // The service filter's check on leaving: 0 when the person chose Cancel in a warning,
    // else non-zero (the tab shown becomes the shared output tab).
    virtual int CheckOfflineRoutingConflicts() { return 0; }

private:
    int Type() const;
    // The reduced page of the transmodulators 149-156.
    bool Reduced() const;
    std::string TabText(int output) const;

    Form form_;
    std::array<std::unique_ptr<Karte_Quad_SF_Config_Page>, 4> pages_;
    PropertySheet inner_;
};

// The service filter's form ("SI-Configuration", two outputs).
class Karte_ServFilter_Config_Sheet : public Karte_Quad_SF_Config_Sheet {
public:
    Karte_ServFilter_Config_Sheet() : Karte_Quad_SF_Config_Sheet(Form::ServiceFilter) {}

protected:
    // The offline routing's check of every output.
    int CheckOfflineRoutingConflicts() override;
};

}  // namespace koprana

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/UnitRecords.h"
#include "toolkit/Dialog.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/WinTypes.h"
#include "ui/Label.h"

namespace koprana {

// One PID a card reports: in a service, or in the PID table of a channel (channel B's
// entries may be remapped).
struct StreamPidEntry {
    HTREEITEM item = 0;
    int ticked = 0;
    int isNew = 0;
    uint16_t streamType = 0;  // 0x100 PMT, 0x101 PCR, else the stream type
    uint16_t pid = 0;
    int remapped = 0;
    uint16_t newPid = 0;
};

// One service of channel A with its PIDs.
struct StreamServiceEntry {
    HTREEITEM item = 0;
    std::string name;  // at most 35 characters, as the card sent them
    int ticked = 0;
    int isNew = 0;
    uint16_t serviceId = 0;
    int newPids = 0;
    std::vector<StreamPidEntry> pids;
};

// What a filtering twin card (118, 244, 247) receives: channel A as a tree of services with
// their PIDs (or a flat PID list), channel B as a PID list, both with check boxes: a ticked
// item of A is dropped, a ticked PID of B passed (and maybe remapped). Closing merges the
// checks into the card record's filter lists. The view also reads and sets the filters in
// the card, measures the data rates, opens the card's logbook and restarts the unit's cards.
class Karte_D_Twin4_SI : public Dialog {
public:
    static constexpr int kMaxServices = 128, kMaxServicePids = 64, kMaxTablePids = 512;
    static constexpr size_t kNameChars = 35;
    static constexpr int kMeasureTimer = 114, kMarksTimer = 118, kStatusTimer = 119;

    Karte_D_Twin4_SI();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int id) override;

    // The steps of the commands; 1 done, 0 failed or stopped (after its message).
    int WaitForStreamInformation(bool channelAOnly);
    int ReadServiceTable();
    int ReadStreamPidTable(int channel);
    void ReadStreamInformation();
    void BuildStreamTrees();
    void UpdateStreamMarks();
    void RefreshServicePids();
    void ApplyStreamSelection();
    void MeasureDataRates();
    void SetViewMode(int mode);

    // Tables and state, read by the MTP page and the tests.
    std::vector<StreamServiceEntry> services, previous;
    std::vector<StreamPidEntry> pidsA, pidsB;
    int viewMode = 0;  // 0 services, 1 PIDs
    int changed = 0;
    int skipCounter = 0;
    int newInformation = 0;
    int afterReset = 0;
    int measuring = 0;
    int busy = 0;
    uint16_t measuredPid = 0xFFFF;

private:
    TreeCtrl& TreeA();
    TreeCtrl& TreeB();
    bool Online();
    int LoadTables();
    void StyleItem(TreeCtrl& tree, HTREEITEM item, bool ticked, bool isNew, bool channelB);
    void FillServiceNode(StreamServiceEntry& s);
    std::string PidText(const StreamPidEntry& e) const;
    void OnTreeClick(bool treeA, bool key);
    void OnRemap();
    void OnSiProcessing();
    void ReadFilters();
    void SetFilters();
    void ToggleMeasurement();
    void StopMeasurement();
    void OnLogbook();
    void OnResetCard();
    void PollStreamStatus();
    void TrackCursor();
    void SetStatus(const std::string& text);
    // The item whose check the last click or key toggled, per tree.
    HTREEITEM toggled_[2] = {0, 0};
    // Tree B's item last chosen by a click: what the PID-Remapping button acts on.
    HTREEITEM clickedB_ = 0;
    HTREEITEM underCursor_[2] = {0, 0};
    bool clicked_ = false;
    bool expanded_ = false;
    bool treeAActive_ = true;
    bool loadedServices_ = false, loadedA_ = false, loadedB_ = false;
    CLabel labels_[10];
    CLabel notice_;
};

// Net rate of channel `ch` in kbit/s from its symbol rate and code: the MODCOD byte of the
// signal quality for types 244 and 247, the Viterbi code of the record otherwise. 0 when the
// code gives no rate (a Viterbi code without its low nibble).
double StreamNetRate(const CardRecord& record, int ch, uint8_t modcod);
// The output's capacity in kbit/s (0 for an output symbol rate of 0).
double OutputCapacity(const CardRecord& record);
// The FIFO fill of `bytes` as the view shows it: percent and packets.
std::string FifoLoadText(uint32_t bytes);
std::string FifoPacketsText(uint32_t bytes);

}  // namespace koprana

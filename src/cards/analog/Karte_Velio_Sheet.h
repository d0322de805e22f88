#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/analog/Karte_Velio_Pages.h"
#include "cards/common/CardEditor.h"

namespace koprana {

class ComboBox;

// One service that an FM program card found on its inputs.
struct FmServiceEntry {
    std::string name;  // up to 14 characters
    uint8_t type = 0;
    uint16_t serviceId = 0;
    uint8_t tuner = 0;  // bit 7: tuner B (the card's index byte in the old name form)
};

// The FM program cards (types 128, 130-132, 220, 221): up to eight radio programs taken out
// of the transport streams of two tuners (satellite, cable) or an ASI input, each put out
// as an FM carrier with RDS. Two pages: the inputs and the programs.
class Karte_Velio_Sheet : public CardEditor {
public:
    static constexpr size_t kMaxServices = 512;
    // Item data of a program list entry that stands for no service-list entry.
    static constexpr uintptr_t kNoEntry = ~uintptr_t{0};

    Karte_Velio_Sheet();

    // The programs a card type has (2, 4 or 8).

    // The service list of the last channel search.
    std::vector<FmServiceEntry> m_Services;

    Karte_Velio_Page& InputPage() { return input_; }
    Karte_Velio_pAusgang& ProgramPage() { return programs_; }

    void ShowProgramErrorInfo();
    // Selects the stored service of program p in its list.
    void ShowServiceInList(int p, ComboBox& list);
    // Fills program p's list from the service list; 1 when its stored service is missing.
    int FillServiceList(int p, ComboBox& list);
    // The card searches both inputs; the service list and the program lists get what it
    // found.
    void RunChannelSearch();
    // Assigns the service chosen in program n's list (1..8) on the card and in the record.
    void StoreServiceSelection(int n);

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    void AddPages(PropertySheet& sheet) override;

private:
    int Type() const;
    void ApplyEmptyProgramDefaults();
    void LoadInputPage();
    void LoadProgramPage();
    void CollectTuner(int tuner);
    void ShowFmCardStatus(Dialog& page);
    // Finds program p's stored service in the service list; -1 when it is not there.
    int FindStoredService(int p) const;
    std::string ServiceItemText(int p, bool missing) const;
    // Channel search steps: the search status poll and the names of one tuner's services.
    bool TunerConfigured(int tuner) const;
    int SearchRequest(uint8_t* block);
    bool ReadServiceNames(int tuner, int count, std::vector<FmServiceEntry>& into);

    Karte_Velio_Page input_;
    Karte_Velio_pAusgang programs_;
    bool assigning_ = false;
};

}  // namespace koprana

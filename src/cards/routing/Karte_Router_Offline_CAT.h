#pragma once

// "CAT-Configuration": for one output of a router or Dive R card and each of its inputs,
// the CA_system_IDs the regenerated CAT passes ("all" when every one passes) and the CA
// descriptors that get another operator ID ("none" when no pair is listed). Each list holds
// at most 16 entries. Switching the input and "&Close" store the shown input's lists and are
// refused while an operator pair names a CA system that is not passed; Esc stores nothing.

#include "toolkit/Dialog.h"

namespace koprana {

class Karte_Router_Offline_CAT : public Dialog {
public:
    Karte_Router_Offline_CAT();

    int m_Output = 0;  // set by the opener

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

    void ShowCatLists();
    // 1 stored and consistent; 0 stored, but an operator pair's CA system is not passed
    // (the message has been shown).
    int StoreCatLists();
    int SelectedInput() const { return input_; }

private:
    void OnInput(int input);
    void AddCaId();
    void AddOperatorPair();
    // The 16-entry limit of a list: the message and the opened list when it is full.
    bool ListFull(int listId);

    int input_ = -1;
};

}  // namespace koprana

#pragma once

#include <array>

#include "toolkit/Dialog.h"
#include "ui/Label.h"

namespace koprana {

// The state of one base unit as the last poll of the status monitor left it: its power
// supplies (or fan) and both channels of every card. Sends no request.
class KopfstellenstatusdetailDlg : public Dialog {
public:
    explicit KopfstellenstatusdetailDlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;

    CLabel& PowerField(int i) { return m_Power[static_cast<size_t>(i)]; }
    CLabel& ChannelField(int slot, int channel) {
        return m_Channels[static_cast<size_t>(2 * slot + channel)];
    }

    int m_Unit = 1;  // 1-based, set before DoModal
    Window* m_pParent;

private:
    void ShowPower();
    void ShowCards();

    std::array<CLabel, 2> m_Power;
    std::array<CLabel, 16> m_Channels;
};

// The four status fields of one SAT IF splitter as the last poll left them.
class KopfstellenstatusdetailN455Dlg : public Dialog {
public:
    explicit KopfstellenstatusdetailN455Dlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;

    CLabel& Field(int i) { return m_Fields[static_cast<size_t>(i)]; }

    int m_Splitter = 1;  // 1-based, set before DoModal
    Window* m_pParent;

private:
    std::array<CLabel, 4> m_Fields;
};

}  // namespace koprana

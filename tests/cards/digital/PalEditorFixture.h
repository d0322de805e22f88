#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "toolkit/Dialog.h"

namespace koprana {

// A digital-to-PAL card editor of type `Editor` opened modeless on the fixture's card, with
// the requests it sent written as "E6", "00" or "E7:<sub-command>".
template <class Editor>
class PalEditorTest : public CardDialogTest {
protected:
    Editor& Open() {
        editor_ = std::make_unique<Editor>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    ComboBox& Combo(int id) { return editor_->template Ctrl<ComboBox>(id); }
    bool Shown(int id) { return editor_->GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int id) { return editor_->GetDlgItem(id)->IsWindowEnabled(); }
    std::string Text(int id) { return editor_->GetDlgItemText(id); }
    void Type(int id, const std::string& text) { editor_->template Ctrl<Edit>(id).UserType(text); }
    std::string Selected(int id) {
        return Combo(id).GetCurSel() < 0 ? "" : Combo(id).GetText(Combo(id).GetCurSel());
    }
    // Requests since the last clear: the telegram command, or "E7:<sub>" for sub-commands.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const Bytes& t : headEnd.Received()) {
            char text[16];
            if (t[4] == 0xE7)
                std::snprintf(text, sizeof text, "E7:%.2X", t[8]);
            else
                std::snprintf(text, sizeof text, "%.2X", t[4]);
            out.push_back(text);
        }
        return out;
    }
    int CountOf(const std::string& request) {
        const auto r = Requests();
        return static_cast<int>(std::count(r.begin(), r.end(), request));
    }
    std::string Field(size_t at) {
        return std::string(reinterpret_cast<const char*>(Rec().Bytes() + at));
    }

    std::unique_ptr<Editor> editor_;
};

}  // namespace koprana

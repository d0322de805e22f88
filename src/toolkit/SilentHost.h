#pragma once
// A host for runs without a person in front of the screen (benchmarks, fuzz targets): every
// prompt gets the answer the given rule picks for its button set, a modal dialog ends at once
// as if cancelled, and nothing is shown.
#include <optional>
#include <string>

#include "toolkit/Dialog.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

class SilentHost final : public UiHost {
public:
    using AnswerRule = int (*)(unsigned type);
    explicit SilentHost(AnswerRule answer) : answer_(answer) {}

    int MessageBox(Window*, const std::string&, const std::string&, unsigned type) override {
        return answer_(type);
    }
    void RunModal(Dialog& dialog) override { dialog.EndDialog(IDCANCEL); }
    void Attach(Window&) override {}
    void Detach(Window&) override {}
    std::optional<std::string> ChooseFile(Window*, const FileDialogSpec&) override { return {}; }
    std::optional<std::string> ChooseFolder(Window*, const std::string&,
                                            const std::string&) override {
        return {};
    }
    bool IsKeyDown(int) override { return false; }
    void PaintPump() override {}

private:
    AnswerRule answer_;
};

}  // namespace koprana

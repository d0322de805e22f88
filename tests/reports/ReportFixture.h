#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/Printing.h"

namespace koprana {

// Reports printed into the scripted host's recording printer on a fixed date.
class ReportTest : public UiTest {
protected:
    ReportTest() {
        StartNewProject();
        SetLocalTimeOverride(LocalTime{7, 4, 2026});
    }
    ~ReportTest() override { SetLocalTimeOverride(std::nullopt); }

    // Runs one report in a document of its own and ends its last page as the print command
    // does; the result and the pages printed.
    struct Run {
        int result = 0;
        std::vector<Canvas> pages;
    };
    Run Print(const std::function<int(PrinterDC&)>& report) {
        PrinterDC dc(host.OpenPrinter(PrintSettings{}));
        const size_t before = host.Printed().size();
        EXPECT_GT(dc.StartDoc("Druck"), 0);
        Run run;
        run.result = report(dc);
        if (run.result == 1) dc.EndPage();
        dc.EndDoc();
        EXPECT_EQ(host.Printed().size(), before + 1);
        run.pages = host.Printed().back().pages;
        return run;
    }

    static uint8_t* CardBytes(int unit, int slot) { return Card(unit, slot).Bytes(); }
    static uint8_t* DataBytes(int unit, int slot) { return CardData(unit, slot).Bytes(); }
    static void Put(uint8_t* bytes, size_t offset, const std::string& text) {
        std::memcpy(bytes + offset, text.data(), text.size());
        bytes[offset + text.size()] = 0;
    }
    // A BCD word (four digits, thousands in the top nibble) at highOffset and lowOffset.
    static void PutBcd(uint8_t* bytes, size_t highOffset, size_t lowOffset, uint16_t word) {
        bytes[highOffset] = static_cast<uint8_t>(word >> 8);
        bytes[lowOffset] = static_cast<uint8_t>(word);
    }
};

// The first text op with this text, or nullptr.
inline const DrawOp* FindText(const Canvas& page, const std::string& text) {
    for (const DrawOp& op : page.Ops())
        if (op.kind == DrawOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}

inline bool HasText(const Canvas& page, const std::string& text) {
    return FindText(page, text) != nullptr;
}

// Whether the page draws the cell left..right, top..bottom as its four lines, in order.
inline bool HasCell(const Canvas& page, int left, int top, int right, int bottom) {
    const auto& ops = page.Ops();
    for (size_t i = 0; i + 3 < ops.size(); ++i) {
        auto is = [&](size_t k, int x1, int y1, int x2, int y2) {
            const DrawOp& op = ops[i + k];
            return op.kind == DrawOp::Kind::Line && op.x1 == x1 && op.y1 == y1 && op.x2 == x2 &&
                   op.y2 == y2;
        };
        if (is(0, left, top, right, top) && is(1, right, top, right, bottom) &&
            is(2, right, bottom, left, bottom) && is(3, left, bottom, left, top))
            return true;
    }
    return false;
}

}  // namespace koprana

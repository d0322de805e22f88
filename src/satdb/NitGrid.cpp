#include "satdb/NitGrid.h"

#include <cstdio>

#include "project/BcdText.h"
#include "project/Windows1252.h"
#include "toolkit/Grid.h"
#include "toolkit/WinTypes.h"

namespace koprana {

using namespace nitgrid;

namespace {

constexpr COLORREF kHighlight = RGB(208, 208, 208);
constexpr COLORREF kWhite = RGB(255, 255, 255);

const char* const kModulations[] = {"QPSK",    "16 QAM",  "32 QAM",  "64 QAM",
                                    "128 QAM", "256 QAM", "512 QAM", "1024 QAM"};

struct Heading {
    const char* top;
    const char* unit;
    int width;
};
constexpr Heading kHeadings[kCols] = {
    {"Pos", "", 400},         {"Program packet", "", 1800}, {"TS-ID", "[hex]", 900},
    {"ON-ID", "[hex]", 900},  {"RF-Freq.", "[MHz]", 900},   {"Data rate", "[MS/s]", 1100},
    {"Modulation", "", 1100},
};

std::string Hex4(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4X", static_cast<unsigned>(value));
    return text;
}

// Four BCD digits with a comma after `before` of them.
std::string BcdWithComma(uint8_t high, uint8_t low, size_t before) {
    const uint8_t pair[2] = {high, low};
    std::string digits = BcdToText(pair);
    return digits.substr(0, before) + "," + digits.substr(before);
}

void SetupHeadings(Grid& g) {
    g.SetCols(kCols);
    g.SetRows(kFirstDataRow);
    g.SetFixedRows(kFirstDataRow);
    g.SetFixedCols(0);
    for (int c = 0; c < kCols; ++c) {
        g.SetColWidth(c, kHeadings[c].width);
        if (c >= kTsId) g.SetColAlignment(c, flexAlignCenterCenter);
        g.SetTextMatrix(0, c, kHeadings[c].top);
        g.SetTextMatrix(1, c, kHeadings[c].unit);
        for (int r = 0; r < kFirstDataRow; ++r) g.SetCellAlignment(r, c, flexAlignCenterCenter);
    }
}

}  // namespace

std::string NitModulationText(uint8_t code) {
    return code < std::size(kModulations) ? kModulations[code] : "";
}

int FillNitGrid(Grid& g, const AssignedProgramEntry* entries, int count) {
    SetupHeadings(g);
    if (count <= 0) {
        g.SetRows(kFirstDataRow + 1);
        g.SetTextMatrix(kFirstDataRow, kName, "No NIT present!");
        return 0;
    }
    g.SetRows(kFirstDataRow + count);
    for (int i = 0; i < count; ++i) {
        const AssignedProgramEntry& e = entries[i];
        using E = AssignedProgramEntry;
        const int r = kFirstDataRow + i;
        g.SetTextMatrix(r, kPos, std::to_string(i + 1));
        g.SetTextMatrix(r, kName, Cp1252ToUtf8(e.Name()));
        g.SetTextMatrix(r, kTsId, Hex4(e.TransportStreamId()));
        g.SetTextMatrix(r, kOnId, Hex4(e.OriginalNetworkId()));
        g.SetTextMatrix(r, kFrequency,
                        BcdWithComma(e.U8(E::kFrequencyHigh), e.U8(E::kFrequencyLow), 3));
        g.SetTextMatrix(r, kSymbolRate,
                        BcdWithComma(e.U8(E::kSymbolRateHigh), e.U8(E::kSymbolRateLow), 1));
        g.SetTextMatrix(r, kModulation, NitModulationText(e.U8(E::kModulation)));
    }
    return count;
}

void HighlightNitRow(Grid& g, int& lastRow) {
    const int row = g.GetRow();
    if (row == lastRow) return;
    for (int r = kFirstDataRow; r < g.GetRows(); ++r)
        for (int c = kName; c < kCols; ++c)
            g.SetCellBackColor(r, c, r == row ? kHighlight : kWhite);
    g.SetRow(row);
    lastRow = row;
}

}  // namespace koprana

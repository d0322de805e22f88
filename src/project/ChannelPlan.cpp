#include <cstdio>
#include <cstring>

#include "project/BcdText.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

// A run of channels of the B/G cable plan: names prefix + first..last, the first channel's
// vision carrier in hundredths of MHz, the channel spacing and the distance from the vision
// carrier to the channel's centre.
struct Band {
    const char* prefix;
    int first, last;
    int vision;   // 1/100 MHz
    int spacing;  // 1/100 MHz
    int centre;   // 1/100 MHz above the vision carrier
};

// In frequency order: the output-channel lists take a row's neighbours as the channels
// beside it on the cable, and the editors offer ranges of rows as frequency ranges.
constexpr Band kBands[] = {
    {"K", 2, 4, 4825, 700, 225},     // band I
    {"S", 1, 10, 10525, 700, 225},   // lower special channels
    {"K", 5, 12, 17525, 700, 225},   // band III
    {"S", 11, 20, 23125, 700, 225},  // upper special channels
    {"S", 21, 41, 30325, 800, 275},  // hyperband
    {"K", 21, 69, 47125, 800, 275},  // bands IV and V
};

// Fills the frequency text and BCD word of one half of a row from tenths of MHz.
void SetFrequency(ChannelRow& row, size_t textOffset, size_t wordOffset, int tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d,%d", tenths / 10, tenths % 10);
    row.SetText(textOffset, ChannelRow::kTextWidth, text);
    PutU16Be(row.bytes + wordOffset, NumberToBcd(tenths));
}

void SetRow(ChannelRow& row, const char* name, int visionTenths, int centreTenths) {
    row.Clear();
    row.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name);
    row.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name);
    SetFrequency(row, ChannelRow::kFrequencyText1, ChannelRow::kFrequency1, visionTenths);
    SetFrequency(row, ChannelRow::kFrequencyText2, ChannelRow::kFrequency2, centreTenths);
}

}  // namespace

void LoadBuiltInChannelTable(ChannelTable& table) {
    std::memset(static_cast<void*>(&table), 0, sizeof table);
    int row = 0;
    for (const Band& band : kBands) {
        for (int ch = band.first; ch <= band.last; ++ch) {
            char name[8];
            std::snprintf(name, sizeof name, "%s %d", band.prefix, ch);
            const int vision = band.vision + (ch - band.first) * band.spacing;
            SetRow(table.rows[row++], name, vision / 10, (vision + band.centre) / 10);
        }
    }
    // The last row stands for a free output.
    ChannelRow& free = table.rows[row];
    free.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "frei");
    free.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "frei");
    free.SetText(ChannelRow::kFrequencyText1, ChannelRow::kTextWidth, "000,0");
    free.SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, "000,0");
    table.rowCount = row;  // the rows before the free one
}

}  // namespace koprana

#include "cards/common/ChannelGrid.h"

#include "project/BcdText.h"
#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

int DeriveBandwidthIndex(int pair) {
    CardRecord& rec = Card(CurrentUnit, CurrentCard);
    CardDataArea& data = CardData(CurrentUnit, CurrentCard);
    // Type 114 always offers the extended list; its entries are picked by its table.
    const bool extended = (CardSetupFlags & 0x02) != 0 || rec.Type() == 114;
    const bool record = pair != 2;
    const uint16_t f2 = record ? rec.OutputFrequency(1) : data.OutputFrequency(3);
    if (f2 == 0) return extended ? 1 : 3;
    const uint16_t f1 = record ? rec.OutputFrequency(0) : data.OutputFrequency(2);
    // Tenths of MHz between the pair's two outputs.
    const int d = BcdToNumber(f2) - BcdToNumber(f1);
    if (extended) {
        struct Step {
            int last, index;
        };
        static constexpr Step kSteps[] = {{70, 0}, {79, 2}, {81, 1}, {83, 2}, {86, 3}, {88, 4},
                                          {91, 5}, {93, 6}, {96, 7}, {98, 8}, {100, 9}};
        if (d < 70 || d > 100) return 2;
        for (const Step& s : kSteps)
            if (d <= s.last) return s.index;
        return 2;
    }
    const int index = d == 20 ? 0 : d == 40 ? 1 : d == 60 ? 2 : 3;
    const int t = rec.Type();
    if (((t >= 149 && t <= 156) || t == 192 || t == 195) && pair != 1) {
        uint8_t& b = record ? rec.U8(CardRecord::kChannelA.modulation)
                            : data.bytes[CardDataArea::OutputOffset(2) + 4];
        b = static_cast<uint8_t>((b & 0xFC) | index);
    }
    return index;
}

int NormalGridFollower(int first, int index) {
    static constexpr int kDistances[] = {20, 40, 60};
    return first + (index >= 0 && index < 3 ? kDistances[index] : 80);
}

GridPair SnapExtendedGrid(int first, int index) {
    // Hundredths inside, so that a quarter point rounds up as its one-decimal text does:
    // the .25 and .75 points are kept as .2 and .7 plus the missing .05 (and a little more,
    // so that the sum's rounding goes up).
    int a = first;
    int extra = 0;
    switch (a % 10) {
        case 1:
        case 6: a -= 1; break;
        case 4:
        case 9: a += 1; break;
        case 3:
        case 8:
            a -= 1;
            extra = 5;
            break;
        case 2:
        case 7: extra = 5; break;
        default: break;
    }
    // Whole tenths of the distances; the quarter ones (8.25, 8.75, 9.25, 9.75) carry the
    // first output's missing .05 as well.
    static constexpr int kDistances[] = {700, 800, 820, 850, 870, 900, 920, 950, 970, 1000};
    static constexpr bool kQuarter[] = {false, false, true,  false, true,
                                        false, true,  false, true,  false};
    const bool known = index >= 0 && index < 10;
    const int distance = known ? kDistances[index] : 820;
    const bool quarter = known ? kQuarter[index] : true;
    const int second = a * 10 + distance + (quarter ? extra : 0);
    return {a, (second + 5) / 10};
}

}  // namespace koprana

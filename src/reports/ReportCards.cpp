#include "reports/ReportCards.h"

#include "project/BcdText.h"

namespace koprana {

std::string FrequencyText(const uint8_t* bytes, size_t highOffset, size_t lowOffset) {
    return FormatBcdFrequency(bytes[highOffset], bytes[lowOffset], false);
}

std::string FmFrequencyText(const uint8_t* bytes, size_t highOffset, size_t lowOffset) {
    return FormatBcdFrequency(bytes[highOffset], bytes[lowOffset], true);
}

std::string DigitsText(const uint8_t* bytes, size_t highOffset, size_t lowOffset) {
    const uint8_t pair[2] = {bytes[highOffset], bytes[lowOffset]};
    return BcdToText(pair);
}

}  // namespace koprana

#include "project/Crc32Mpeg.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Crc32.h"

namespace koprana {
namespace {

TEST(Crc32MpegTest, CheckValueAndWholeSectionGivesZero) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32Mpeg(digits, 9), 0x0376E6E7u);
    // Not the reflected CRC of the archives.
    EXPECT_NE(Crc32Mpeg(digits, 9), Crc32Update(digits, 9));
    // Appended high byte first, the CRC makes the whole run come out 0.
    std::vector<uint8_t> section{0x40, 0xF0, 0x0D, 0x12, 0x34, 0xC1, 0x00, 0x00, 0xF0, 0x00};
    const uint32_t crc = Crc32Mpeg(section.data(), section.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        section.push_back(static_cast<uint8_t>(crc >> shift));
    EXPECT_EQ(Crc32Mpeg(section.data(), section.size()), 0u);
    section[4] ^= 0x01;
    EXPECT_NE(Crc32Mpeg(section.data(), section.size()), 0u);
    EXPECT_EQ(Crc32Mpeg(nullptr, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace koprana

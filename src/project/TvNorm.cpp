#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "project/BcdText.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFileText.h"
#include "project/SettingsFiles.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"

namespace koprana {

namespace {

constexpr size_t kNormNameChars = 20;

// A value in MHz with a decimal comma or point, in tenths of MHz: a channel's frequency is
// rounded to the nearest tenth, a spacing value cut to whole tenths.
enum class Tenths { kRounded, kCut };
int TenthsOfMhz(std::string text, Tenths mode = Tenths::kRounded) {
    for (char& c : text)
        if (c == ',') c = '.';
    double value = std::strtod(text.c_str(), nullptr);
    // "nan" and "inf" read as numbers but are none: like any other text that is no number,
    // they count as 0.
    if (!std::isfinite(value)) value = 0.0;
    const double tenths = std::clamp(value, 0.0, 999.9) * 10.0;
    return static_cast<int>(mode == Tenths::kRounded ? std::lround(tenths) : std::trunc(tenths));
}

}  // namespace

void SetTvNormName(const std::string& name) {
    std::memset(TvNormName, 0, sizeof TvNormName);
    std::memcpy(TvNormName, name.data(), std::min(name.size(), kNormNameChars));
}

int ReadTvNorm() {
    std::optional<std::vector<uint8_t>> file = ReadProgramDirFile(kTvNormFile);
    long pos = file ? BehindKeyLine(*file, 0, "[TV_Norm]") : -1;
    if (pos < 0) {
        SetTvNormName(kDefaultTvNorm);
        return 0;
    }
    SetTvNormName(WithoutOuterBlanks(ReadFieldUntil(*file, pos, kNormNameChars, "#\r\n")));
    return 1;
}

int ReadChannelTable() {
    // The norm name comes from project files too: one that would lead out of ProgramDir
    // names no channel file.
    if (std::strpbrk(TvNormName, "/\\") != nullptr) return 0;
    // The name is a record text (Windows-1252); the file carries it in UTF-8.
    const std::string name = Cp1252ToUtf8(TvNormName) + ".TVN";
    std::optional<std::vector<uint8_t>> file = ReadProgramDirFile(name.c_str());
    if (!file) return 0;
    const std::span<const uint8_t> data(*file);

    ChannelTable& table = Project().channels;
    for (ChannelRow& row : table.rows) row.Clear();

    long pos = BehindKeyLine(data, 0, "[Channel-Spacing]");
    if (pos >= 0) {
        const size_t widths[3] = {5, 6, 5};
        for (int i = 0; i < 3; ++i)
            ChannelSpacing[i] =
                TenthsOfMhz(ReadFieldUntil(data, pos, widths[i], "#\r\n"), Tenths::kCut);
    }

    int lines = 0;
    pos = BehindKeyLine(data, 0, "[RF-Channels]");
    if (pos >= 0) {
        const long end = static_cast<long>(data.size());
        while (pos < end && lines < ChannelTable::kMaxRows) {
            // An empty line, or one of blanks only (what an editor leaves at the end), holds
            // no channel.
            long lineEnd = pos;
            while (lineEnd < end && (data[static_cast<size_t>(lineEnd)] == ' ' ||
                                     data[static_cast<size_t>(lineEnd)] == '\t'))
                ++lineEnd;
            if (lineEnd == end || data[static_cast<size_t>(lineEnd)] == '\r' ||
                data[static_cast<size_t>(lineEnd)] == '\n') {
                pos = lineEnd < end ? lineEnd + 1 : end;
                continue;
            }
            ChannelRow& row = table.rows[lines];
            const size_t fields[4] = {ChannelRow::kName1, ChannelRow::kFrequencyText1,
                                      ChannelRow::kName2, ChannelRow::kFrequencyText2};
            std::string texts[4];
            for (int f = 0; f < 4; ++f) {
                // Fields padded with blanks name the same channel as without them: every
                // list, label and export compares the names as the program writes them.
                texts[f] =
                    WithoutOuterBlanks(ReadFieldUntil(data, pos, ChannelRow::kTextWidth, "#\r\n"));
                std::memcpy(row.bytes + fields[f], texts[f].data(), texts[f].size());
                // A line with fewer fields leaves the others empty; the next line is a row
                // of its own.
                const uint8_t ender = data[static_cast<size_t>(pos) - 1];
                if (ender == '\r' || ender == '\n') break;
            }
            if (pos < end && data[static_cast<size_t>(pos)] == '\n') ++pos;
            for (const auto& [text, word, textOffset] :
                 {std::tuple{&texts[1], ChannelRow::kFrequency1, ChannelRow::kFrequencyText1},
                  std::tuple{&texts[3], ChannelRow::kFrequency2, ChannelRow::kFrequencyText2}}) {
                const int tenths = TenthsOfMhz(*text);
                PutU16Be(row.bytes + word, NumberToBcd(tenths));
                // The cards and their fields keep tenths: a text with hundredths ("471,25")
                // is shown as the tenths the row holds, or a field given it would keep
                // other tenths (471,2) than the row's (471,3) and lose the channel.
                const size_t comma = text->find_first_of(",.");
                if (comma != std::string::npos && text->size() > comma + 2) {
                    char tenthsText[16];
                    std::snprintf(tenthsText, sizeof tenthsText, "%d,%d", tenths / 10, tenths % 10);
                    row.SetText(textOffset, ChannelRow::kTextWidth, tenthsText);
                }
            }
            ++lines;
        }
    }
    // The last row conventionally holds the entry for a free channel.
    table.rowCount = lines > 0 ? lines - 1 : 0;
    return 1;
}

int LoadTvNorm(int rereadNorm) {
    if (rereadNorm) ReadTvNorm();
    const bool builtIn = std::strcmp(TvNormName, kDefaultTvNorm) == 0;
    if (builtIn) {
        ChannelSpacing[0] = 70;
        ChannelSpacing[1] = 3000;
        ChannelSpacing[2] = 80;
    }
    // The B/G plan is built in: without a channel file of its own it comes back, also after
    // another norm's file had replaced the rows (they would be shown under its name).
    if (!ReadChannelTable() && builtIn) LoadBuiltInChannelTable(Project().channels);
    return Project().channels.rowCount;
}

}  // namespace koprana

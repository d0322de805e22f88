#include "reports/SystemOverview.h"

#include <cstdio>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "reports/OverviewCardLines.h"
#include "reports/PageModel.h"
#include "reports/ReportCards.h"
#include "toolkit/Printing.h"

namespace koprana {

namespace {

constexpr int kSatHeadTop = -150, kSatRowsTop = -200, kCardHeadTop = -1040;

std::string Nibbles(const char* format, uint8_t high, uint8_t low) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, high >> 4, high & 15, low >> 4, low & 15);
    return buf;
}

const char* UnitTypeText(int type) {
    switch (type) {
        case 0: return " R-3 Serie";
        case 1: return " M24";
        case 2: return " R-6";
        case 3: return " N8";
        case 4: return " R-1 twin";
        case 16: return " Extern";
        default: return "";
    }
}

void DrawHeading(Canvas& page, int u) {
    const BaseUnitRecord& unit = Unit(u);
    PrintText(page, 1000, 0, "System overview", ReportFont::kTitle, ReportAlign::kCenter);
    std::string heading = std::to_string(u + 1) + ". Unit" + UnitTypeText(unit.UnitType());
    const uint8_t* version = Project().unitInfo[u].info;
    if (version[0] != 0) heading += Nibbles(" - Version %d%d.%d%d", version[0], version[1]);
    const bool named = !unit.satInputs[0].TextEmpty(SatInputEntry::kName) ||
                       !unit.satInputs[1].TextEmpty(SatInputEntry::kName);
    if (Settings().HasBusController() && named)
        heading += " (Bus address: " + std::to_string(Settings().UnitBusAddress(u)) + ")";
    PrintText(page, 1000, -70, heading, ReportFont::kUnitHeading, ReportAlign::kCenter);
}

const char* PolarisationText(char letter) {
    switch (letter) {
        case 'H': return "horizontal / high";
        case 'V': return "vertical / high";
        case 'h': return "horizontal / low";
        case 'v': return "vertical / low";
        default: return "";
    }
}

void DrawSatInputs(Canvas& page, int u) {
    const BaseUnitRecord& unit = Unit(u);
    const int type = unit.UnitType();
    struct Head {
        int left, right, x;
        const char* text;
    };
    for (const Head& h : {Head{200, 400, 300, "Input"}, Head{400, 1000, 700, "Satellite name"},
                          Head{1000, 1500, 1250, "Polarisation / Frequency"},
                          Head{1500, 1800, 1650, "LNC-Frequency"}}) {
        DrawCell(page, h.left, kSatHeadTop, h.right, kSatRowsTop);
        PrintText(page, h.x, kSatHeadTop - kCellTextDrop, h.text, ReportFont::kHeading,
                  ReportAlign::kCenter);
    }
    static const char* const kType0[] = {"X", "Y", "Extern 1", "Extern 2"};
    static const char* const kType4[] = {"1-A", "2-A", "1-B", "2-B"};
    const int inputCells = type == 0 || type == 4 ? 4 : 16;
    for (int i = 0; i < inputCells; ++i) {
        const int top = kSatRowsTop - kRowHeight * i;
        DrawCell(page, 200, top, 400, top - kRowHeight);
        std::string label;
        if (type == 0)
            label = kType0[i];
        else if (type == 4)
            label = kType4[i];
        else if (type != 3 || i < 2)
            label = std::to_string(i + 1);
        if (!label.empty())
            PrintText(page, 300, top - kCellTextDrop, label, ReportFont::kHeading,
                      ReportAlign::kCenter);
    }
    const int rows = type == 4 ? 4 : type == 0 ? 12 : 16;
    const int written = type == 4 ? 4 : type == 3 ? 2 : 16;
    for (int i = 0; i < rows; ++i) {
        const int top = kSatRowsTop - kRowHeight * i, bottom = top - kRowHeight;
        DrawCell(page, 400, top, 1000, bottom);
        DrawCell(page, 1000, top, 1500, bottom);
        DrawCell(page, 1500, top, 1800, bottom);
        if (i >= written) continue;
        // Inputs 15 and 16 are both usable with the switch in extended mode (bit 0) and
        // without a switch (bit 1).
        if (i >= 14 && (unit.settings[0] & 3) == 0) continue;
        const SatInputEntry& in = unit.satInputs[i];
        const std::string name = in.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
        const int y = top - kCellTextDrop;
        if (name == "open") continue;
        PrintRecordText(page, 700, y, name, ReportFont::kText, ReportAlign::kCenter);
        PrintText(page, 1250, y,
                  PolarisationText(static_cast<char>(in.U8(SatInputEntry::kBandLetter))),
                  ReportFont::kText, ReportAlign::kCenter);
        PrintRecordText(
            page, 1650, y,
            in.Text(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth) + " MHz",
            ReportFont::kText, ReportAlign::kCenter);
    }
    if (type == 0 || type == 4) {
        const int top = type == 4 ? -400 : -800;
        DrawCell(page, 200, top, 1800, top - kRowHeight);
        std::string text = "LNC-Power for ";
        text += type == 4 ? "input 1-A: " : "X/Y inputs: ";
        text += unit.head[1] == 'E' ? "ON" : "OFF";
        PrintText(page, 230, top - kCellTextDrop, text, ReportFont::kHeading, ReportAlign::kLeft);
    }
}

int CardSlots(int unitType) {
    return unitType == 3 ? 1 : unitType == 4 ? 2 : unitType == 0 ? 5 : 8;
}

void DrawCardTable(Canvas& page, int u) {
    const int unitType = Unit(u).UnitType();
    struct Head {
        int left, right, x;
        std::string text;
    };
    const bool tags = unitType != 0 && unitType != 4;
    const Head heads[] = {{200, 300, 250, "Nr."},
                          {300, 650, 475, "Card type"},
                          {650, 1260, 950, tags ? "Program name / [Input]" : "Program name"},
                          {1260, 1530, 1405, "SAT-Freq."},
                          {1530, 1860, 1710, "HF-Freq. - Chan."}};
    for (const Head& h : heads) {
        DrawCell(page, h.left, kCardHeadTop, h.right, kCardHeadTop - kRowHeight);
        PrintText(page, h.x, kCardHeadTop - kCellTextDrop, h.text, ReportFont::kHeading,
                  ReportAlign::kCenter);
    }
    int line = 1;
    for (int s = 0; s < CardSlots(unitType); ++s) {
        const CardRecord& card = Card(u, s);
        const int type = card.Type();
        const int lines = type != 0 && FourLineCardType(type) ? 4 : 2;
        const int top = kCardHeadTop - kRowHeight * line;
        const int bottom = kCardHeadTop - kRowHeight * (line + lines);
        page.Line(200, bottom, 1860, bottom);
        for (int x : {200, 300, 650, 1260, 1530, 1860}) page.Line(x, top, x, bottom);
        auto y = [&](int n) { return top - kCellTextDrop - kRowHeight * (n - 1); };
        PrintText(page, 280, y(1), std::to_string(s + 1) + ".", ReportFont::kText,
                  ReportAlign::kRight);
        line += lines;
        if (type == 0) {
            PrintText(page, 325, y(1), "unplugged", ReportFont::kText, ReportAlign::kLeft);
            continue;
        }
        const int row = CardTypeIndex(type, card.U8(CardRecord::kSubCode));
        PrintRecordText(page, 325, y(1), Project().cardTypes.rows[row].Name(), ReportFont::kText,
                        ReportAlign::kLeft);
        const uint8_t* ident = Project().unitInfo[u].cards[s].Bytes();
        if (ident[1] != 0)
            PrintText(page, 325, y(2), Nibbles("Version %d%d.%d%d", ident[1], ident[2]),
                      ReportFont::kTiny, ReportAlign::kLeft);
        const OverviewCardLines texts = BuildOverviewCardLines(u, s);
        for (int n = 0; n < lines; ++n) {
            const size_t i = static_cast<size_t>(n);
            if (!texts.program[i].empty())
                PrintRecordText(page, 675, y(n + 1), texts.program[i], texts.programFont[i],
                                ReportAlign::kLeft);
            if (!texts.sat[i].empty())
                PrintRecordText(page, 1405, y(n + 1), texts.sat[i], ReportFont::kText,
                                ReportAlign::kCenter);
            if (!texts.hf[i].empty())
                PrintRecordText(page, 1690, y(n + 1), texts.hf[i], ReportFont::kText,
                                ReportAlign::kCenter);
        }
    }
}

void DrawFooter(Canvas& page, const LocalTime& date) {
    const ProjectSettings& s = Settings();
    const size_t width = ProjectSettings::kSiteTextWidth;
    auto joined = [&](size_t first, size_t second) {
        std::string text = s.Text(first, width);
        const std::string more = s.Text(second, width);
        if (!more.empty()) text += " / " + more;
        return text;
    };
    if (!s.TextEmpty(ProjectSettings::kName1)) {
        PrintText(page, 200, -2700, "Project: ", ReportFont::kText, ReportAlign::kLeft);
        PrintRecordText(page, 440, -2700, joined(ProjectSettings::kName1, ProjectSettings::kName2),
                        ReportFont::kText, ReportAlign::kLeft);
    }
    if (!s.TextEmpty(ProjectSettings::kStreet)) {
        PrintText(page, 200, -2750, "Address: ", ReportFont::kText, ReportAlign::kLeft);
        PrintRecordText(page, 440, -2750, joined(ProjectSettings::kStreet, ProjectSettings::kCity),
                        ReportFont::kText, ReportAlign::kLeft);
    }
    PrintText(page, 200, -2800, PrintedOnText(date), ReportFont::kText, ReportAlign::kLeft);
    // The file name comes from the disk: UTF-8 already, no record text.
    const std::string file = ProjectUntitled ? std::string() : ProjectFileTitle(ProjectPath);
    PrintText(page, 1800, -2800, "Project File: " + file, ReportFont::kText, ReportAlign::kRight);
}

}  // namespace

std::string ProjectFileTitle(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

int PrintUnitOverview(PrinterDC& dc, int unit) {
    const LocalTime date = CurrentLocalTime();
    dc.StartPage();
    Canvas& page = dc.Page();
    const int u = unit - 1;
    if (u < 0 || u >= kUnitCount) return 1;
    DrawHeading(page, u);
    DrawSatInputs(page, u);
    DrawCardTable(page, u);
    DrawFooter(page, date);
    return 1;
}

}  // namespace koprana

/*
 * Feeds LCN tables and CAM service entries to the report code and checks the collected entries and
 * the drawn pages. Input is a written .lcn file or bytes set in a card's data block; the
 * collectors turn it into entries, and the print functions, run through the fixture's Print, give
 * a result and one canvas per page. Layout checks find a text or cell on a canvas and compare
 * coordinates, with y falling by 50 per row. The LCN tests also depend on the globals ProjectPath
 * and ProjectUntitled, which must be set before collecting or printing.
 */
#include "reports/LcnCamLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "project/TempDir.h"
#include "reports/PageModel.h"
#include "reports/ReportFixture.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class LcnListTest : public ReportTest {
protected:
    LcnListTest() {
        ProjectPath = dir.Path() + "/site.m24";
        // An untitled project counts as having no list, even with a valid file present, so the
        // flag has to be cleared here.
        ProjectUntitled = 0;
    }
    ~LcnListTest() override {
        ProjectPath.clear();
        ProjectUntitled = 1;
    }
    // Binary mode keeps the CR LF line ends as written on every platform. The temporary stream
    // closes the file at the end of the statement, before anything reads it.
    void WriteLcn(const std::string& text) {
        std::ofstream(dir.Path() + "/site.lcn", std::ios::binary) << text;
    }
    // A file in the editor's form with `rows` rows LCN 1.. named "Program n".
    static std::string LcnText(int rows, bool hex = false) {
        std::string text = "[LCN-Mode]\r\n0\r\n[ID-Format]\r\n";
        text += hex ? "hex\r\n" : "dec\r\n";
        text += ";LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n[LCN-Tab]\r\n";
        for (int i = 1; i <= rows; ++i) {
            char line[96];
            // Only the three identifiers change with the format: row 3 is 0003;26;43;103;1;Program
            // 3 in decimal and 0003;1a;2b;67;1;Program 3 in hexadecimal. The LCN stays decimal in
            // both.
            std::snprintf(line, sizeof line,
                          hex ? "%04d;1a;2b;%x;1;Program %d\r\n" : "%04d;26;43;%d;1;Program %d\r\n",
                          i, 100 + i, i);
            text += line;
        }
        return text;
    }
    Run PrintLcn() {
        return Print([](PrinterDC& dc) { return PrintLcnList(dc, nullptr); });
    }
    TempDir dir;
};

TEST_F(LcnListTest, HexadecimalAndDecimalFilesGiveTheSameList) {
    for (bool hex : {false, true}) {
        WriteLcn(LcnText(3, hex));
        const auto list = CollectLcnPrograms();
        ASSERT_EQ(list.size(), 3u) << hex;
        EXPECT_EQ(list[2].lcn, 3);
        EXPECT_EQ(list[2].name, "Program 3");
    }
}

TEST_F(LcnListTest, ColumnsAndPages) {
    struct Case {
        int rows;
        std::vector<int> perPage;
    };
    // 45 rows fill one column; the 46th opens a second column on the same page, and 90 fill both.
    // 91 rows therefore need a second page, which holds one row and goes back to the single-column
    // layout.
    for (const Case& c : {Case{45, {45}}, Case{46, {46}}, Case{91, {90, 1}}, Case{100, {90, 10}}}) {
        WriteLcn(LcnText(c.rows));
        const Run run = PrintLcn();
        ASSERT_EQ(run.result, 1);
        ASSERT_EQ(run.pages.size(), c.perPage.size()) << c.rows;
        int first = 1;
        for (size_t p = 0; p < run.pages.size(); ++p) {
            const Canvas& page = run.pages[p];
            const int n = c.perPage[p];
            // A column is 700 wide, 200 for the number and 500 for the name. A single column runs
            // from 650 to 1350; two columns start at 350 and 1180.
            const int left = n > 45 ? 350 : 650;
            const DrawOp* top = FindText(page, "Program " + std::to_string(first));
            ASSERT_TRUE(top) << c.rows;
            EXPECT_EQ(top->x1, left + 215);
            EXPECT_EQ(top->y1, -408);
            const DrawOp* number = FindText(page, std::to_string(first));
            ASSERT_TRUE(number);
            EXPECT_EQ(number->x1, left + 100);
            EXPECT_EQ(number->align, ReportAlign::kCenter);
            EXPECT_TRUE(HasCell(page, left, -350, left + 200, -400));
            EXPECT_TRUE(HasCell(page, left + 200, -400, left + 700, -450));
            EXPECT_EQ(HasCell(page, 1180, -350, 1380, -400), n > 45);
            if (n > 45) {
                const DrawOp* right = FindText(page, "Program " + std::to_string(first + 45));
                ASSERT_TRUE(right);
                EXPECT_EQ(right->x1, 1180 + 215);
                EXPECT_EQ(right->y1, -408);
                EXPECT_EQ(FindText(page, "Program name")->x1, 350 + 450);
            }
            const std::string pageText =
                "Seite " + std::to_string(p + 1) + " von " + std::to_string(run.pages.size());
            const DrawOp* pageNumber = FindText(page, pageText);
            EXPECT_EQ(pageNumber != nullptr, run.pages.size() > 1) << pageText;
            if (pageNumber) {
                EXPECT_EQ(pageNumber->x1, 1120);
            }
            const DrawOp* title = FindText(page, "Program list settings (LCN / NIT)");
            ASSERT_TRUE(title);
            EXPECT_EQ(title->font, ReportFont::kTitle);
            const DrawOp* subtitle =
                FindText(page, "(defined program table for receiver with LCN-Channel search");
            ASSERT_TRUE(subtitle);
            EXPECT_EQ(subtitle->font, ReportFont::kHeading);
            EXPECT_EQ(subtitle->y1, -200);
            first += n;
        }
    }
}

TEST_F(LcnListTest, RowsThatTheOldReaderGotWrong) {
    const std::string head = "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
    // A row without a type is all name; an over-long name is cut and the list goes on; a
    // long line is one row; a row of ten characters counts, a shorter one is passed over; a
    // row without name ends the list and the pages follow from it.
    WriteLcn(head + "0001;1;2;3;Without type\r\n" + "0002;1;2;4;1;" + std::string(40, 'N') +
             "\r\n" + "0003;1;2;5;1;" + std::string(300, 'L') + "\r\n" + "short\r\n" +
             "1;2;3;9;Te\r\n" + "1;2;3;9;T\r\n" + "0004;1;2;6;2;After\r\n" + "0005;1;2;7;1;\r\n" +
             "0006;1;2;8;1;Hidden\r\n");
    // Five of the nine rows remain: "short" has five characters and "1;2;3;9;T" nine, so both fall
    // under the minimum of ten that "1;2;3;9;Te" just meets. Row 0005 has no name and stops the
    // reading, which is why Hidden is missing although its own row is complete.
    const auto list = CollectLcnPrograms();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].name, "Without type");
    EXPECT_EQ(list[1].name, std::string(30, 'N'));
    EXPECT_EQ(list[2].name, std::string(30, 'L'));
    EXPECT_EQ(list[3].name, "Te");
    EXPECT_EQ(list[4].name, "After");
    const Run run = PrintLcn();
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_TRUE(HasText(run.pages[0], "After"));
    EXPECT_FALSE(HasText(run.pages[0], "Hidden"));
}

TEST_F(LcnListTest, NothingToPrint) {
    struct Case {
        const char* what;
        std::string file;  // empty: no file
        bool untitled;
    };
    // Rows count only behind [LCN-Tab], and a row needs ten characters, so 1;1;2;3 with seven is
    // passed over. In the last case the nameless first row ends the list before Late is reached.
    const std::vector<Case> cases = {
        {"missing file", "", false},
        {"no [LCN-Tab]", "[ID-Format]\r\ndec\r\n0001;1;2;3;1;Name\r\n", false},
        {"only short lines", "[LCN-Tab]\r\n1;1;2;3\r\nabc\r\n", false},
        {"untitled project", LcnText(3), true},
        {"a first row without name", "[LCN-Tab]\r\n0001;1;2;3;1;\r\n0002;1;2;3;1;Late\r\n", false},
    };
    for (const Case& c : cases) {
        // The cases share one directory; without the removal, a case with an empty file text would
        // read the table left by an earlier one.
        std::remove((dir.Path() + "/site.lcn").c_str());
        if (!c.file.empty()) WriteLcn(c.file);
        ProjectUntitled = c.untitled ? 1 : 0;
        host.Expect("No LCN-Informations were found!", IDOK);
        const Run run = PrintLcn();
        EXPECT_EQ(run.result, 0) << c.what;
        EXPECT_TRUE(run.pages.empty()) << c.what;
        EXPECT_EQ(host.Prompts().back().caption, "Information");
    }
    host.VerifyAllUsed();
}

class CamListTest : public ReportTest {
protected:
    // Service i of the card in unit u, slot s.
    void AddService(int u, int s, int i, int output, uint16_t sid, const std::string& name) {
        // Entries are 44 bytes each and lie one after another in the slot's data block: service 2
        // starts 88 bytes behind kCamInfo. A block has room for 32, so i has to stay below that.
        uint8_t* e = DataBytes(u, s) + CardDataArea::kCamInfo + 44 * static_cast<size_t>(i);
        e[0] = static_cast<uint8_t>(0x30 | output);
        PutU16(e + 4, 0x0401);
        PutU16(e + 6, 0x0085);
        PutU16(e + 8, sid);
        Put(e, 10, name);
    }
    Run PrintCam() {
        return Print([](PrinterDC& dc) { return PrintCamServiceList(dc, nullptr); });
    }
};

TEST_F(CamListTest, ServiceFilterCardsWithinTheSlotLimits) {
    struct Place {
        int unitType, slot, cardType;
        bool listed;
    };
    // Unit types 2, 3 and 4 have eight, one and two slots. So {3, 1, 250} and {4, 2, 252} carry a
    // suitable card behind the last slot, while 248 and 112 sit in a valid slot but are not CAM
    // card types. Four places remain.
    const std::vector<Place> places = {{2, 7, 196, true},  {3, 0, 249, true},  {3, 1, 250, false},
                                       {4, 1, 251, true},  {4, 2, 252, false}, {2, 0, 248, false},
                                       {2, 1, 112, false}, {2, 3, 252, true}};
    int expected = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        const int unit = static_cast<int>(i);
        Unit(unit).UnitType() = static_cast<uint8_t>(p.unitType);
        Card(unit, p.slot).Type() = static_cast<uint8_t>(p.cardType);
        // The address is the place's index plus one, so that an entry can be traced back to its
        // place from busAddress - 1.
        Settings().UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        AddService(unit, p.slot, 0, 0, static_cast<uint16_t>(1000 + unit),
                   "S" + std::to_string(unit));
        if (p.listed) ++expected;
    }
    const auto list = CollectCamServices();
    ASSERT_EQ(static_cast<int>(list.size()), expected);
    for (const CamServiceEntry& e : list) {
        const Place& p = places[e.busAddress - 1u];
        EXPECT_TRUE(p.listed) << int(e.busAddress);
        EXPECT_EQ(e.slot, p.slot + 1);
    }
}

TEST_F(CamListTest, AFullBlockEndsAfterThirtyTwoAndUnnamedServicesPrint) {
    Unit(0).UnitType() = 2;
    Card(0, 0).Type() = 196;
    Card(0, 1).Type() = 196;
    // Service 3 has an empty name but a non-zero service ID. It must stay in the list and keep its
    // number, 4., instead of being taken for the end of the table.
    for (int i = 0; i < 32; ++i)
        AddService(0, 0, i, i % 2, static_cast<uint16_t>(i + 1),
                   i == 3 ? "" : "P" + std::to_string(i));
    // Non-zero bytes behind the block are not services.
    std::memset(DataBytes(0, 0) + CardDataArea::kCamInfo + CardDataArea::kCamInfoSize, 0x55, 44);
    AddService(0, 1, 0, 1, 77, "Next card");
    AddService(0, 1, 2, 1, 78, "Behind an empty entry");  // entry 1 ends the card's list
    const auto list = CollectCamServices();
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[32].name, "Next card");
    EXPECT_EQ(list[3].name, "");
    const Run run = PrintCam();
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_TRUE(HasText(run.pages[0], "Next card")) << "an unnamed service ends nothing";
    EXPECT_TRUE(HasText(run.pages[0], "4."));
    EXPECT_TRUE(HasText(run.pages[0], "33."));
}

TEST_F(CamListTest, ColumnsIdentifiersAndPages) {
    Unit(0).UnitType() = 2;
    Settings().UnitBusAddress(0) = 3;
    Card(0, 1).Type() = 250;
    Card(0, 2).Type() = 250;
    AddService(0, 1, 0, 0, 28106, "Alpha");
    AddService(0, 1, 1, 1, 28107, "Beta");
    AddService(0, 1, 2, 15, 28108, "Gamma");  // the last of the sixteen outputs
    Run run = PrintCam();
    ASSERT_EQ(run.pages.size(), 1u);
    // page and the DrawOp pointers refer into run, so the checks through them must come before run
    // is assigned again below.
    const Canvas& page = run.pages[0];
    // The text is made of bus address 3, slot index 1 counted from one, and output 0 as the letter
    // A. Output 15 shows as the number 19 instead of a letter.
    const DrawOp* unitA = FindText(page, "3 / Karte 2 (A)");
    ASSERT_TRUE(unitA);
    EXPECT_EQ(unitA->x1, 360);
    EXPECT_EQ(unitA->y1, -408);
    EXPECT_TRUE(HasText(page, "3 / Karte 2 (B)"));
    EXPECT_TRUE(HasText(page, "3 / Karte 2 (19)"));
    const DrawOp* sid = FindText(page, "28106");
    ASSERT_TRUE(sid);
    EXPECT_EQ(sid->x1, 1650);
    EXPECT_EQ(sid->align, ReportAlign::kCenter);
    EXPECT_EQ(FindText(page, "1025")->x1, 1250);
    const DrawOp* network = FindText(page, "133");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->x1, 1450);
    EXPECT_EQ(FindText(page, "1.")->x1, 340);
    EXPECT_EQ(FindText(page, "1.")->align, ReportAlign::kRight);
    EXPECT_EQ(FindText(page, "Alpha")->x1, 660);
    EXPECT_TRUE(HasText(page, "(ID-Format: decimal)"));
    EXPECT_TRUE(HasCell(page, 1550, -350, 1750, -400));
    EXPECT_TRUE(HasCell(page, 250, -400, 350, -450));
    EXPECT_EQ(FindText(page, "Serv.-ID")->x1, 1650);
    EXPECT_FALSE(HasText(page, "Seite 1 von 1"));

    // The global switches only the printed form: 28106 becomes 6DCA, and smaller identifiers are
    // padded to four digits, 1025 as 0401. It is reset before the checks so that none of them can
    // leave it on.
    HexIdDisplay = 1;
    run = PrintCam();
    HexIdDisplay = 0;
    EXPECT_TRUE(HasText(run.pages[0], "6DCA"));
    EXPECT_TRUE(HasText(run.pages[0], "0401"));
    EXPECT_TRUE(HasText(run.pages[0], "0085"));
    EXPECT_TRUE(HasText(run.pages[0], "(ID-Format: hexadecimal)"));

    // 46 services: two pages, numbered on.
    for (int i = 2; i < 32; ++i) AddService(0, 1, i, 0, static_cast<uint16_t>(100 + i), "X");
    // The first card now has 32 services, Gamma having been overwritten at index 2; 14 more make
    // 46. This list has one column of 45 rows, so number 46 opens page two at the top row.
    for (int i = 0; i < 14; ++i) AddService(0, 2, i, 0, static_cast<uint16_t>(200 + i), "Y");
    run = PrintCam();
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_TRUE(HasText(run.pages[0], "45."));
    EXPECT_TRUE(HasText(run.pages[0], "Seite 1 von 2"));
    const DrawOp* last = FindText(run.pages[1], "46.");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->y1, -408);
    EXPECT_EQ(FindText(run.pages[1], "Seite 2 von 2")->x1, 1120);
}

TEST_F(CamListTest, NoServicesShowTheMessage) {
    Card(0, 0).Type() = 112;
    AddService(0, 0, 0, 0, 5, "Other type");
    host.Expect("No services for CAM-Descrambling were found!", IDOK);
    const Run run = PrintCam();
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.pages.empty());
    host.VerifyAllUsed();
}

}  // namespace
}  // namespace koprana

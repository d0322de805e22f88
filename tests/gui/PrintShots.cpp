// The print command's selection dialog and the printed reports of a sample project, printed
// to a PDF file through the Qt host and rendered page by page.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/BcdText.h"
#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "reports/DruckausgabeDlg.h"
#include "reports/LcnCamLists.h"
#include "reports/PageModel.h"
#include "reports/ProgramLists.h"
#include "reports/SystemOverview.h"
#include "toolkit/Printing.h"
#include "toolkit/qt/QtPrinting.h"

namespace koprana {

namespace {

// Copies the text with its terminator and nothing more: the rest of the field keeps its old bytes,
// and the caller must make sure that the text fits.
void Put(uint8_t* bytes, size_t offset, const char* text) {
    std::memcpy(bytes + offset, text, std::strlen(text) + 1);
}
// Stores up to four decimal digits, two in each byte. For 4712 the byte at `high` becomes 0x47 and
// the one at `low` 0x12. The offsets are passed separately because the high byte lies behind the
// low one in these records.
void PutBcd(uint8_t* bytes, size_t high, size_t low, int number) {
    const uint16_t w = NumberToBcd(number);
    bytes[high] = static_cast<uint8_t>(w >> 8);
    bytes[low] = static_cast<uint8_t>(w);
}

// What the sample changes, kept to be put back afterwards.
struct SavedProject {
    // The members copy the live project as they are initialised, so the object has to be created
    // before SampleProject writes anything.
    ProjectSettings settings = Settings();
    // Three units are enough because the sample fills units 0 to 2 only. A fourth sample unit
    // would need this count, the one for the unit info and the 24 card areas raised together.
    std::vector<BaseUnitRecord> units{Project().units, Project().units + 3};
    std::vector<UnitInfoBlock> info{Project().unitInfo, Project().unitInfo + 3};
    // One area per card, three units of eight. The areas reach beyond offset 476926, so each is
    // allocated on its own rather than held inside the object on the stack.
    std::vector<std::unique_ptr<CardDataArea>> data;
    std::string path = ProjectPath;
    int32_t untitled = ProjectUntitled;
    uint8_t generation = Project().busController.Generation();
    SavedProject() {
        for (int i = 0; i < 24; ++i)
            data.push_back(std::make_unique<CardDataArea>(Project().cardData[i]));
    }
    // Puts everything back when the object goes out of scope, whichever way the shot function is
    // left.
    ~SavedProject() {
        Settings() = settings;
        std::copy(units.begin(), units.end(), Project().units);
        std::copy(info.begin(), info.end(), Project().unitInfo);
        for (int i = 0; i < 24; ++i) Project().cardData[i] = *data[static_cast<size_t>(i)];
        ProjectPath = path;
        ProjectUntitled = untitled;
        Project().busController.Generation() = generation;
    }
};

// Expects a record that has been zeroed, since it writes only some of the fields. `first` is the
// number of the first of nine consecutive programs, and `freq` holds four digits as PutBcd takes
// them.
void DigitalCard(int unit, int slot, int type, int first, int freq) {
    CardRecord& c = Card(unit, slot);
    c.Type() = static_cast<uint8_t>(type);
    uint8_t* b = c.Bytes();
    char label[8];
    // Keeps the label between S1 and S41 and so within the eight bytes: program 1 gives S2,
    // program 46 gives S6.
    std::snprintf(label, sizeof label, "S%d", first % 41 + 1);
    Put(b, 21, label);
    Put(b, 0, "Bouquet");
    PutBcd(b, 37, 36, freq);
    // Spreads the cards of a unit 20 apart, from 1180 in slot 0 to 1260 in slot 4.
    PutBcd(b, 28, 27, 1180 + slot * 20);
    for (int k = 0; k < 9; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "Program %d", first + k);
        // The names lie in fields of 21 bytes starting at 46, so the ninth starts at 214. A name
        // such as "Program 90" needs eleven bytes with its terminator.
        Put(b, 46 + 21 * static_cast<size_t>(k), name);
    }
    b[38] = static_cast<uint8_t>(slot % 4);
    Project().unitInfo[unit].cards[slot].Bytes()[1] = 0x02;
    Project().unitInfo[unit].cards[slot].Bytes()[2] = 0x15;
}

// Three units of types 0, 2 and 4 with analog, digital, radio, four-channel, decoder and
// service-filter cards; an LCN file of 100 rows in `folder`.
void SampleProject(const QString& folder) {
    ProjectSettings& s = Settings();
    s.SetText(ProjectSettings::kName1, 31, "Hotel Bergblick");
    s.SetText(ProjectSettings::kName2, 31, "Haus A");
    s.SetText(ProjectSettings::kStreet, 31, "Talweg 3");
    s.SetText(ProjectSettings::kCity, 31, "Oberau");
    s.SetUnitCount(3);
    s.SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    const uint8_t types[3] = {0, 2, 4};
    for (int u = 0; u < 3; ++u) {
        BaseUnitRecord& unit = Unit(u);
        // Zeroing all card records matters twice: slots not filled below count as type 0, and
        // fields not written below read as empty text.
        std::memset(unit.cards, 0, sizeof unit.cards);
        unit.UnitType() = types[u];
        unit.PowerByte() = 'E';
        s.UnitBusAddress(u) = static_cast<uint8_t>(u + 1);
        Project().unitInfo[u].info[0] = 0x01;
        Project().unitInfo[u].info[1] = 0x23;
        static const char* const kSats[] = {"Astra 19.2E", "Hotbird 13E", "open", "open"};
        static const char letters[] = {'H', 'v', 'h', 'V'};
        // Only the first four of the sixteen inputs take a name from the table; the others are
        // "open". Letters and LNC frequencies repeat throughout, so input 5 is "open" with 'v' and
        // 9750.
        for (int i = 0; i < 16; ++i) {
            SatInputEntry& in = unit.satInputs[i];
            in.SetText(SatInputEntry::kName, 16, i < 4 ? kSats[i % 4] : "open");
            in.U8(SatInputEntry::kBandLetter) = static_cast<uint8_t>(letters[i % 4]);
            in.SetText(SatInputEntry::kLncFrequency, 6, i % 2 ? "9750" : "10600");
        }
        // The card data of all units form one array with eight entries per unit; unit 2, slot 7 is
        // entry 23.
        for (int slot = 0; slot < 8; ++slot) Project().cardData[u * 8 + slot].Clear();
    }
    // Unit 1: five digital cards with nine programs each.
    for (int slot = 0; slot < 5; ++slot) DigitalCard(0, slot, 96, 1 + 9 * slot, 3060 + 80 * slot);
    // Unit 2: an analog card, a twin QAM card, FM, four channels, CAM, type 88, a decoder.
    uint8_t* a = Card(1, 0).Bytes();
    Card(1, 0).Type() = 74;
    Put(a, 0, "Das Erste");
    Put(a, 21, "K21");
    PutBcd(a, 37, 36, 4712);
    PutBcd(a, 28, 27, 1171);
    // Program numbers run on from card to card. Unit 1 ends at 45, this card has 46 to 54 and its
    // second stream 55 to 63, so every number appears once and a missing or doubled one shows in
    // the printed list.
    DigitalCard(1, 1, 112, 46, 4740);
    uint8_t* b = Card(1, 1).Bytes();
    // The second stream repeats the layout of the first 806 bytes further on: name at 806, label
    // at 827 and program names from 852, against 0, 21 and 46.
    Put(b, 806, "Second TS");
    Put(b, 827, "K22");
    PutBcd(b, 849, 848, 4820);
    for (int k = 0; k < 9; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "Program %d", 55 + k);
        Put(b, 852 + 21 * static_cast<size_t>(k), name);
    }
    uint8_t* fm = Card(1, 2).Bytes();
    Card(1, 2).Type() = 130;
    Put(fm, 46, "Bayern 3");
    Put(fm, 67, "Antenne");
    PutBcd(fm, 289, 288, 9750);
    // A number with fewer than four digits is filled with leading zeros: 473 is stored as 0x0473.
    PutBcd(fm, 293, 292, 473);
    Put(fm, 21, "FM");
    DigitalCard(1, 3, 150, 64, 5060);
    // Outputs C and D of the four-channel card are kept in the card data area, not in the record
    // that DigitalCard has just filled. Entry 1 * 8 + 3 belongs to the same unit and slot.
    uint8_t* q = Project().cardData[1 * 8 + 3].Bytes();
    q[216] = 1;
    q[224] = 1;
    Put(q, 142, "Output C");
    Put(q, 170, "Output D");
    // The first program name of output C begins five bytes after this label, so the label may have
    // four characters at most. Output D's block starts 194 bytes after C's.
    Put(q, 305772, "K40");
    Put(q, 305772 + 194, "K41");
    // Outputs C and D have their frequency bytes six apart, here and in the pair of lines below.
    PutBcd(q, 305373, 305372, 6260);
    PutBcd(q, 305379, 305378, 6340);
    PutBcd(q, 305349, 305348, 1250);
    PutBcd(q, 305355, 305354, 1310);
    for (int k = 0; k < 4; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "Output C %d", k + 1);
        // Four names of 21 bytes end at 305861, well before output D's label at 305966.
        Put(q, 305777 + 21 * static_cast<size_t>(k), name);
    }
    Card(1, 4).Type() = 196;
    uint8_t* cam = Project().cardData[1 * 8 + 4].Bytes() + CardDataArea::kCamInfo;
    static const char* const kCamNames[] = {"Sky Cinema", "Sky Sport", "Eurosport 2",
                                            "Discovery",  "Nat Geo",   "History"};
    for (int i = 0; i < 6; ++i) {
        // Each entry takes 44 bytes with the name at offset 10, which leaves 34 bytes for the text
        // and its terminator. The first byte alternates between 0 and 1, and the service IDs run
        // from 28106 to 28111.
        uint8_t* e = cam + 44 * i;
        e[0] = static_cast<uint8_t>(i % 2);
        PutU16(e + 4, 1025);
        PutU16(e + 6, 133);
        PutU16(e + 8, static_cast<uint16_t>(28106 + i));
        Put(e, 10, kCamNames[i]);
    }
    // This card carries four programs in one record, each with a name, a label and a frequency.
    // Their offsets follow no common step, so each is written out.
    uint8_t* t88 = Card(1, 5).Bytes();
    Card(1, 5).Type() = 88;
    Put(t88, 0, "ZDF");
    Put(t88, 21, "K23");
    PutBcd(t88, 37, 36, 4872);
    Put(t88, 46, "3sat");
    Put(t88, 67, "K24");
    PutBcd(t88, 33, 32, 4952);
    Put(t88, 806, "arte");
    Put(t88, 827, "K25");
    PutBcd(t88, 849, 848, 5032);
    Put(t88, 852, "Phoenix");
    Put(t88, 873, "K26");
    PutBcd(t88, 839, 838, 5112);
    // Slot 6 is left out and stays an empty slot between two used ones.
    Card(1, 7).Type() = 200;
    uint8_t* dec = Card(1, 7).Bytes();
    Put(dec, 0, "Transcoder");
    Put(dec, 21, "K30");
    PutBcd(dec, 37, 36, 5460);
    Put(dec, 827, "K31");
    PutBcd(dec, 849, 848, 5540);
    uint8_t* dd = Project().cardData[1 * 8 + 7].Bytes();
    Put(dd, 476546, "BR Fernsehen");
    Put(dd, 476926, "hr-fernsehen");
    // Unit 3: two twin cards.
    DigitalCard(2, 0, 112, 73, 6420);
    DigitalCard(2, 1, 112, 82, 6500);
    // The second stream of this last card gets a single program, number 91; its other eight names
    // stay empty from the zeroed record.
    Put(Card(2, 1).Bytes(), 806, "Third TS");
    Put(Card(2, 1).Bytes(), 827, "K50");
    Put(Card(2, 1).Bytes(), 852, "Program 91");
    PutBcd(Card(2, 1).Bytes(), 849, 848, 7060);

    const QString project = folder + "/sample.m24";
    // The LCN report is given no file name, so the project path has to point to the folder where
    // sample.lcn is written, under the same base name.
    ProjectPath = project.toStdString();
    ProjectUntitled = 0;
    // Binary mode keeps the line ends exactly as written. The stream is a local object, so the
    // file is flushed and closed on return, before any report reads it.
    std::ofstream lcn((folder + "/sample.lcn").toStdString(), std::ios::binary);
    lcn << "[LCN-Mode]\r\n0\r\n[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
    // Pads the number to four digits. Row 7 becomes "0007;1025;133;28007;1;Program 7", and row 100
    // starts with 0100. The hundred rows are what takes the LCN list to two pages.
    for (int i = 1; i <= 100; ++i)
        lcn << (i < 10    ? "000"
                : i < 100 ? "00"
                          : "0")
            << i << ";1025;133;" << 28000 + i << ";1;Program " << i << "\r\n";
}

// Prints one report into a PDF and renders its pages as <name>.png, or <name>_<n>.png when
// it has several; the number of pages printed.
int PrintAndRender(const QString& folder, const QTemporaryDir& temp, const QString& name,
                   const std::function<int(PrinterDC&)>& report) {
    const QString pdf = temp.path() + "/" + name + ".pdf";
    PrintDialog dialog;
    // The dialog is never shown; the output file set here makes its printer context print to a
    // PDF.
    dialog.Settings().outputFile = pdf.toStdString();
    std::unique_ptr<PrinterDC> dc = dialog.CreatePrinterDC();
    if (!dc || dc->StartDoc("Druck") <= 0) {
        Fail(name.toStdString() + ": the print job does not start");
        // With zero pages, a caller that expects a page count reports a failure as well.
        return 0;
    }
    // A report that returns 1 still has its last page open. It must be ended before the count is
    // read, or that page would be missing from it.
    if (report(*dc) == 1) dc->EndPage();
    const int pages = dc->PagesPrinted();
    GUI_EXPECT(dc->EndDoc() > 0, name.toStdString() + ": the print job ends");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // Without the tool only the images are skipped. The page count is still returned, so the
    // callers' checks on it hold on such a machine too.
    if (pdftoppm.isEmpty()) {
        std::printf("pdftoppm not found: %s not rendered\n", name.toUtf8().constData());
        return pages;
    }
    for (int p = 1; p <= pages; ++p) {
        const QString png = folder + "/" + (pages > 1 ? name + "_" + QString::number(p) : name);
        // Renders exactly one page per run. With -singlefile the tool adds no page number, so the
        // result is `png` plus ".png", the name loaded below. At 72 dpi an A4 page comes to about
        // 595 by 842 pixels.
        const int rc =
            QProcess::execute(pdftoppm, {"-png", "-r", "72", "-f", QString::number(p), "-l",
                                         QString::number(p), "-singlefile", pdf, png});
        const QImage image(png + ".png");
        // An image that cannot be loaded fails both this check and the next, so the blank test
        // never sees a null image.
        GUI_EXPECT(rc == 0 && !image.isNull(), png.toStdString() + ": rendered");
        GUI_EXPECT(!image.isNull() && !LooksBlank(image), png.toStdString() + ": not blank");
    }
    return pages;
}

// The job prints one copy whatever the dialog chose, on the paper and with the properties
// chosen; printed fonts fill their cell height.
void CheckPrintJob(const QTemporaryDir& temp) {
    PrintSettings settings;
    settings.outputFile = (temp.path() + "/copies.pdf").toStdString();
    std::unique_ptr<PrintTarget> plain = OpenQtPrinter(settings);
    QtJobSettings job;
    // Fixes A4 as the default, which makes the Letter size asked for below a real change.
    GUI_EXPECT(plain && GetQtJobSettings(*plain, job) && job.pageSize == QPageSize::A4,
               "printing: a job before the dialog prints on A4");
    settings.copies = 3;
    settings.collate = true;
    settings.pageSize = QPageSize::Letter;
    settings.colorMode = QPrinter::GrayScale;
    settings.paperSource = QPrinter::Manual;
    std::unique_ptr<PrintTarget> target = OpenQtPrinter(settings);
    // `job` still holds the first job's values if the second query fails. Each later check
    // therefore asks for `known` first and cannot pass on old data.
    const bool known = target && GetQtJobSettings(*target, job);
    GUI_EXPECT(known && job.copies == 1 && !job.collate, "printing: the job prints one copy");
    GUI_EXPECT(known && job.pageSize == QPageSize::Letter && job.colorMode == QPrinter::GrayScale &&
                   job.paperSource == QPrinter::Manual,
               "printing: the job keeps the paper and properties chosen in the dialog");
    // The fallback resolution only lets the font check go on when the job settings could not be
    // read.
    const int dpi = known ? job.resolution : 1200;
    Canvas page;
    // This is the only operation on the canvas, so Ops()[0] below is this text after scaling.
    page.TextOut(0, 0, "Text", 0, ReportFont::kText, ReportAlign::kLeft);
    const Canvas device = PageToDevice(page, dpi);
    QFont font(QString::fromStdString(ReportFont::kText.face));
    font.setPixelSize(device.Ops()[0].font.height);
    font.setWeight(QFont::Normal);
    const QFontMetricsF metrics(font);
    // Page units are tenths of a millimetre and an inch has 254 of them. A height of 40 is 4 mm,
    // or about 189 pixels at 1200 dpi.
    const double wanted = 40.0 * dpi / 254.0;
    // Font pixel sizes are whole numbers, so the cell height, ascent plus descent, may miss the
    // target by up to one pixel.
    GUI_EXPECT(std::abs(metrics.ascent() + metrics.descent() - wanted) <= 1.0,
               "printing: a text of height 40 fills 4 mm");
}

GuiShotRegistration shot("print", [](CMainFrame& frame, const QString& folder) {
    // Declared first and so destroyed last: the project is restored after the temporary folder has
    // been removed, and on every way out of the function.
    SavedProject saved;
    QTemporaryDir temp;
    SampleProject(temp.path());

    DruckausgabeDlg selection;
    // Takes its presets from the project, so it has to follow SampleProject.
    selection.PresetFromProject();
    ShowAndShoot(selection, frame, folder, "print_selection");

    CheckPrintJob(temp);
    Window* owner = &frame;
    GUI_EXPECT(
        PrintAndRender(folder, temp, "print_analog",
                       [&](PrinterDC& dc) { return PrintAnalogProgramList(dc, owner); }) == 1,
        "print_analog: one page");
    // The expected page counts belong to the sample: adding cards or programs to SampleProject can
    // move a list onto another page and fail these checks.
    GUI_EXPECT(
        PrintAndRender(folder, temp, "print_digital",
                       [&](PrinterDC& dc) { return PrintDigitalProgramList(dc, owner); }) == 2,
        "print_digital: two pages");
    GUI_EXPECT(PrintAndRender(folder, temp, "print_radio",
                              [&](PrinterDC& dc) { return PrintRadioProgramList(dc, owner); }) == 1,
               "print_radio: one page");
    GUI_EXPECT(PrintAndRender(folder, temp, "print_lcn",
                              [&](PrinterDC& dc) { return PrintLcnList(dc, owner); }) == 2,
               "print_lcn: two pages");
    GUI_EXPECT(PrintAndRender(folder, temp, "print_cam",
                              [&](PrinterDC& dc) { return PrintCamServiceList(dc, owner); }) == 1,
               "print_cam: one page");
    static const char* const kOverviews[] = {"print_overview_type0", "print_overview_type2",
                                             "print_overview_type4"};
    // Units are numbered from 1 for the overview but from 0 in the project. No page count is
    // expected here, so only the start and end of the job and the rendered pages are checked.
    for (int u = 0; u < 3; ++u)
        PrintAndRender(folder, temp, kOverviews[u],
                       [u](PrinterDC& dc) { return PrintUnitOverview(dc, u + 1); });
});

}  // namespace

}  // namespace koprana

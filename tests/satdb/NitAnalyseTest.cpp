/*
 * Drives the NIT analysis window against a simulated head end and checks both what it requests and
 * what it shows. A test puts ready-made sections into the simulated bus controller, opens the
 * window, calls ReadNit and compares the 0xCD requests, the text fields and the grid columns.
 * ReadNit returns 0 when the sections were taken and another value when reading was given up, in
 * which case the old display has to remain. Message boxes are announced to host beforehand,
 * because they are answered while ReadNit runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NitFixture.h"
#include "resources/NetworkDialogs.h"
#include "satdb/NIT_Analyse.h"
#include "satdb/NetzwerkDLG.h"
#include "support/NitSectionBuilder.h"
#include "toolkit/Grid.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using nitsection::Section;
using nitsection::Stream;

// Frequency and symbol rate are packed decimal, as in the DVB cable delivery descriptor:
// 0x03460000 reads 0346.0000 MHz and is shown as 346,0, while 0x0069000 reads 006.9000 MS/s and is
// shown as 6,900. The last number is the modulation code, 3 for 64 QAM.
const Stream kTp1{0x0401, 0x03460000, 0x0069000, 3};
const Stream kTp2{0x0402, 0x03540000, 0x0068750, 5};

class NitAnalyseTest : public NitTest {
protected:
    // This body runs before members and base class are destroyed, so a window left open by a test,
    // or by an assertion that returned early, is closed while the base fixture still exists.
    ~NitAnalyseTest() override {
        if (window && window->HasHandle()) window->DestroyWindow();
    }
    NIT_Analyse& Open() {
        window = std::make_unique<NIT_Analyse>();
        window->Create(nullptr);
        return *window;
    }
    std::vector<std::string> Column(int col) const {
        std::vector<std::string> out;
        const Grid& g = window->TransponderGrid();
        // Rows 0 and 1 are headings. A grid that was not filled still has a third, empty row and
        // gives one empty string here, not an empty list.
        for (int r = 2; r < g.GetRows(); ++r) out.push_back(g.GetTextMatrix(r, col));
        return out;
    }
    // The (section, offset) of every 0xCD request.
    std::vector<std::pair<int, int>> Requests() const {
        std::vector<std::pair<int, int>> out;
        for (const Bytes& t : Sent())
            if (t[0] == 0xCD) out.emplace_back(t[1], t[2] * 256 + t[3]);
        return out;
    }
    std::string Text(int id) const { return window->GetDlgItemText(id); }

    std::unique_ptr<NIT_Analyse> window;
};

using Parts = std::vector<std::pair<int, int>>;
using Texts = std::vector<std::string>;

TEST_F(NitAnalyseTest, OneSectionShowsItsNetworkAndTransponders) {
    bc->nitSections = {Section(0x1234, 5, 0, 0, "Kabel Nord", {kTp1, kTp2})};
    Open();
    EXPECT_EQ(window->TransponderGrid().GetRows(), 3) << "empty before reading";
    EXPECT_EQ(window->TransponderGrid().GetTextMatrix(0, 4), "RF-Freq.");
    EXPECT_EQ(window->ReadNit(), 0);
    // 10 header bytes, 12 for the name descriptor, 2 for the loop length, 19 for each stream and 4
    // of CRC make 66 bytes. That is two more than one 64-byte part, so a second request is due.
    EXPECT_EQ(Requests(), (Parts{{0, 0}, {0, 64}}));
    EXPECT_EQ(Text(IDC_NITA_VERSION), "5   (1 section)");
    EXPECT_EQ(Text(IDC_NITA_NETWORK_ID), "1234 hex");
    EXPECT_EQ(Text(IDC_NITA_NETWORK_NAME), "Kabel Nord");
    EXPECT_EQ(Column(0), (Texts{"1", "2"}));
    EXPECT_EQ(Column(1), (Texts{"", ""}));
    EXPECT_EQ(Column(2), (Texts{"0401", "0402"}));
    EXPECT_EQ(Column(3), (Texts{"0001", "0001"}));
    EXPECT_EQ(Column(4), (Texts{"346,0", "354,0"}));
    EXPECT_EQ(Column(5), (Texts{"6,900", "6,875"}));
    EXPECT_EQ(Column(6), (Texts{"64 QAM", "256 QAM"}));
    // The highlight follows the selected row.
    Grid& g = window->TransponderGrid();
    g.SetRow(3);
    host.RunFor(300);
    EXPECT_EQ(g.CellAt(3, 1)->back, RGB(208, 208, 208));
    EXPECT_EQ(g.CellAt(2, 1)->back, RGB(255, 255, 255));
}

TEST_F(NitAnalyseTest, ASectionOf126BytesIsReadInThreeParts) {
    // 10 header bytes, a padding descriptor, the loop with one stream and the CRC: 129 bytes.
    Bytes s = Section(0x0001, 1, 0, 0, "", {kTp1}, 92);
    // The section length counts what follows the first three bytes, so 126 there means 129 in all:
    // two full parts of 64 and a single byte that the third request has to fetch.
    ASSERT_EQ(s.size(), 129u);
    bc->nitSections = {s};
    Open();
    EXPECT_EQ(window->ReadNit(), 0);
    EXPECT_EQ(Requests(), (Parts{{0, 0}, {0, 64}, {0, 128}}));
    EXPECT_EQ(window->EntryCount(), 1);

    // Its last byte is part of the check.
    s.back() ^= 0x01;
    bc->nitSections = {s};
    host.Expect("CRC-Fehler!", IDOK);
    EXPECT_NE(window->ReadNit(), 0);
    host.VerifyAllUsed();
}

TEST_F(NitAnalyseTest, FaultsEndTheReadingWithWhatWasShown) {
    const Bytes good = Section(0x1234, 5, 0, 0, "Kabel Nord", {kTp1});
    Bytes flipped = good;
    // Offset 12 is the first letter of the name, behind the header and the descriptor's tag and
    // length. The CRC stays as it was and no longer fits.
    flipped[12] ^= 0x10;
    Bytes huge = good;  // announces 4000 bytes
    // The length has 12 bits, four in byte 1 and eight in byte 2. 3997 plus the three leading
    // bytes gives the 4000; the single expected request shows that the rest is not fetched.
    huge[1] = 0xF0 | (3997 >> 8);
    huge[2] = 3997 & 0xFF;
    Bytes tiny = good;
    tiny[1] = 0xF0;
    tiny[2] = 1;
    struct Case {
        const char* what;
        std::vector<Bytes> sections;
        std::function<void()> fault;
        std::vector<const char*> messages;
        Parts requests;
    };
    const Case cases[] = {
        {"flipped byte", {flipped}, [] {}, {"CRC-Fehler!"}, {{0, 0}}},
        {"no NIT", {}, [] {}, {"Keine gültige NIT vorhanden!"}, {{0, 0}}},
        {"a 4000-byte section", {huge}, [] {}, {"CRC-Fehler!"}, {{0, 0}}},
        {"a length below 2", {tiny}, [] {}, {"CRC-Fehler!"}, {{0, 0}}},
        {"short replies",
         {good},
         [this] { bc->sectionReplyBytes = 20; },
         {"CRC-Fehler!"},
         {{0, 0}}},
        {"no answer",
         {good},
         [this] { headEnd.Inject(sim::Fault::NoAnswer(3)); },
         {"Retry"},
         {{0, 0}, {0, 0}, {0, 0}}},
        {"second section bad", {good, flipped}, [] {}, {"CRC-Fehler!"}, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headEnd.ClearReceived();
        headEnd.ClearFaults();
        bc->sectionReplyBytes.reset();
        bc->nitSections = c.sections;
        // The fault goes in after the clean-up above, which would otherwise wipe it, and before
        // the window is used.
        c.fault();
        Open();
        window->SetDlgItemText(IDC_NITA_NETWORK_NAME, "before");
        for (const char* m : c.messages)
            host.Expect(m, std::string(m) == "Retry" ? IDCANCEL : IDOK);
        EXPECT_NE(window->ReadNit(), 0);
        host.VerifyAllUsed();
        EXPECT_EQ(Requests(), c.requests);
        // In the last case the first section was valid, but nothing of it may appear: the display
        // changes after the whole reading succeeded.
        EXPECT_EQ(Text(IDC_NITA_NETWORK_NAME), "before");
        EXPECT_EQ(Text(IDC_NITA_VERSION), "");
        EXPECT_EQ(window->TransponderGrid().GetRows(), 3);
        window->DestroyWindow();
    }
}

TEST_F(NitAnalyseTest, TwoSectionsAndAMissingName) {
    bc->nitSections = {Section(0x00AB, 7, 0, 1, "", {kTp1}),
                       Section(0x00AB, 7, 1, 1, "", {kTp2, {0x0403, 0x01142500, 0x0069000, 9}})};
    Open();
    window->SetDlgItemText(IDC_NITA_NETWORK_NAME, "unchanged");
    EXPECT_EQ(window->ReadNit(), 0);
    EXPECT_EQ(Requests(), (Parts{{0, 0}, {1, 0}}));
    EXPECT_EQ(Text(IDC_NITA_VERSION), "7   (2 sections)");
    EXPECT_EQ(Text(IDC_NITA_NETWORK_ID), "00AB hex");
    // Neither section has a name descriptor, so the field is left alone instead of being emptied.
    EXPECT_EQ(Text(IDC_NITA_NETWORK_NAME), "unchanged");
    // 114.25 MHz shows its tenths; the hundredths have no digit.
    EXPECT_EQ(Column(4), (Texts{"346,0", "354,0", "114,2"}));
    EXPECT_EQ(Column(6), (Texts{"64 QAM", "256 QAM", ""})) << "no text for code 9";
}

// All five version bits, a name that only the second section carries, identities with all
// four digits and the last modulation code.
TEST_F(NitAnalyseTest, ALaterSectionsNameAndTheFieldsWholeRangesAreShown) {
    // Version 21 is binary 10101, so it needs the top one of the five bits. The fifth stream value
    // is the original network ID, which is 0001 where a stream leaves it out.
    bc->nitSections = {Section(0xBEEF, 21, 0, 1, "", {{0xA401, 0x03460000, 0x0069000, 7, 0xF00D}}),
                       Section(0xBEEF, 21, 1, 1, "Stadtwerke", {kTp2})};
    Open();
    EXPECT_EQ(window->ReadNit(), 0);
    EXPECT_EQ(Text(IDC_NITA_VERSION), "21   (2 sections)");
    EXPECT_EQ(Text(IDC_NITA_NETWORK_ID), "BEEF hex");
    EXPECT_EQ(Text(IDC_NITA_NETWORK_NAME), "Stadtwerke");
    EXPECT_EQ(Column(2), (Texts{"A401", "0402"}));
    EXPECT_EQ(Column(3), (Texts{"F00D", "0001"}));
    EXPECT_EQ(Column(6), (Texts{"1024 QAM", "256 QAM"}));
}

TEST_F(NitAnalyseTest, EndlessSectionsAndLoopsStayInsideTheirRoom) {
    // A bus controller that never ends its sections, each with 13 streams: ten sections
    // read, 120 entries kept.
    std::vector<Stream> streams;
    // 13 streams of 19 bytes need several 64-byte parts for each section, which is why the
    // sections are counted below by their requests at offset 0. Ten sections offer 130 streams,
    // ten more than are kept.
    for (uint16_t i = 0; i < 13; ++i)
        streams.push_back({uint16_t(0x500 + i), 0x04000000, 0x0069000, 3});
    bc->nitSections = {Section(0x0001, 1, 0, 0, "Endless", streams)};
    bc->endlessSections = true;
    Open();
    EXPECT_EQ(window->ReadNit(), 0);
    Parts firsts;
    for (const auto& r : Requests())
        if (r.second == 0) firsts.push_back(r);
    ASSERT_EQ(firsts.size(), 10u);
    EXPECT_EQ(firsts.back().first, 9);
    EXPECT_EQ(window->EntryCount(), 120);
    EXPECT_EQ(window->TransponderGrid().GetRows(), 122);
    // The count shown is the header's last section number plus one, here 0 + 1, and not the ten
    // sections that were read.
    EXPECT_EQ(Text(IDC_NITA_VERSION), "1   (1 section)");

    // A transport stream loop that claims more than the section holds.
    bc->endlessSections = false;
    bc->nitSections = {Section(0x0001, 1, 0, 0, "", {kTp1}, -1, 0xFFF)};
    EXPECT_EQ(window->ReadNit(), 0);
    // One entry also shows that a new reading replaces the 120 entries of the one before.
    EXPECT_EQ(window->EntryCount(), 1);

    // A cable delivery descriptor cut to 9 bytes has no symbol rate: it gives no transponder,
    // and the next stream's bytes are not read as its rate.
    Bytes cut = Section(0x0001, 1, 0, 0, "", {kTp1, kTp2});
    cut.resize(cut.size() - 4);                     // the CRC, made again below
    // The loop starts at byte 12 with six bytes of stream header, then tag and length at 18 and 19
    // and the 11-byte body from 20 to 30. The symbol rate begins at 27, so dropping 29 and 30 cuts
    // it in half.
    cut.erase(cut.begin() + 29, cut.begin() + 31);  // the first descriptor's last two bytes
    // Taking 2 from the low byte is enough for the four lengths: they were 51, 38, 13 and 11, so
    // none borrows from its high byte.
    cut[2] -= 2;                                    // section length
    cut[11] -= 2;                                   // transport stream loop length
    cut[17] -= 2;                                   // the first stream's descriptors length
    cut[19] = 9;                                    // its descriptor length
    nitsection::Put32(cut, Crc32Mpeg(cut.data(), cut.size()));
    bc->nitSections = {cut};
    EXPECT_EQ(window->ReadNit(), 0);
    EXPECT_EQ(window->EntryCount(), 1);
    EXPECT_EQ(Column(2), (Texts{"0402"}));
}

TEST_F(NitAnalyseTest, TheHiddenButtonOfTheNitSettingsOpensIt) {
    bc->nitSections = {Section(0x1234, 5, 0, 0, "Kabel Nord", {kTp1})};
    NetzwerkDLG settings(&frame);
    settings.Create(nullptr);
    EXPECT_FALSE(settings.GetDlgItem(IDC_NIT_ANALYSE)->IsWindowVisible());
    // The handler has to be registered before the message is sent, since it works the dialog while
    // that message is being handled.
    host.ExpectDialog(IDD_NIT_ANALYSIS, [](Dialog& d) {
        d.Press(IDC_NITA_READ);
        EXPECT_EQ(static_cast<NIT_Analyse&>(d).EntryCount(), 1);
        d.Press(IDOK);
    });
    // A person cannot reach it; the service technician's way in is the button's own message.
    EXPECT_TRUE(settings.SendNotify(IDC_NIT_ANALYSE, Notify::Clicked));
    host.VerifyAllUsed();
    settings.DestroyWindow();
}

}  // namespace
}  // namespace koprana

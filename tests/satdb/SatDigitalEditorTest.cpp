/*
 * Drives the digital program editor the way a user would and checks what ends up in the database
 * file. A test stores a database with WriteDb, lets RunDigital open the dialog and hand it to a
 * lambda that types, selects and presses, and then compares the file through Db once RunDigital
 * has returned. Answers to message boxes and name prompts are queued before the press that brings
 * them up. The display base for identities is a global, so tests choose it before the dialog
 * opens.
 */
#include "SatEditorFixture.h"
#include "project/Globals.h"

namespace koprana {
namespace {

using Dlg = SAT_ProgDigitalDlg;

class SatDigitalEditorTest : public SatEditorTest {
protected:
    void TearDown() override {
        // The global outlives a test; left at 1, it would make the next dialog show hexadecimal
        // identities.
        HexIdDisplay = 0;
        SatEditorTest::TearDown();
    }
};

TEST_F(SatDigitalEditorTest, IdentitiesAreShownAndEnteredInTheDisplayMode) {
    WriteDb("Astra", DbText("", PacketLine('D', "ARD", 'H', "11836", "1101", "1"), ""));
    HexIdDisplay = 1;
    RunDigital([&](Dlg& d) {
        // 1101 is 4 * 256 + 4 * 16 + 13, so it appears as 044D, filled up to four digits. The
        // value typed below, 044E, is one more and becomes 1102.
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_TS_ID), "044D");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_ON_ID), "0001");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_HEX), "hex.\n\nhex.");
        Type(d, IDC_SPD_TS_ID, "044E");
        // Text that is no number is not refused but becomes 0, unlike a number that is too large.
        Type(d, IDC_SPD_ON_ID, "xyz");
        d.Press(IDC_SPD_HEX);
        EXPECT_EQ(HexIdDisplay, 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_TS_ID), "1102");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_ON_ID), "0");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_HEX), "dec.\n\ndec.");
    });
    // The file holds decimal identities whatever base the dialog shows.
    EXPECT_NE(Db("Astra").find("D#ARD#H#11836#1102#0#"), std::string::npos);
}

// An identity past 16 bits is refused: cut to its low bits it would reach the cards as another.
TEST_F(SatDigitalEditorTest, IdentitiesPastSixteenBitsAreRefused) {
    const std::string text = DbText("", PacketLine('D', "ARD", 'H', "11836", "1101", "1"), "");
    for (int hex : {0, 1}) {
        SCOPED_TRACE(hex);
        WriteDb("Astra", text);
        HexIdDisplay = hex;
        RunDigital([&](Dlg& d) {
            // Both texts mean 65536, the first value that needs a 17th bit.
            Type(d, IDC_SPD_ON_ID, hex ? "10000" : "65536");
            host.Expect("Wrong input!", IDOK);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.FocusedId(), IDC_SPD_ON_ID);
            // The base switch takes the shown identities along: it refuses too.
            Type(d, IDC_SPD_ON_ID, hex ? "10000" : "65536");
            host.Expect("Wrong input!", IDOK);
            d.Press(IDC_SPD_HEX);
            // A refused switch leaves the display base as it was.
            EXPECT_EQ(HexIdDisplay, hex);
            // The largest identity that is accepted, 65535 in either base; with it the dialog can
            // close and the file is written.
            Type(d, IDC_SPD_ON_ID, hex ? "FFFF" : "65535");
        });
        EXPECT_NE(Db("Astra").find("D#ARD#H#11836#1101#65535#"), std::string::npos);
    }
}

TEST_F(SatDigitalEditorTest, AnEmptyFolderKeepsTheButtonsResourceText) {
    HexIdDisplay = 1;
    RunDigital([&](Dlg& d) {
        // With no database there is no packet to show, so the button does not follow the display
        // mode set above.
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_HEX), "dec.\n\ndec.");
        EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SPD_VITERBI).GetCount(), 6);
    });
}

TEST_F(SatDigitalEditorTest, ADvbS2PacketIsWrittenIntoItsSectionWithAutomaticViterbi) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "11000"),
                            PacketLine('D', "ARD", 'H', "11836", "1101", "1", "27500", "5/6"), ""));
    RunDigital([&](Dlg& d) {
        EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SPD_VITERBI)
                      .GetLBText(d.Ctrl<ComboBox>(IDC_SPD_VITERBI).GetCurSel()),
                  "5/6");
        d.Ctrl<RadioButton>(IDC_SPD_DVB_S2).UserClick();
        EXPECT_FALSE(d.GetDlgItem(IDC_SPD_VITERBI)->IsWindowEnabled());
        d.Ctrl<RadioButton>(IDC_SPD_DVB_S).UserClick();
        EXPECT_TRUE(d.GetDlgItem(IDC_SPD_VITERBI)->IsWindowEnabled());
        // A rate picked by hand just before the switch to DVB-S2 shows that "auto" replaces it in
        // the file. The packet also leaves the digital section, which ends up empty.
        d.Ctrl<ComboBox>(IDC_SPD_VITERBI).UserSelect(2);
        d.Ctrl<RadioButton>(IDC_SPD_DVB_S2).UserClick();
    });
    EXPECT_EQ(Db("Astra"),
              DbText(AnalogLine("RTL", 'h', "11000"), "",
                     PacketLine('2', "ARD", 'H', "11836", "1101", "1", "27500", "auto")));
}

// A Viterbi text the list does not hold as it is written (another rate, other letter case)
// is kept; all nine program fields are stored.
TEST_F(SatDigitalEditorTest, AnUnlistedViterbiTextStaysAndAllNineProgramsAreStored) {
    WriteDb("Astra", DbText("",
                            PacketLine('D', "ARD", 'H', "11836", "1101", "1", "27500", "8/9") +
                                PacketLine('D', "ZDF", 'h', "11953", "1079", "1", "27500", "AUTO"),
                            ""));
    RunDigital([&](Dlg& d) {
        // No list entry matches "8/9", so nothing is selected. The stored text must survive this
        // state even though another field of the packet is edited.
        EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SPD_VITERBI).GetCurSel(), -1);
        Type(d, IDC_SPD_PROGRAM9, "KiKA");
        // Moving to the second packet makes the editor take over the first one's fields, including
        // the new ninth program.
        d.Ctrl<ListBox>(IDC_SPD_PACKETS).UserSelect(1);
        EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SPD_VITERBI).GetCurSel(), -1);
    });
    std::vector<std::string> programs{"Das Erste", "ZDF"};
    // Eight names first, so that the one added next lands in the ninth field.
    programs.resize(8);
    programs.push_back("KiKA");
    EXPECT_EQ(Db("Astra"),
              DbText("",
                     PacketLine('D', "ARD", 'H', "11836", "1101", "1", "27500", "8/9", programs) +
                         PacketLine('D', "ZDF", 'h', "11953", "1079", "1", "27500", "AUTO"),
                     ""));
}

TEST_F(SatDigitalEditorTest, NewSatelliteAndNewPacketGetTheirFirstValues) {
    // Declared outside the lambda because the prompts fill them while the dialog runs and they are
    // checked after it has closed.
    std::string prompt, packetPrompt, proposal;
    RunDigital([&](Dlg& d) {
        AnswerPrompt("Eutelsat", &prompt);
        d.Press(IDC_SPD_SAT_NEW);
        EXPECT_EQ(Items(d, IDC_SPD_PACKETS), std::vector<std::string>{"Programm1"});
        AnswerPrompt("ZDF", &packetPrompt, &proposal);
        d.Press(IDC_SPD_PACKET_NEW);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_NAME), "ZDF");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_FREQUENCY), "12000");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_SYMBOL_RATE), "27500");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_TS_ID), "0");
        EXPECT_EQ(d.FocusedId(), IDC_SPD_FREQUENCY);
    });
    EXPECT_EQ(prompt, "Please enter the name of the satellite (max. 15 characters):");
    EXPECT_EQ(packetPrompt, "Please enter the program name (max. 20 characters):");
    EXPECT_EQ(proposal, "Program2");
    // The packet that comes with a new satellite and one added later start differently: 11000,
    // 22000 and "auto" against 12000, 27500 and "3/4".
    EXPECT_EQ(Db("Eutelsat"),
              DbText("",
                     PacketLine('D', "Programm1", 'h', "11000", "0", "0", "22000", "auto", {}) +
                         PacketLine('D', "ZDF", 'h', "12000", "0", "0", "27500", "3/4", {}),
                     ""));
}

TEST_F(SatDigitalEditorTest, DeletingTheOnlyPacketLeavesNoneAndTheTableIsFullAt150) {
    WriteDb("Astra",
            DbText(AnalogLine("RTL", 'h', "11000"), PacketLine('D', "ARD", 'H', "11836"), ""));
    RunDigital([&](Dlg& d) {
        host.Expect("Delete the program 'ARD' ?", IDYES);
        d.Press(IDC_SPD_PACKET_DELETE);
        EXPECT_EQ(d.CurrentIndex(), -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_NAME), "");
        EXPECT_EQ(d.FocusedId(), IDC_SPD_PACKET_NEW);
        // Analog programs share the file with the packets, so deleting the satellite asks first.
        // The answer is no, and the analog line has to be still there afterwards.
        host.Expect(
            "This SAT-File still contains analog programs!\n\nDelete the satellite 'Astra' ?",
            IDNO);
        d.Press(IDC_SPD_SAT_DELETE);
    });
    EXPECT_EQ(Db("Astra"), DbText(AnalogLine("RTL", 'h', "11000"), "", ""));

    std::string packets;
    // Names run from T100 to T249, which fills the table exactly.
    for (int i = 0; i < 150; ++i)
        packets += PacketLine('D', "T" + std::to_string(100 + i), 'h', "11000");
    WriteDb("Astra", DbText("", packets, ""));
    RunDigital([&](Dlg& d) {
        // The limit is reported in place of the name prompt, so no answer is queued for one.
        host.Expect("Max. 150 programs can be managed per satellite!", IDOK);
        d.Press(IDC_SPD_PACKET_NEW);
    });
}

// A decimal identity typed with a plus sign passes the range check; the display switch reads
// it as the same number, so the packet's TS-ID stays 1101.
TEST_F(SatDigitalEditorTest, SignedIdentityKeepsItsValueAcrossTheBaseSwitch) {
    // The stored ID is 1, so the 1101 found at the end can only come from the typed text.
    WriteDb("Astra", DbText("", PacketLine('D', "ARD", 'H', "11836", "1", "1"), ""));
    HexIdDisplay = 0;
    RunDigital([&](Dlg& d) {
        Type(d, IDC_SPD_TS_ID, "+1101");
        d.Press(IDC_SPD_HEX);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPD_TS_ID), "044D");
    });
    EXPECT_NE(Db("Astra").find("D#ARD#H#11836#1101#1#"), std::string::npos) << Db("Astra");
}

}  // namespace
}  // namespace koprana

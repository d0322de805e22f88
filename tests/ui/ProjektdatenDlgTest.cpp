#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "busctl/BusControllerSeam.h"
#include "comm/BcLink.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/SettingsFiles.h"
#include "project/TempDir.h"
#include "resources/ShellDialogs.h"
#include "support/UiTest.h"
#include "ui/ProjektdatenDlg.h"

namespace koprana {

namespace {

class OpenLink : public BusControllerServices {
public:
    bool LinkOpen() const override { return open; }
    void CloseLink() override { open = false; }
    bool open = true;
};

class ProjektdatenDlgTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        ProgramDir = dir.Path();
        std::strcpy(TvNormName, "Norm B,G");
        ProjectModified = 0;
        BusControllerJustEnabled = 0;
    }
    void TearDown() override { SetBusController(nullptr); }

    // A project of five units, each with a card and its data.
    void FiveUnits() {
        Settings().SetUnitCount(5);
        for (int unit = 0; unit < 5; ++unit) {
            Card(unit, 0).bytes[26] = 100;
            Unit(unit).SetName("Unit " + std::to_string(unit + 1));
            CardData(unit, 0).U8(100) = 7;
            Project().unitInfo[unit].Bytes()[0] = 9;
        }
    }
    // Runs the dialog; `drive` works it and ends it.
    int Run(std::function<void(Dialog&)> drive) {
        host.ExpectDialog(IDD_PROJECT_DATA, std::move(drive));
        ProjektdatenDlg dialog;
        return dialog.DoModal();
    }
    static void ChooseUnits(Dialog& d, int n) { d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(n); }
    // The count stepped to with the arrow keys (or the wheel): the list never opens.
    static void StepUnits(Dialog& d, int n) { d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserStep(n); }

    TempDir dir;
};

}  // namespace

TEST_F(ProjektdatenDlgTest, FewerUnitsAreNamedAndClearedOnlyOnOk) {
    struct Case {
        int to;
        const char* question;
        bool byKeys;
    };
    const Case cases[] = {
        {3, "The configuration data of the Base-units 4 and 5 will be deleted!\n\nDo continue?",
         false},
        {4, "The configuration data of the Base-unit 5 will be deleted!\n\nDo continue?", false},
        {1, "The configuration data of the Base-units 2, 3, 4 and 5 will be deleted!", false},
        {3, "The configuration data of the Base-units 4 and 5 will be deleted!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        SCOPED_TRACE(c.byKeys ? "keys" : "list");
        StartNewProject();
        FiveUnits();
        host.Expect("Possible loss of data!", IDYES);
        EXPECT_EQ(IDOK, Run([&](Dialog& d) {
                      if (c.byKeys)
                          StepUnits(d, c.to);
                      else
                          ChooseUnits(d, c.to);
                      // Nothing is gone before the dialog is confirmed.
                      EXPECT_EQ("Unit 5", Unit(4).Name());
                      d.Press(IDOK);
                  }));
        ASSERT_FALSE(host.Prompts().empty());
        EXPECT_NE(std::string::npos, host.Prompts().back().text.find(c.question));
        EXPECT_EQ(c.to, Settings().UnitCount());
        EXPECT_EQ(1, ProjectModified);
        EXPECT_EQ("Unit " + std::to_string(c.to), Unit(c.to - 1).Name());
        for (int unit = c.to; unit < 5; ++unit) {
            // The whole unit goes: its cards' data and its device information too.
            EXPECT_EQ("", Unit(unit).Name());
            EXPECT_EQ(0, Card(unit, 0).bytes[26]);
            EXPECT_EQ(2, Unit(unit).UnitType());
            EXPECT_EQ(0, CardData(unit, 0).U8(100));
            EXPECT_EQ(0, Project().unitInfo[unit].Bytes()[0]);
        }
        host.ClearPrompts();
    }
}

TEST_F(ProjektdatenDlgTest, DeclinedOrEscapedRemovalKeepsTheUnits) {
    FiveUnits();
    // The list closed on the count it had: nothing to delete, nothing asked.
    EXPECT_EQ(IDOK, Run([](Dialog& d) {
                  ChooseUnits(d, 5);
                  d.Press(IDOK);
              }));
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(5, Settings().UnitCount());

    host.Expect("Possible loss of data!", IDNO);
    EXPECT_EQ(IDOK, Run([](Dialog& d) {
                  ChooseUnits(d, 3);
                  EXPECT_EQ(5, d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).GetCurSel());
                  d.Press(IDOK);
              }));
    EXPECT_EQ(5, Settings().UnitCount());

    // Stepped down with the keys, the question comes with OK; No keeps the dialog open.
    host.Expect("Possible loss of data!", IDNO);
    EXPECT_EQ(IDCANCEL, Run([](Dialog& d) {
                  StepUnits(d, 3);
                  d.Press(IDOK);
                  EXPECT_TRUE(d.HasHandle());
                  EXPECT_EQ(5, d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).GetCurSel());
                  d.UserEscape();
              }));
    EXPECT_EQ(5, Settings().UnitCount());

    host.Expect("Possible loss of data!", IDYES);
    EXPECT_EQ(IDCANCEL, Run([](Dialog& d) {
                  ChooseUnits(d, 3);
                  d.UserEscape();
              }));
    EXPECT_EQ(5, Settings().UnitCount());
    EXPECT_EQ("Unit 5", Unit(4).Name());
    EXPECT_EQ(7, CardData(4, 0).U8(100));
    EXPECT_EQ(0, ProjectModified);
}

TEST_F(ProjektdatenDlgTest, NoUnitsAndNoSplittersGiveOneUnitAndTextsAreStored) {
    Project().splitters[3].U8(0) = 34;
    EXPECT_EQ(IDOK, Run([](Dialog& d) {
                  d.Ctrl<ComboBox>(IDC_PD_SPLITTER_COUNT).UserSelect(0);
                  d.Ctrl<Edit>(IDC_PD_NAME1).UserType("Hotel Krone");
                  d.Ctrl<Edit>(IDC_PD_CITY).UserType("Zürich");
                  d.Press(IDOK);
              }));
    EXPECT_EQ(1, Settings().UnitCount());
    EXPECT_EQ(0, Settings().SplitterCount());
    EXPECT_EQ(0, Project().splitters[3].U8(0));
    EXPECT_EQ("Hotel Krone", Settings().Text(ProjectSettings::kName1, 31));
    EXPECT_EQ("Z\xFCrich", Settings().Text(ProjectSettings::kCity, 31));  // Windows-1252

    // Splitters alone are a head-end too: no unit is added to them.
    Settings().SetUnitCount(0);
    EXPECT_EQ(IDOK, Run([](Dialog& d) {
                  d.Ctrl<ComboBox>(IDC_PD_SPLITTER_COUNT).UserSelect(2);
                  d.Press(IDOK);
              }));
    EXPECT_EQ(0, Settings().UnitCount());
    EXPECT_EQ(2, Settings().SplitterCount());
}

TEST_F(ProjektdatenDlgTest, ChosenNormIsWrittenOrFallsBackWithoutTheNormFile) {
    dir.Write("Norm L.TVN", "x");
    dir.Write("Norm I.tvn", "x");
    dir.Write(std::string(21, 'N') + ".tvn", "x");  // too long for the norm's field
    dir.Write("N.tvn", "x");                        // too short for a norm's name
    auto choose = [&](const std::string& norm) {
        Run([&](Dialog& d) {
            auto& list = d.Ctrl<ComboBox>(IDC_PD_TV_NORM);
            EXPECT_TRUE(list.IsWindowEnabled());
            EXPECT_EQ(3, list.GetCount());
            list.UserSelect(list.FindStringExact(-1, norm));
            EXPECT_EQ(TvNormName, list.Text());  // the list shows the norm in force
            d.Press(IDOK);
        });
    };

    choose("Norm L");  // no NORM_TV.CFG
    EXPECT_STREQ("Norm B,G", TvNormName);
    EXPECT_FALSE(std::filesystem::exists(dir.File("NORM_TV.CFG")));

    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm B,G\r\n");
    choose("Norm I");
    EXPECT_STREQ("Norm I", TvNormName);
    EXPECT_EQ("[TV_Norm]\r\nNorm I\r\n", dir.Read("NORM_TV.CFG"));
    EXPECT_EQ("Norm I", Settings().Text(ProjectSettings::kTvNormName, 21));
}

// The norm's name is a record text in Windows-1252 (the project record, the norm file); the
// list shows the channel files as the disk spells them and offers every name the field holds.
TEST_F(ProjektdatenDlgTest, ANormNameWithUmlautsIsKeptInWindows1252) {
    const std::string austria = "\xC3\x96sterreich";               // UTF-8, as on disk
    const std::string plan = "Kanalplan \xC3\x96 und \xC3\x84 1";  // 19 characters
    dir.Write(austria + ".tvn",
              "[Channel-Spacing]\r\n7,0#300#8,0\r\n[RF-Channels]\r\n"
              "K 21#471,2#K 21#474,0\r\nfrei#000,0#frei#000,0\r\n");
    dir.Write(plan + ".tvn", "x");
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm B,G\r\n");
    auto choose = [&](const std::string& norm) {
        Run([&](Dialog& d) {
            auto& list = d.Ctrl<ComboBox>(IDC_PD_TV_NORM);
            EXPECT_EQ(3, list.GetCount());
            ASSERT_GE(list.FindStringExact(-1, norm), 0);
            list.UserSelect(list.FindStringExact(-1, norm));
            d.Press(IDOK);
        });
    };

    choose(austria);
    EXPECT_STREQ("\xD6sterreich", TvNormName);
    EXPECT_EQ("\xD6sterreich", Settings().Text(ProjectSettings::kTvNormName, 21));
    EXPECT_EQ("[TV_Norm]\r\n\xD6sterreich\r\n", dir.Read("NORM_TV.CFG"));
    // The next start reads the norm file and finds the channel file under its disk name.
    std::memset(TvNormName, 0, sizeof TvNormName);
    EXPECT_EQ(1, LoadTvNorm(1));
    EXPECT_EQ("K 21", Project().channels.rows[0].Name(0));

    // The dialog shows the norm in force.
    Run([&](Dialog& d) {
        EXPECT_EQ(austria, d.Ctrl<ComboBox>(IDC_PD_TV_NORM).Text());
        d.Press(IDOK);
    });
    EXPECT_EQ("\xD6sterreich", Settings().Text(ProjectSettings::kTvNormName, 21));

    choose(plan);
    EXPECT_EQ("Kanalplan \xD6 und \xC4 1", Settings().Text(ProjectSettings::kTvNormName, 21));
}

// The norm file names the program's norm, which an open project's own norm puts out of force
// without changing the file: a dialog left without OK leaves both as they were.
TEST_F(ProjektdatenDlgTest, ANormChosenAndCancelledLeavesTheNormInForce) {
    dir.Write("Norm I.tvn", "x");
    for (const bool normFile : {true, false}) {
        SCOPED_TRACE(normFile);
        std::filesystem::remove(dir.File("NORM_TV.CFG"));
        if (normFile) dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm L\r\n");
        std::strcpy(TvNormName, "Norm B,G");
        EXPECT_EQ(IDCANCEL, Run([&](Dialog& d) {
                      auto& list = d.Ctrl<ComboBox>(IDC_PD_TV_NORM);
                      list.UserSelect(list.FindStringExact(-1, "Norm I"));
                      EXPECT_STREQ(normFile ? "Norm I" : "Norm B,G", TvNormName);
                      d.UserEscape();
                  }));
        EXPECT_STREQ("Norm B,G", TvNormName);
        if (normFile) {
            EXPECT_EQ("[TV_Norm]\r\nNorm L\r\n", dir.Read("NORM_TV.CFG"));
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.File("NORM_TV.CFG")));
        }
        // The next confirmed dialog keeps the project's norm.
        Run([](Dialog& d) { d.Press(IDOK); });
        EXPECT_EQ("Norm B,G", Settings().Text(ProjectSettings::kTvNormName, 21));
    }
}

TEST_F(ProjektdatenDlgTest, BusControllerTypeDrivesTheModemAndTcpFields) {
    OpenLink link;
    SetBusController(&link);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    Settings().SetI32(ProjectSettings::kTcpControl, 1);
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "192.168.1.20");
    EXPECT_EQ(IDOK, Run([](Dialog& d) {
                  EXPECT_FALSE(d.GetDlgItem(IDC_PD_MODEM_PORT)->IsWindowEnabled());
                  EXPECT_TRUE(d.GetDlgItem(IDC_PD_TCP_CONTROL)->IsWindowEnabled());
                  EXPECT_TRUE(d.GetDlgItem(IDC_PD_IP_ADDRESS)->IsWindowEnabled());
                  EXPECT_FALSE(d.GetDlgItem(IDC_PD_PASSWORD)->IsWindowEnabled());
                  d.Ctrl<CheckBox>(IDC_PD_SAVE_PASSWORD).UserClick();
                  EXPECT_TRUE(d.GetDlgItem(IDC_PD_PASSWORD)->IsWindowEnabled());

                  d.Ctrl<ComboBox>(IDC_PD_BC_TYPE).UserSelect(2);  // "TQ 6"
                  EXPECT_TRUE(d.GetDlgItem(IDC_PD_MODEM_PORT)->IsWindowEnabled());
                  EXPECT_FALSE(d.GetDlgItem(IDC_PD_TCP_CONTROL)->IsWindowEnabled());
                  EXPECT_FALSE(d.GetDlgItem(IDC_PD_IP_ADDRESS)->IsWindowEnabled());
                  d.Ctrl<ComboBox>(IDC_PD_MODEM_PORT).UserSelect(6);
                  d.Press(IDOK);
              }));
    EXPECT_FALSE(link.open);
    EXPECT_EQ(1, OnlinePaneRefresh);
    EXPECT_EQ(0, Settings().I32(ProjectSettings::kTcpControl));
    EXPECT_EQ(2, Project().busController.Generation());
    EXPECT_EQ(7, Settings().U8(ProjectSettings::kModemComPort));
    EXPECT_EQ("192.168.1.20", Settings().Text(ProjectSettings::kBcIpAddress, 16));
    OnlinePaneRefresh = 0;
}

// The modem fields are disabled without a bus controller and with one reached over TCP/IP;
// OK stores them all the same, so they must hold what the project keeps.
TEST_F(ProjektdatenDlgTest, DisabledModemFieldsKeepTheStoredModem) {
    struct Case {
        const char* what;
        int busController;
        int generation;
    } const cases[] = {{"no bus controller", 0, 1}, {"TQ 7", 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().SetI32(ProjectSettings::kBusController, c.busController);
        Project().busController.Generation() = static_cast<uint8_t>(c.generation);
        Project().busController.U8(BusControllerSettings::kModemType) = 1;
        Settings().U8(ProjectSettings::kModemComPort) = 4;
        Settings().SetText(ProjectSettings::kModemNumber, 21, "0049301234567");
        Settings().SetText(ProjectSettings::kModemIdCode, 9, "ABCD1234");
        EXPECT_EQ(IDOK, Run([](Dialog& d) {
                      EXPECT_FALSE(d.GetDlgItem(IDC_PD_MODEM_NUMBER)->IsWindowEnabled());
                      EXPECT_FALSE(d.GetDlgItem(IDC_PD_ID_CODE)->IsWindowEnabled());
                      d.Press(IDOK);
                  }));
        EXPECT_EQ("0049301234567", Settings().Text(ProjectSettings::kModemNumber, 21));
        EXPECT_EQ("ABCD1234", Settings().Text(ProjectSettings::kModemIdCode, 9));
        EXPECT_EQ(1, Project().busController.U8(BusControllerSettings::kModemType));
        EXPECT_EQ(4, Settings().U8(ProjectSettings::kModemComPort));
    }
}

// Only type 1 is a GSM modem; any other stored type is an analog one (a bus-controller read
// may bring any of them) and stays as it is through an OK that chose no other.
TEST_F(ProjektdatenDlgTest, AnAnalogModemTypeOtherThanZeroStaysAnalog) {
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 1;
    struct Case {
        uint8_t stored;
        int chosen;  // -1: none
        uint8_t expected;
    } const cases[] = {{2, -1, 2}, {0x7F, -1, 0x7F}, {1, -1, 1}, {2, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stored) << " " << c.chosen);
        Project().busController.U8(BusControllerSettings::kModemType) = c.stored;
        EXPECT_EQ(IDOK, Run([&](Dialog& d) {
                      auto& modem = d.Ctrl<ComboBox>(IDC_PD_MODEM_TYPE);
                      EXPECT_EQ(c.stored == 1 ? 1 : 0, modem.GetCurSel());
                      if (c.chosen >= 0) modem.UserSelect(c.chosen);
                      d.Press(IDOK);
                  }));
        EXPECT_EQ(c.expected, Project().busController.U8(BusControllerSettings::kModemType));
    }
}

TEST_F(ProjektdatenDlgTest, EscapeOrTheCloseBoxPutTheBusControllerTypeAndMarkBack) {
    Settings().SetI32(ProjectSettings::kBusController, 1);
    for (const bool escape : {true, false}) {
        Project().busController.Generation() = 3;
        BusControllerJustEnabled = 0;
        EXPECT_EQ(IDCANCEL, Run([escape](Dialog& d) {
                      d.Ctrl<ComboBox>(IDC_PD_BC_TYPE).UserSelect(1);
                      // The rules of the dialog see the new type while it is open.
                      EXPECT_EQ(1, Project().busController.Generation());
                      // Off and on again: a mark left behind would give the units bus
                      // addresses at the next unit addressing, in a project without one.
                      d.Ctrl<CheckBox>(IDC_PD_BUS_CONTROLLER).UserClick();
                      d.Ctrl<CheckBox>(IDC_PD_BUS_CONTROLLER).UserClick();
                      EXPECT_EQ(1, BusControllerJustEnabled);
                      if (escape)
                          d.UserEscape();
                      else
                          d.UserCloseBox();
                  }));
        EXPECT_EQ(3, Project().busController.Generation()) << escape;
        EXPECT_EQ(0, BusControllerJustEnabled) << escape;
        EXPECT_EQ(0, ProjectModified) << escape;
    }
}

// The TCP/IP access of a fourth-generation bus controller: what OK stores, and that only a
// changed address ends the link that is open to the old one.
TEST_F(ProjektdatenDlgTest, TcpAccessIsStoredAndANewAddressEndsTheLink) {
    struct Case {
        const char* what;
        std::array<uint8_t, 4> ip;
        const char* user;
        bool keepPassword;  // false: "Save password in project file" cleared
        const char* password;
        const char* storedIp;
        const char* storedPassword;
        bool linkOpen;
    } const cases[] = {
        {"new login", {192, 168, 1, 20}, "admin", true, "geheim", "192.168.1.20", "geheim", true},
        {"new address", {10, 0, 0, 7}, "service", true, "tq7pw", "10.0.0.7", "tq7pw", false},
        {"password not kept", {192, 168, 1, 20}, "service", false, "", "192.168.1.20", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenLink link;
        SetBusController(&link);
        OnlinePaneRefresh = 0;
        ProjectSettings& s = Settings();
        s.SetI32(ProjectSettings::kBusController, 1);
        Project().busController.Generation() = 3;
        s.SetI32(ProjectSettings::kTcpControl, 1);
        s.SetText(ProjectSettings::kBcIpAddress, 16, "192.168.1.20");
        s.SetText(ProjectSettings::kBcUserName, 16, "service");
        s.SetText(ProjectSettings::kBcPassword, 16, "tq7pw");
        s.SetI32(ProjectSettings::kSaveBcPassword, 1);
        EXPECT_EQ(IDOK, Run([&](Dialog& d) {
                      EXPECT_EQ("service", d.GetDlgItemText(IDC_PD_USER_NAME));
                      EXPECT_EQ("tq7pw", d.GetDlgItemText(IDC_PD_PASSWORD));
                      d.Ctrl<IpAddressCtrl>(IDC_PD_IP_ADDRESS)
                          .UserSetAddress(c.ip[0], c.ip[1], c.ip[2], c.ip[3]);
                      d.Ctrl<Edit>(IDC_PD_USER_NAME).UserType(c.user);
                      if (c.keepPassword) {
                          d.Ctrl<Edit>(IDC_PD_PASSWORD).UserType(c.password);
                      } else {
                          d.Ctrl<CheckBox>(IDC_PD_SAVE_PASSWORD).UserClick();
                          EXPECT_EQ("", d.GetDlgItemText(IDC_PD_PASSWORD));
                      }
                      d.Press(IDOK);
                  }));
        EXPECT_EQ(c.storedIp, s.Text(ProjectSettings::kBcIpAddress, 16));
        EXPECT_EQ(c.user, s.Text(ProjectSettings::kBcUserName, 16));
        EXPECT_EQ(c.storedPassword, s.Text(ProjectSettings::kBcPassword, 16));
        EXPECT_EQ(c.keepPassword ? 1 : 0, s.I32(ProjectSettings::kSaveBcPassword));
        EXPECT_EQ(1, s.I32(ProjectSettings::kTcpControl));
        EXPECT_EQ(c.linkOpen, link.open);
        EXPECT_EQ(c.linkOpen ? 0 : 1, OnlinePaneRefresh);
        SetBusController(nullptr);
    }
    OnlinePaneRefresh = 0;
}

}  // namespace koprana

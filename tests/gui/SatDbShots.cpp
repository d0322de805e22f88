// Screenshots of the satellite program editors on a folder of two databases.
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "satdb/SAT_ProgAnalogDlg.h"
#include "satdb/SAT_ProgDigitalDlg.h"

namespace koprana {

namespace {

void WriteDatabase(const QString& folder, const char* name, const std::string& text) {
    std::ofstream(QDir(folder).filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary)
        << text;
}

std::string Fixed5(std::string text) {
    text.resize(5, '\0');
    return text;
}

void ShootSatEditors(CMainFrame& frame, const QString& folder) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("Satelliten");
    const QString sat = QDir(data.path()).filePath("Satelliten");
    const std::string analog = "A#Das Erste#h#" + Fixed5("10743") + "#" + Fixed5("6,500") + "#" +
                               Fixed5("7,020") + "#S#2#5\r\nA#RTL#v#" + Fixed5("11053") +
                               "#7,020#7,200#A#5#J\r\n";
    const std::string packets = "D#ARD#H#" + Fixed5("11836") + "#1101#1#" + Fixed5("27500") +
                                "#3/4#Das Erste#arte#Phoenix#tagesschau24#One#ARD-alpha###\r\n"
                                "D#ZDF#H#" +
                                Fixed5("11953") + "#1079#1#" + Fixed5("27500") +
                                "#3/4#ZDF#3sat#KiKA######\r\n";
    WriteDatabase(sat, "Astra.sat",
                  "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n" + analog +
                      "***Digitale Programme***\r\n" + packets +
                      "***DVB-S2 Transponder***\r\n2#Astra HD#h#" + Fixed5("11362") + "#1019#1#" +
                      Fixed5("22000") + "#auto#Das Erste HD#arte HD#######\r\n");
    WriteDatabase(sat, "Hotbird.sat",
                  "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n"
                  "***DVB-S2 Transponder***\r\n");
    const std::string savedDir = ProgramDir;
    const int savedHex = HexIdDisplay;
    ProgramDir = data.path().toStdString();

    SAT_ProgAnalogDlg analogDlg;
    ShowAndShoot(analogDlg, frame, folder, "sat_programs_analog");
    HexIdDisplay = 0;
    SAT_ProgDigitalDlg digital;
    ShowAndShoot(digital, frame, folder, "sat_programs_digital");
    HexIdDisplay = 1;
    SAT_ProgDigitalDlg hex;
    ShowAndShoot(hex, frame, folder, "sat_programs_digital_hex");

    HexIdDisplay = savedHex;
    ProgramDir = savedDir;
}

GuiShotRegistration shot("sat_program_editors", ShootSatEditors);

}  // namespace

}  // namespace koprana

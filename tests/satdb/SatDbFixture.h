/*
 * Supplies the text builders and the base fixture for tests that work on satellite databases.
 * AnalogLine and PacketLine make single lines, DbText joins them under the section headings, and
 * WriteDb stores the result below the temporary folder that ProgramDir points to during a test. A
 * derived fixture that overrides SetUp or TearDown has to call the ones here, because they set and
 * restore global state.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/TempDir.h"
#include "satdb/SatRecords.h"
#include "support/UiTest.h"

namespace koprana {

// Lines of a database file as the program writes them.
inline std::string Fixed5(const std::string& text) {
    // Shortened first, so the padding length below cannot go negative: "9999" gains one NUL,
    // "123456" loses its last digit.
    std::string f = text.substr(0, 5);
    f.append(5 - f.size(), '\0');
    return f;
}

// The audio text needs three characters, one for each of the last three fields.
inline std::string AnalogLine(const std::string& name, char letter, const std::string& freq,
                              const std::string& sc1 = "7,020", const std::string& sc2 = "7,200",
                              const std::string& audio = "S25") {
    return "A#" + name + "#" + letter + "#" + Fixed5(freq) + "#" + Fixed5(sc1) + "#" + Fixed5(sc2) +
           "#" + audio[0] + "#" + audio[1] + "#" + audio[2] + "\r\n";
}

inline std::string PacketLine(char kind, const std::string& name, char letter,
                              const std::string& freq, const std::string& tsid = "1101",
                              const std::string& onid = "1", const std::string& sr = "27500",
                              const std::string& viterbi = "3/4",
                              std::vector<std::string> programs = {"Das Erste", "ZDF"}) {
    // Shorter lists are filled up with empty names and longer ones cut, so a line has nine program
    // fields whatever is passed.
    programs.resize(9);
    std::string line = std::string(1, kind) + "#" + name + "#" + letter + "#" + Fixed5(freq) + "#" +
                       tsid + "#" + onid + "#" + Fixed5(sr) + "#" + viterbi;
    for (const std::string& p : programs) line += "#" + p;
    return line + "\r\n";
}

inline std::string DbText(const std::string& analog, const std::string& dvbS,
                          const std::string& dvbS2, bool withS2Section = true,
                          const std::string& header = "SAT-Datei TIRVO") {
    std::string text =
        header + "\r\n***Analoge Programme***\r\n" + analog + "***Digitale Programme***\r\n" + dvbS;
    if (withS2Section) text += "***DVB-S2 Transponder***\r\n" + dvbS2;
    return text;
}

// A data folder as ProgramDir, a new project and the scripted host.
class SatDbTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        savedProgramDir_ = ProgramDir;
        ProgramDir = dir.Path();
        CurrentUnit = 0;
        CurrentCard = 0;
    }
    void TearDown() override {
        ProgramDir = savedProgramDir_;
        ImportedDatabaseActive = 0;
        // Fails the test if a queued message box never appeared.
        host.VerifyAllUsed();
    }
    // Writes a database into the local (or the imported) folder.
    void WriteDb(const std::string& name, const std::string& text, bool imported = false) {
        dir.Write((imported ? "BC_Import/Satelliten/" : "Satelliten/") + name + ".sat", text);
    }
    std::string DbPath(const std::string& name) const {
        return dir.File("Satelliten/" + name + ".sat");
    }

    TempDir dir;

private:
    std::string savedProgramDir_;
};

}  // namespace koprana

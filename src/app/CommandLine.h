#pragma once

#include <string>
#include <vector>

namespace koprana {

// What the program was started with: the current folder, the program's own folder and the
// arguments after the program's name.
struct StartupEnvironment {
    std::string currentDir;
    std::string programFolder;
    std::vector<std::string> args;
};

// What the command line asks for.
struct CommandLineChoice {
    std::string comPort;  // "1"-"99" when a COM port was chosen
    bool usb = false;     // the USB interface was chosen (a later switch wins)
    bool interfaceChosen = false;
    bool singleStep = false;     // /S
    bool openOverview = false;   // /O
    bool unlockField = false;    // /P
    bool liftPlacement = false;  // /V
    std::string projectName;     // a longer switch word: a project file in the data directory
    std::string projectPath;     // a path naming a ".m24" file
    std::string transmitFile;    // a bus-controller transmit file ("remote" ... ".tq7")
};

// Reads the arguments. Switches are words after a slash ("/3 /S", "/U"): a number 1-99 picks
// that COM port, U the USB interface, S single-step mode, O the project overview, P the
// unlocked field, V no card-placement restrictions, a longer word a project file; other and
// lower-case letters are ignored. An argument counts as a switch when it begins with a slash
// and holds no further one (paths hold several). Without switches the arguments are one path:
// a project when it contains ".m24", a transmit file when it contains "remote" and ".tq7"
// (both tested case-sensitively, after the first character).
CommandLineChoice ParseCommandLine(const std::vector<std::string>& args);

}  // namespace koprana

/*
 * Checks ParseCommandLine with a table of argument lists, then with one relative path. Columns
 * left out of a row are empty strings, so a row also fails when an argument sets something it
 * should leave alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CommandLine.h"

namespace koprana {

TEST(CommandLineTest, SwitchesAndPaths) {
    struct Case {
        std::vector<std::string> args;
        std::string comPort;
        std::string flags;  // U S O P V: the one-letter switches that took effect
        std::string projectName, projectPath, transmitFile;
    };
    const std::string site = "/srv/my sites/hotel.m24";
    // The quoted argument has 317 characters; dropping the first and last leaves the expected path
    // of 315.
    const std::string deep = "\"/srv/" + std::string(300, 'a') + "/hotel.m24\"";  // quoted
    // The later interface switch wins: "/12", "/U" gives USB and no port, while "/U", "/12" gives
    // port 12 without USB. "/0" and "/123" choose no port. The project path that follows "/S" is
    // ignored, though the same path is taken as first argument.
    const Case cases[] = {
        {{"/12", "/U", "/S"}, "", "US"},
        {{"/U", "/12"}, "12", ""},
        {{"/3"}, "3", ""},
        {{"/u", "/s", "/x"}, "", ""},
        {{"/O", "/P", "/V"}, "", "OPV"},
        {{"/0"}, "", ""},
        {{"/123"}, "", ""},
        {{"/site.m24", "/S"}, "", "S", "site.m24"},
        {{"/3\x01rest"}, "3", ""},
        {{"/srv/data/site.m24"}, "", "", "", "/srv/data/site.m24"},
        {{"\"" + site + "\""}, "", "", "", site},
        {{"/tmp/remote_site.tq7"}, "", "", "", "", "/tmp/remote_site.tq7"},
        {{"/tmp/Remote_site.tq7"}, "", ""},
        {{"/srv/remote/hotel.m24"}, "", "", "", "/srv/remote/hotel.m24"},
        {{"/S", "/srv/data/site.m24"}, "", "S"},
        {{"/tmp/site.M24"}, "", ""},
        {{".m24"}, "", ""},
        {{deep}, "", "", "", deep.substr(1, deep.size() - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CommandLineChoice got = ParseCommandLine(c.args);
        auto has = [&](char f) { return c.flags.find(f) != std::string::npos; };
        EXPECT_EQ(c.comPort, got.comPort);
        EXPECT_EQ(has('U'), got.usb);
        // Either a port or USB counts as a choice; rejected switches such as "/0" must leave this
        // false.
        EXPECT_EQ(has('U') || !c.comPort.empty(), got.interfaceChosen);
        EXPECT_EQ(has('S'), got.singleStep);
        EXPECT_EQ(has('O'), got.openOverview);
        EXPECT_EQ(has('P'), got.unlockField);
        EXPECT_EQ(has('V'), got.liftPlacement);
        EXPECT_EQ(c.projectName, got.projectName);
        EXPECT_EQ(c.projectPath, got.projectPath);
        EXPECT_EQ(c.transmitFile, got.transmitFile);
    }
    // A path typed relative to the shell's folder is kept whole: it goes into the recent list.
    EXPECT_EQ((std::filesystem::current_path() / "sites/hotel.m24").string(),
              ParseCommandLine({"sites/hotel.m24"}).projectPath);
}

}  // namespace koprana

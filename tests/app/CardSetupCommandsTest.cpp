/*
 * Runs two main frame commands that write the card setup file in the data folder, and checks that
 * file together with what else each command does. A recording window takes the place of the base
 * unit window, so the frame's calls can be compared as one text, order included.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainFrameFixture.h"
#include "platform/Files.h"
#include "project/SettingsFiles.h"
#include "resources/CardTypeTemplates.h"
#include "resources/CommandIds.h"

namespace koprana {

namespace {

class RecordingBaseUnitWindow : public BaseUnitWindowPort {
public:
    bool Exists() const override { return true; }
    void ResetSlotLists() override { calls += "reset "; }
    void ShowBaseUnit() override { calls += "show "; }
    std::string calls;
};

}  // namespace

TEST_F(MainFrameTest, FavouredCardsAreWrittenAndTheUnitIsShownAgain) {
    Start();
    auto window = std::make_unique<RecordingBaseUnitWindow>();
    // The reference is taken first because the move below hands the window over and leaves the
    // local pointer empty.
    RecordingBaseUnitWindow& unitWindow = *window;
    frame->SetWindows(std::move(window), nullptr, nullptr, nullptr);
    host.ExpectDialog(IDD_FAVOURED_CARDS, [](Dialog& d) { d.Press(IDOK); });
    EXPECT_TRUE(frame->UserCommand(ID_FAVORED_CARDS));
    EXPECT_EQ("reset show ", unitWindow.calls);
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "/" + kCardSetupFile));
}

TEST_F(MainFrameTest, TheCardSetupFileRemembersTheFolderOfAChosenProject) {
    Start();
    std::filesystem::create_directories(DataDir() + "/sites");
    const std::string path = DataDir() + "/sites/hotel.m24";
    host.ExpectFile(path);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
    const std::string written = dir.Read(std::string("data/") + kCardSetupFile);
    EXPECT_NE(std::string::npos,
              written.find("[Projektverzeichnis]\r\n" + DataDir() + "/sites\r\n"));

    // A save that fails leaves the folder as it was, in memory and in the file.
    FailNextAtomicWriteAfter(100);
    // This target lies in the data folder itself, not in "sites", so a folder stored despite the
    // failed save would change the file and break the comparison below.
    host.ExpectFile(DataDir() + "/other.m24").Expect("File Error!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(written, dir.Read(std::string("data/") + kCardSetupFile));
}

}  // namespace koprana

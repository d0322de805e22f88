/*
 * Checks how the sixteen SAT inputs of a unit, and the database files they name, become the unit's
 * transponder list. The load tests write databases, set the inputs of unit 0 and call
 * ReadSatFileForCards, then look at the entries in Project().transponders[0]. An input's name
 * selects the file and its band letter selects the lines in it, so these tests mark all inputs
 * "open" and then fill just the ones they need. Message boxes must be expected on the host before
 * the load that raises them.
 */
#include <filesystem>
#include <functional>

#include "SatDbFixture.h"
#include "platform/Files.h"
#include "project/ProjectTables.h"
#include "satdb/TransponderLists.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class TransponderListTest : public SatDbTest {
protected:
    // Writes all three fields, so a call without lnc also replaces an LNC frequency set earlier
    // with an empty text. The letter is stored as it is: upper and lower case select different
    // lines.
    void SetInput(int i, const std::string& name, char letter, const std::string& lnc = "") {
        SatInputEntry& in = Unit(0).satInputs[i];
        in.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, name);
        in.bytes[SatInputEntry::kBandLetter] = static_cast<uint8_t>(letter);
        in.SetText(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth, lnc);
    }
    // "open" marks an input as unused, so no file is looked for under that name and no message box
    // appears.
    void OpenAllInputs() {
        for (int i = 0; i < 16; ++i) SetInput(i, "open", 'h');
    }
    const TransponderList& List() const { return Project().transponders[0]; }
    // These accessors dereference entries[i] without a check, so i must be below List().count;
    // after an empty load even entries[0] is null.
    std::string Field(int i, size_t offset, size_t width) const {
        return List().entries[i]->Text(offset, width);
    }
    int InputOf(int i) const { return List().entries[i]->bytes[TransponderEntry::kSatInput]; }
    int KindOf(int i) const { return List().entries[i]->bytes[TransponderEntry::kKind]; }
    std::string NameOf(int i) const { return Field(i, TransponderEntry::kName, 21); }
};

// The text is the transponder frequency minus the LNC frequency, padded to four digits: 11000 -
// 10600 gives "0400". Results beyond four digits become "9999", as for 30000 - 9750 = 20250. An
// LNC text that is empty or "0" is replaced by a default for the letter, 9750 for h and v and
// 10600 for H and V: 19750 with 'v' gives 10000 and so "9999" as well.
TEST_F(TransponderListTest, IfFrequencyTexts) {
    struct Case {
        int frequency;
        char letter;
        const char* lnc;
        const char* expected;
    } cases[] = {
        {10950, 'h', "9750", "1200"}, {11000, 'H', "10600", "0400"}, {30000, 'h', "9750", "9999"},
        {19750, 'v', "", "9999"},     {10950, 'h', "", "1200"},      {10950, 'v', "", "1200"},
        {11000, 'H', "", "0400"},     {11000, 'V', "0", "0400"},     {9760, 'h', "", "0010"},
        {9750, 'h', "", "0000"},      {12000, 'V', "11250", "0750"}, {5150, 'h', "5150", "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IfFrequencyText(c.frequency, c.letter, c.lnc), c.expected)
            << c.frequency << " " << c.letter << " " << c.lnc;
}

TEST_F(TransponderListTest, AnInputTakesItsLetterInSectionAndFileOrder) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "10950", "6,500", "7,020", "A5J") +
                                AnalogLine("High", 'H', "11800"),
                            PacketLine('D', "ARD", 'h', "11836", "1101", "1", "27500", "3/4",
                                       {"Das Erste", "", "arte"}) +
                                PacketLine('D', "Vertical", 'v', "11000"),
                            PacketLine('2', "HD", 'h', "11362", "1019", "1", "22000", "2/3")));
    OpenAllInputs();
    SetInput(1, "Astra", 'h', "9750");
    ReadSatFileForCards(0, nullptr);
    // Of the five lines, "High" has the letter 'H' and "Vertical" has 'v', so three are left for
    // an input with 'h'. The kinds 0, 1 and 2 below follow from the section a line stands in:
    // analog, digital, DVB-S2.
    ASSERT_EQ(List().count, 3);
    EXPECT_EQ(NameOf(0), "RTL");
    EXPECT_EQ(NameOf(1), "ARD");
    EXPECT_EQ(NameOf(2), "HD");
    EXPECT_EQ(KindOf(0), 0);
    EXPECT_EQ(KindOf(1), 1);
    EXPECT_EQ(KindOf(2), 2);
    EXPECT_EQ(InputOf(0), 1);
    EXPECT_EQ(Field(0, TransponderEntry::kIfFrequency, 5), "1200");
    EXPECT_EQ(Field(0, TransponderEntry::kSoundCarrier1, 6), "6,500");
    EXPECT_EQ(Field(0, TransponderEntry::kSoundCarrier2, 6), "7,020");
    EXPECT_EQ(Field(0, TransponderEntry::kAudioLetters, 3), "A5J");
    // 11836 - 9750 = 2086, worked out with the LNC frequency of the input and not with one from
    // the file.
    EXPECT_EQ(Field(1, TransponderEntry::kIfFrequency, 5), "2086");
    EXPECT_EQ(Field(1, TransponderEntry::kProgramNames, 21), "Das Erste");
    // Program names lie in slots of 21 bytes, and an empty name keeps its slot: "arte" is the
    // third name and starts at 2 * 21 = 42.
    EXPECT_EQ(Field(1, TransponderEntry::kProgramNames + 42, 21), "arte");
    EXPECT_EQ(Field(1, TransponderEntry::kSymbolRate, 6), "27500");
    EXPECT_EQ(Field(1, TransponderEntry::kViterbiRate, 5), "3/4");
    EXPECT_EQ(Field(1, TransponderEntry::kTransportStreamId, 6), "1101");
    EXPECT_EQ(Field(1, TransponderEntry::kOriginalNetworkId, 6), "1");
    EXPECT_EQ(Field(2, TransponderEntry::kTransportStreamId, 6), "1019");
    EXPECT_EQ(Field(2, TransponderEntry::kBandLetter, 1), "h");

    // A later load replaces the list; a unit whose inputs are all open gets none.
    OpenAllInputs();
    // An empty name and "unbelegt" count as unused just like "open"; if they did not, a file would
    // be looked for and a message box raised.
    SetInput(2, "", 'h');
    SetInput(3, "unbelegt", 'h');
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(List().count, 0);
    EXPECT_EQ(List().entries[0], nullptr);
}

TEST_F(TransponderListTest, RepeatedInputsFromThreeOnAreSkippedAgainstInputsTwoToNine) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "10950"), "", ""));
    // An input from 3 on is dropped when one of the inputs 2 to 9 before it has the same name and
    // letter. Inputs 9 and 12 thus give one list, while 10 and 12 both load because 10 is outside
    // the compared range.
    struct Case {
        std::vector<int> inputs;
        std::vector<int> loaded;
    } cases[] = {
        {{2, 3}, {2}},                       // input 3 repeats input 2
        {{0, 3}, {0, 3}}, {{1, 3}, {1, 3}},  // inputs 0 and 1 are never the reference
        {{1, 2}, {1, 2}}, {{9, 12}, {9}},   {{10, 12}, {10, 12}},  // nor are inputs from 10 up
    };
    for (const Case& c : cases) {
        OpenAllInputs();
        for (int i : c.inputs) SetInput(i, "Astra", 'h');
        ReadSatFileForCards(0, nullptr);
        // The database holds a single line for 'h', so each input that is read adds one entry and
        // the input numbers of the entries show which inputs were read.
        std::vector<int> loaded;
        for (int i = 0; i < List().count; ++i) loaded.push_back(InputOf(i));
        EXPECT_EQ(loaded, c.loaded);
    }
    // The same satellite with another letter is another input.
    OpenAllInputs();
    SetInput(2, "Astra", 'h');
    SetInput(3, "Astra", 'H');
    SetInput(4, "Astra", 'h');
    ReadSatFileForCards(0, nullptr);
    // Input 4 repeats input 2 although input 3 lies between them, so comparing with the direct
    // neighbour would not be enough. Input 3 adds nothing because the file has no line with 'H'.
    EXPECT_EQ(List().count, 1);
}

TEST_F(TransponderListTest, AMissingOrDamagedDatabaseEndsTheLoadOfTheUnit) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "10950"), "", ""));
    WriteDb("Hotbird", DbText(AnalogLine("Rai", 'h', "11000"), "", ""));
    WriteDb("Broken", "SAT-Datei TIRVO\r\n***Analoge Programme***\r\nA#cut");
    OpenAllInputs();
    // Input 0 loads before the missing file of input 2 stops the run. Its entry stays in the list,
    // while inputs 3 and 15 are not reached even though their files are good, which leaves a count
    // of 1.
    SetInput(0, "Astra", 'h');
    SetInput(2, "Missing", 'h');
    SetInput(3, "Hotbird", 'h');
    SetInput(15, "Astra", 'h');
    host.Expect("File Error!", IDOK);
    ReadSatFileForCards(0, nullptr);
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].text, "Unable to open SAT-File:\n\n" + DbPath("Missing"));
    EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);
    ASSERT_EQ(List().count, 1);
    EXPECT_EQ(NameOf(0), "RTL");

    // Without this, Prompts()[0] would still be the message of the load before.
    host.ClearPrompts();
    SetInput(2, "Broken", 'h');
    host.Expect("The SAT-File is invalid!", IDOK);
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(List().count, 1);

    // A name that would lead out of the folder is not used as a path.
    host.ClearPrompts();
    SetInput(2, "..", 'h');
    host.Expect("File Error!", IDOK);
    ReadSatFileForCards(0, nullptr);
    // Compares the start of the message alone, as the path shown for such a name is not part of
    // the rule tested here.
    EXPECT_EQ(host.Prompts().at(0).text.rfind("Unable to open SAT-File:\n\n", 0), 0u);
    EXPECT_EQ(List().count, 1);
}

TEST_F(TransponderListTest, TheImportedSetIsUsedWhileActiveAndNamesIgnoreCase) {
    WriteDb("Astra", DbText(AnalogLine("Local", 'h', "10950"), "", ""));
    // The imported file is spelled ASTRA and the input says Astra, so it is found only if case is
    // ignored.
    WriteDb("ASTRA", DbText(AnalogLine("Imported", 'h', "10950"), "", ""), true);
    OpenAllInputs();
    SetInput(0, "Astra", 'h');
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Local");
    ImportedDatabaseActive = 1;
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Imported");
    // The folder of the imported set has to be found in another case too, not just the file in it.
    std::filesystem::rename(dir.File("BC_Import"), dir.File("bc_import"));
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Imported");
}

TEST_F(TransponderListTest, TheListStopsAt600Entries) {
    std::string analog, packets;
    for (int i = 0; i < 120; ++i) analog += AnalogLine("A" + std::to_string(i), 'h', "11000");
    for (int i = 0; i < 150; ++i) packets += PacketLine('D', "D" + std::to_string(i), 'h', "11000");
    const std::string text = DbText(analog, packets, "");
    OpenAllInputs();
    for (const char* name : {"One", "Two", "Three"}) WriteDb(name, text);
    SetInput(0, "One", 'h');
    SetInput(1, "Two", 'h');
    SetInput(2, "Three", 'h');
    ReadSatFileForCards(0, nullptr);
    // Each file has 120 + 150 = 270 matching lines, 810 in all. Two files fill 540 places and the
    // third gets the remaining 60, so the last entry is the analog line A59 of input 2.
    EXPECT_EQ(List().count, 600);
    EXPECT_EQ(InputOf(599), 2);
    EXPECT_EQ(NameOf(599), "A59");
}

TEST_F(TransponderListTest, AChangedDatabaseIsReadAgain) {
    // Files settle at once here, so the list of every load below is kept and only a
    // change the file system shows makes the next load read the file again.
    SetUnsettledPeriodForTests(0);
    const std::string path = DbPath("Astra");
    auto write = [&](const std::string& name) {
        WriteDb("Astra", DbText(AnalogLine(name, 'h', "10950"), "", ""));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expected;
    } cases[] = {
        {"replaced by a new file of the same length",
         [&] {
             // "Neu1" is as long as "Alt1", so the file size cannot give the change away.
             const std::string text = DbText(AnalogLine("Neu1", 'h', "10950"), "", "");
             WriteFileAtomically(
                 path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
         },
         "Neu1"},
        {"rewritten with another length", [&] { write("Longer"); }, "Longer"},
        // As a copy tool leaves it: the bytes of another day, with that day's time.
        {"rewritten at the same length with an old time",
         [&] {
             // "Neu3xx" has the length of "Longer", and the time set next lies in the past. A
             // check for a newer time would miss this change; a time that merely differs has to
             // count.
             write("Neu3xx");
             SetFileTimes(path, 1000000000, 1000000000);
         },
         "Neu3xx"},
    };
    OpenAllInputs();
    SetInput(0, "Astra", 'h');
    write("Alt1");
    ReadSatFileForCards(0, nullptr);
    ASSERT_EQ(NameOf(0), "Alt1");
    for (const Case& c : cases) {
        c.change();
        ReadSatFileForCards(0, nullptr);
        ASSERT_EQ(List().count, 1) << c.what;
        EXPECT_EQ(NameOf(0), c.expected) << c.what;
        // Nothing has changed since the last load, so this one may use the kept list, which must
        // show the same entry as the fresh read.
        ReadSatFileForCards(0, nullptr);
        EXPECT_EQ(NameOf(0), c.expected) << c.what << ", shown again";
    }

    // Other inputs or the other database set give their own list.
    SetInput(0, "Astra", 'v');
    // The file is the same, but it has no line with 'v'. A list kept by file alone would wrongly
    // show the 'h' entry here.
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(List().count, 0);
    SetInput(0, "Astra", 'h');
    WriteDb("Astra", DbText(AnalogLine("Imported", 'h', "10950"), "", ""), true);
    ImportedDatabaseActive = 1;
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Imported");
    ImportedDatabaseActive = 0;
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Neu3xx");

    // A file with the exact name that comes beside one found ignoring case is taken.
    std::filesystem::rename(path, dir.File("Satelliten/ASTRA.sat"));
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Neu3xx");
    // On a file system that tells case apart, this creates Astra.sat beside ASTRA.sat. The file
    // read last is untouched, so checking that file alone would not show that another one is now
    // the better match.
    write("Exact");
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(NameOf(0), "Exact");

    // A database that is gone or damaged now is reported as on the first load.
    std::filesystem::remove(path);
    std::filesystem::remove(dir.File("Satelliten/ASTRA.sat"));
    // The kept list must not hide that the file is gone: the message has to appear and the list
    // has to be empty.
    host.Expect("File Error!", IDOK);
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(List().count, 0);
    WriteDb("Astra", "SAT-Datei TIRVO\r\n***Analoge Programme***\r\nA#cut");
    host.Expect("The SAT-File is invalid!", IDOK);
    ReadSatFileForCards(0, nullptr);
    EXPECT_EQ(List().count, 0);
    SetUnsettledPeriodForTests(-1);
}

TEST_F(TransponderListTest, AFileChangedWithinTheTickOfItsReadIsNotTrusted) {
    // File times advance in clock ticks: a database read right after it was written may be
    // rewritten within the same tick, at the same length and with the same times, and
    // nothing the file system shows would tell.
    OpenAllInputs();
    SetInput(0, "Astra", 'h');
    // Both names have three letters and both files get the same time, so size and modification
    // time agree in the two rounds. The second round passes only if the file is read again instead
    // of the list from the first being shown.
    for (const char* name : {"Old", "New"}) {
        WriteDb("Astra", DbText(AnalogLine(name, 'h', "10950"), "", ""));
        SetFileTimes(DbPath("Astra"), 1000000000, 1000000000);
        ReadSatFileForCards(0, nullptr);
        ASSERT_EQ(List().count, 1);
        EXPECT_EQ(NameOf(0), name);
    }
}

}  // namespace
}  // namespace koprana

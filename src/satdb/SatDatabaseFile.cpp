#include "satdb/SatDatabaseFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/Windows1252.h"
#include "satdb/SatFileParser.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr size_t kMaxFileSize = 4u << 20;
constexpr unsigned kMessageType = MB_OK | MB_ICONEXCLAMATION;
static_assert(AnalogSatProgram::kFrequencyWidth == AnalogSatProgram::kSoundCarrierWidth);

// Stores a text into a field; returns true when the field does not hold all of it: the text
// is longer than the field, or holds a NUL, at which the field's text ends.
bool Put(uint8_t* record, size_t offset, size_t width, std::string_view text) {
    PutText(record + offset, width, text);
    return text.size() > width - 1 || text.find('\0') != std::string_view::npos;
}

// Whether the line's record would have an empty name.
bool Nameless(const SatFileLine& l) {
    return l.name.empty() || l.name.front() == '\0';
}

bool StoreAnalog(const SatFileLine& l, AnalogSatProgram& p) {
    using A = AnalogSatProgram;
    uint8_t* b = p.bytes;
    bool cut = Put(b, A::kName, A::kNameWidth, l.name);
    b[A::kBandLetter] = l.letter;
    Put(b, A::kFrequency, A::kFrequencyWidth, l.frequency);
    Put(b, A::kSoundCarrier1, A::kSoundCarrierWidth, l.soundCarrier1);
    Put(b, A::kSoundCarrier2, A::kSoundCarrierWidth, l.soundCarrier2);
    b[A::kAudioMode] = l.audioMode;
    b[A::kAudioBandwidth] = l.audioBandwidth;
    b[A::kDeemphasis] = l.deemphasis;
    return cut;
}

bool StorePacket(const SatFileLine& l, SatProgramPacket& p) {
    using P = SatProgramPacket;
    uint8_t* b = p.bytes;
    bool cut = Put(b, P::kName, P::kNameWidth, l.name);
    for (size_t i = 0; i < P::kProgramCount; ++i)
        cut |=
            Put(b, P::ProgramNameOffset(static_cast<int>(i)), P::kProgramNameWidth, l.programs[i]);
    b[P::kBandLetter] = l.letter;
    Put(b, P::kFrequency, P::kFrequencyWidth, l.frequency);
    Put(b, P::kSymbolRate, P::kSymbolRateWidth, l.symbolRate);
    cut |= Put(b, P::kViterbi, P::kViterbiWidth, l.viterbi);
    cut |= Put(b, P::kTransportStreamId, P::kIdWidth, l.transportStreamId);
    cut |= Put(b, P::kOriginalNetworkId, P::kIdWidth, l.originalNetworkId);
    b[P::kStandard] = l.kind == SatFileLine::kDvbS2 ? '2' : '0';
    return cut;
}

int Read(const std::string& path, AnalogSatTable& analog, Window* owner, PacketTable& packets,
         bool* cutOut) {
    std::vector<uint8_t> bytes;
    // A file far larger than any database is not read at all.
    const int read = ReadWholeFile(path, bytes, kMaxFileSize);
    if (read != kReadOk && read != kReadTooLarge) {
        MessageBox(owner, "Unable to open file!", "File Error!", kMessageType);
        return kSatFileCannotOpen;
    }
    std::vector<SatFileLine> lines;
    bool linesLeft = false;
    if (read == kReadTooLarge || ParseSatFile(bytes, lines, &linesLeft) != kSatParseOk) {
        MessageBox(owner, "The SAT-File is invalid!", "File Error!", kMessageType);
        return kSatFileInvalid;
    }
    // Both tables are built aside and taken only as a whole.
    auto newAnalog = std::make_unique<AnalogSatTable>();
    auto newPackets = std::make_unique<PacketTable>();
    newAnalog->Clear();
    newPackets->Clear();
    int analogCount = 0, packetCount = 0;
    bool cut = linesLeft;
    for (const SatFileLine& line : lines) {
        // A table ends at its first record without a name: stored, such a record would hide
        // every record behind it, and a save would drop them from the file.
        if (Nameless(line)) {
            cut = true;
            continue;
        }
        if (line.kind == SatFileLine::kAnalog) {
            if (analogCount == kAnalogSatPrograms)
                cut = true;
            else
                cut |= StoreAnalog(line, newAnalog->records[analogCount++]);
        } else if (packetCount == kSatProgramPackets) {
            cut = true;
        } else {
            cut |= StorePacket(line, newPackets->records[packetCount++]);
        }
    }
    analog = *newAnalog;
    packets = *newPackets;
    if (cutOut) *cutOut = cut;
    return kSatFileOk;
}

void AppendFixed(std::string& out, std::string_view text) {
    out.append(text.substr(0, 5));
    out.append(5 - std::min<size_t>(text.size(), 5), '\0');
}

void AppendPacketLine(std::string& out, const SatProgramPacket& p) {
    using P = SatProgramPacket;
    out += "\r\n";
    out += p.IsDvbS2() ? '2' : 'D';
    out += '#';
    out += p.Text(P::kName, P::kNameWidth);
    out += '#';
    out += static_cast<char>(p.bytes[P::kBandLetter]);
    out += '#';
    AppendFixed(out, p.Text(P::kFrequency, P::kFrequencyWidth));
    out += '#';
    out += p.Text(P::kTransportStreamId, P::kIdWidth);
    out += '#';
    out += p.Text(P::kOriginalNetworkId, P::kIdWidth);
    out += '#';
    AppendFixed(out, p.Text(P::kSymbolRate, P::kSymbolRateWidth));
    out += '#';
    out += p.Text(P::kViterbi, P::kViterbiWidth);
    for (int i = 0; i < static_cast<int>(P::kProgramCount); ++i) {
        out += '#';
        out += p.Text(P::ProgramNameOffset(i), P::kProgramNameWidth);
    }
}

int Write(const std::string& path, const AnalogSatTable& analog, Window* owner,
          const PacketTable& packets) {
    const std::string bytes = SatFileBytes(analog, packets);
    // A folder for the databases that is not there yet is made.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec))
        std::filesystem::create_directories(parent, ec);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!WriteFileAtomically(path, std::span<const uint8_t>(data, bytes.size()))) {
        MessageBox(owner, "Unable to open file!\n\n" + path + "\n\n", "File Error!", kMessageType);
        return kSatFileWriteFailed;
    }
    return kSatFileOk;
}

// The path with its extension taken as "sat", and its file found ignoring case.
std::string DatabaseFile(const std::string& path) {
    std::string p = path.size() >= 3 ? path.substr(0, path.size() - 3) + "sat" : path;
    const size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash);
    const std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    if (auto found = FindPathIgnoringCase(dir, file)) return *found;
    return p;
}

}  // namespace

std::string SatFileBytes(const AnalogSatTable& analog, const PacketTable& packets) {
    using A = AnalogSatProgram;
    std::string out;
    out.reserve(256 + 64 * kAnalogSatPrograms + 256 * kSatProgramPackets);
    out += kSatFileHeader;
    out += "\r\n";
    out += kSatAnalogSection;
    const int analogCount = analog.Count();
    for (int i = 0; i < analogCount; ++i) {
        const AnalogSatProgram& p = analog.records[i];
        out += "\r\nA#";
        out += p.Text(A::kName, A::kNameWidth);
        out += '#';
        out += static_cast<char>(p.bytes[A::kBandLetter]);
        for (size_t field : {A::kFrequency, A::kSoundCarrier1, A::kSoundCarrier2}) {
            out += '#';
            AppendFixed(out, p.Text(field, A::kFrequencyWidth));
        }
        for (size_t field : {A::kAudioMode, A::kAudioBandwidth, A::kDeemphasis}) {
            out += '#';
            out += static_cast<char>(p.bytes[field]);
        }
    }
    out += "\r\n";
    out += kSatDigitalSection;
    const int packetCount = packets.Count();
    for (int i = 0; i < packetCount; ++i)
        if (!packets.records[i].IsDvbS2()) AppendPacketLine(out, packets.records[i]);
    out += "\r\n";
    out += kSatDvbS2Section;
    for (int i = 0; i < packetCount; ++i)
        if (packets.records[i].IsDvbS2()) AppendPacketLine(out, packets.records[i]);
    out += "\r\n";
    return out;
}

int SatDatabaseFile(const std::string& path, AnalogSatTable& analog, Window* owner, int mode,
                    PacketTable& packets, bool* cut) {
    if (cut) *cut = false;
    const std::string file = DatabaseFile(path);
    return mode == kSatFileWrite ? Write(file, analog, owner, packets)
                                 : Read(file, analog, owner, packets, cut);
}

std::string SatFolder(bool imported) {
    const auto below = [](const std::string& dir, const char* name) {
        const auto found = FindPathIgnoringCase(dir, name);
        return found ? *found : JoinPath(dir, name);
    };
    return below(imported ? below(ProgramDir, "BC_Import") : ProgramDir, "Satelliten");
}

std::string SatDatabasePath(bool imported, std::string_view name) {
    const std::string folder = SatFolder(imported);
    const std::string file = SatDatabaseFileName(name);
    const auto found = FindPathIgnoringCase(folder, file);
    return found ? *found : JoinPath(folder, file);
}

std::string SatDatabaseFileName(std::string_view name) {
    return Cp1252ToUtf8(name) + ".sat";
}

bool SatNameUsable(std::string_view name) {
    return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

}  // namespace koprana

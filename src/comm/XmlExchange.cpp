#include "comm/XmlExchange.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "comm/BusSpeed.h"
#include "comm/DeviceRequest.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/XmlCardDocument.h"
#include "project/XmlDocument.h"
#include "project/XmlReplyParser.h"
#include "project/XmlRequestWriter.h"
#include "project/XmlText.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

std::string XmlTestFilePath;

namespace {

constexpr uint8_t kXmlBlockRequest = 0x05;
constexpr uint8_t kCardInfoRequest = 0xE6;
// Room for any answer a request may leave in the caller's buffer.
constexpr size_t kBlockBufferSize = 256;

using Block = std::array<uint8_t, kBlockBufferSize>;

constexpr const char* kInvalidAnswerText = "The received configuration table is invalid?";

// Data bytes [1, 1 + n) followed by their CRC-32, most significant byte first; byte 0 the
// length n + 4.
void SealBlock(Block& b, size_t n) {
    b[0] = static_cast<uint8_t>(n + 4);
    const uint32_t crc = Crc32Update(b.data() + 1, n);
    for (int i = 0; i < 4; ++i) b[1 + n + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

bool AnswerCrcOk(const Block& b) {
    if (b[0] < 4 || b[0] >= kBlockBufferSize) return false;
    const size_t m = b[0] - 4u;
    const uint32_t crc = Crc32Update(b.data() + 1, m);
    uint32_t sent = 0;
    for (int i = 0; i < 4; ++i) sent = (sent << 8) | b[1 + m + i];
    return crc == sent;
}

// A card that will not hand out a block answers with one status byte in place of the data.
// Its codes are control characters that no document text holds, which tells the refusal from
// a last block of one character such as a line end.
bool IsRefusal(const Block& b) {
    if (b[0] != 5) return false;
    const uint8_t status = b[1];
    return status < 0x20 && status != '\t' && status != '\n' && status != '\r';
}

bool SameBlock(const Block& a, const Block& b) {
    return std::equal(a.begin(), a.begin() + a[0] + 1, b.begin());
}

bool AskRetry(Window* window, const char* caption) {
    return MessageBox(window, "Retry function?", caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CommunicationError(Window* window, const char* text) {
    MessageBox(window, text, "Communication error!", MB_OK | MB_ICONINFORMATION);
}

// Reads the chosen test file into the buffer; returns its length, or -1 after a message.
int LoadTestFile(Window* window, const std::string& path, std::vector<char>& buffer) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MessageBox(window,
                   "Projektdatei kann nicht ge\xC3\xB6"
                   "ffnet werden!\n\n\"" +
                       path + "\"",
                   "Dateifehler!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<size_t>(in.gcount());
    if (n >= buffer.size()) {
        MessageBox(window, "XML-Testdatei ist zu gro\xC3\x9F!\n\n\"" + path + "\"", "Dateifehler!",
                   MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// The document of one exchange in the buffer; -1 after a message, -2 when the file choice
// was cancelled.
int BuildDocument(Window* window, int unit, int slot, unsigned char write, unsigned char section,
                  unsigned char part, std::vector<char>& buffer) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (section == kXmlTestFile) {
        FileDialogSpec spec;
        spec.filter = "XML-Testdateien (*.xml)|*.xml|";
        spec.defaultExt = "xml";
        if (XmlTestFilePath.empty()) {
            spec.initialDir = ProgramDir;
            spec.initialName = "*.xml";
        } else {
            spec.initialName = XmlTestFilePath;
        }
        const std::optional<std::string> path = Host().ChooseFile(window, spec);
        if (!path) return -2;
        XmlTestFilePath = *path;
        return LoadTestFile(window, *path, buffer);
    }
    // A decoder in PID mode selects no service: programming it clears the stored id.
    if (write == 1 && section == kXmlDecoder && part >= 1 && part <= 4) {
        const QuadTcDecoderRecord d = DecoderRecordOf(CardData(unit, slot), part - 1);
        if (d.Flags() & QuadTcDecoderRecord::kPidMode) d.SetServiceId(0);
    }
    const int n = XmlRequestWriter(0, unit, slot, write, section,
                                   static_cast<unsigned char>(part - 1), buffer, 1);
    if (n < 0)
        CommunicationError(window, "The XML document does not fit into the transfer buffer!");
    return n;
}

enum class Step { kDone, kFailed, kRestart };

// Sends the document block by block; leaves the last answer in `answer`.
Step SendDocument(Window* window, int unit, int slot, const std::vector<char>& doc, int length,
                  Block& answer) {
    const uint8_t address = Settings().UnitBusAddress(unit);
    for (int offset = 0; offset < length; offset += kXmlBlockSize) {
        const size_t n = static_cast<size_t>(std::min(kXmlBlockSize, length - offset));
        Block block{};
        std::memcpy(block.data() + 1, doc.data() + offset, n);
        SealBlock(block, n);
        while (true) {
            answer = block;
            if (DeviceRequest(unit, answer.data(), window, kXmlBlockRequest, slot, address) != 0)
                return Step::kFailed;
            // The block went out again after its answer was lost: the card may have taken it
            // twice. Only a document of one block comes out the same, as a new document.
            if (LastRequestRepeated && length > kXmlBlockSize) {
                CommunicationError(window,
                                   "The card's answer to a block was lost: the card may have "
                                   "received the block twice.\n\nPlease repeat the transfer.");
                return Step::kFailed;
            }
            if (!AnswerCrcOk(answer))
                return AskRetry(window, "CRC-Error!") ? Step::kRestart : Step::kFailed;
            if (answer[0] == 5 && answer[1] != 0) {
                if (AskRetry(window, "Card answer != 0x00")) continue;
                return Step::kFailed;
            }
            break;
        }
    }
    return Step::kDone;
}

// Collects the card's answer document, starting with the answer to the last block.
Step CollectAnswer(Window* window, int unit, int slot, Block& block, std::string& document) {
    const uint8_t address = Settings().UnitBusAddress(unit);
    document.clear();
    while (true) {
        // A block without data would let a faulty card keep the exchange going forever; a
        // refused block carries no text, and taking its status byte for some would leave a
        // document that reads as complete with a changed value in it.
        const size_t m = block[0] > 4 ? block[0] - 4u : 0;
        if (m == 0 || std::memchr(block.data() + 1, 0, m) != nullptr || IsRefusal(block)) {
            CommunicationError(window, kInvalidAnswerText);
            return Step::kFailed;
        }
        if (document.size() + m >= kXmlTransferBufferSize) {
            CommunicationError(window, "The received XML document is too long!");
            return Step::kFailed;
        }
        document.append(reinterpret_cast<const char*>(block.data() + 1), m);
        const size_t lt = document.rfind('<');
        if (lt != std::string::npos && document.compare(lt + 1, 6, "/read>") == 0)
            return Step::kDone;
        uint8_t code = 0;  // next block; 1 repeats the last one
        const Block previous = block;
        bool repeated = false;  // asked for the last block again after a lost answer
        while (true) {
            block = Block{};
            block[1] = code;
            SealBlock(block, 1);
            if (DeviceRequest(unit, block.data(), window, kXmlBlockRequest, slot, address) != 0)
                return Step::kFailed;
            repeated = repeated || LastRequestRepeated;
            if (AnswerCrcOk(block)) break;
            if (!AskRetry(window, "CRC-Error!")) return Step::kFailed;
            code = 1;
        }
        // The block already held, asked for again: either the card never saw the request
        // for the next one, or it sent the same bytes twice. Which, nobody can tell.
        if (repeated && SameBlock(block, previous)) {
            CommunicationError(window, kInvalidAnswerText);
            return Step::kFailed;
        }
    }
}

// Runs every section of the card at 115200 baud.
int RunCardSequence(Window* window, ProgressBar* progress, int limit, int unit, int slot,
                    unsigned char write) {
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    if (DeviceRequest(unit, ident.Bytes(), window, kCardInfoRequest, slot,
                      Settings().UnitBusAddress(unit)) != 0)
        return 255;
    if (SetBusBaudRate(window, unit, slot, 115200) != 0) return 255;
    const auto sections = XmlCardSections(Card(unit, slot).Type());
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto [section, part] = sections[i];
        if (XmlExchange(window, unit, slot, write, static_cast<unsigned char>(section),
                        static_cast<unsigned char>(part)) != 0) {
            SetBusBaudRate(window, unit, slot, 19200);
            return 255;
        }
        if (i + 1 < sections.size()) StepProgressIfBelow(progress, limit);
    }
    return SetBusBaudRate(window, unit, slot, 19200) != 0 ? 255 : 0;
}

}  // namespace

int XmlExchange(Window* window, int unit, int slot, unsigned char write, unsigned char section,
                unsigned char part) {
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return kXmlExchangeFailed;
    std::vector<char> buffer(kXmlTransferBufferSize);
    while (true) {
        const int length = BuildDocument(window, unit, slot, write, section, part, buffer);
        if (length == -2) return kXmlExchangeCancelled;
        if (length < 0) return kXmlExchangeFailed;
        Block block{};
        Step step = SendDocument(window, unit, slot, buffer, length, block);
        if (step == Step::kRestart) continue;
        if (step == Step::kFailed) return kXmlExchangeFailed;
        if (write != 0) return kXmlExchangeDone;
        std::string answer;
        if (CollectAnswer(window, unit, slot, block, answer) != Step::kDone)
            return kXmlExchangeFailed;
        // An answer without its root carries nothing: the callers take "done" for values read.
        // Nor does one whose text stops parsing part-way or leaves an element without its end
        // tag: the elements the parse never reached, or that ended up inside the open one,
        // would read as absent and their fields be stored as zeros over what the card holds.
        XmlParseResult parsed;
        const XmlElementHandle top = ParseXmlText(answer.c_str(), nullptr, &parsed);
        if (parsed.error != kXmlOk || XmlReplyParser(unit, slot, 0, section, part - 1, top) != 0) {
            CommunicationError(window, kInvalidAnswerText);
            return kXmlExchangeFailed;
        }
        return kXmlExchangeDone;
    }
}

int ReadXmlCardConfig(ProgressBar* progress, int slot, int unit, Window* window, int limit) {
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 255;
    if (!IsXmlCard(Card(unit, slot).Type())) return 0;
    return RunCardSequence(window, progress, limit, unit, slot, 0);
}

int WriteXmlCardConfig(Window* window, ProgressBar* progress, int limit, int unit, int slot,
                       int toCard) {
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 255;
    const int type = Card(unit, slot).Type();
    if (!IsXmlCard(type)) return 0;
    if (toCard != 0) return RunCardSequence(window, progress, limit, unit, slot, 1);

    // The project file's copy: one write document with every section.
    if (BuildXmlCardDocument(unit, slot, Project().xmlTable) < 0) {
        CommunicationError(window, "The XML document does not fit into the transfer buffer!");
        return 255;
    }
    return 0;
}

}  // namespace koprana

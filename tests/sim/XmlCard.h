#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace koprana::sim {

// The XML side of a simulated transcoder card. It takes request documents in CRC-32 sealed
// blocks (bus command 5), keeps the sections of every write document, and answers a read
// document from what it keeps, in blocks fetched with continuation requests.
class XmlCard {
public:
    // A block as telegram bytes 7.. carry it: n + 4, n bytes, CRC-32 (high byte first).
    // Returns the answer block in the same form.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& block);

    // Section contents by "name num" ("decoder 1", "hardware_info"): the lines between the
    // section's opening and closing line. Tests preset measurement sections here.
    std::map<std::string, std::string> sections;
    // The hardware information of a transcoder: its decoder with or without AC-3 sound.
    void SetHardware(bool ac3) {
        sections["hardware_info"] =
            ac3 ? "<decoder>h61_ac3</decoder>\n" : "<decoder>h61</decoder>\n";
    }
    // What a tuner input reports in its input-quality section, the reading the signal-quality
    // windows poll. Empty texts and negative numbers leave their element out; the level,
    // packet errors, symbol rate, modulation, transmission and guard interval are those of
    // the terrestrial and cable tuners.
    struct InputQuality {
        int status = 0;  // bit 0: DVB-S2, bit 1: no signal
        std::string signalToNoise = "0.0";
        std::string bitErrorRatio = "0";
        std::string temperature;
        std::string upTime;
        int level = -1, packetErrors = -1, symbolRate = -1;
        std::string modulation, transmission, guardInterval;
    };
    // Presets the input-quality section of input `num` (1-4).
    void SetInputQuality(int num, const InputQuality& q);
    // Every complete request document received.
    std::vector<std::string> documents;
    // Answers for the next reads of a section, in turn; the one given last stays in
    // `sections` for the reads after. A card still collecting its stream information, for
    // example: first an empty "streaminfo 1", then the services.
    std::map<std::string, std::deque<std::string>> nextAnswers;

    // Section contents the transcoders report.
    struct Service {
        uint16_t id = 0;
        std::string name;
        bool scrambled = false;
        std::vector<std::pair<std::string, std::string>> audios;  // language, coding
        std::vector<std::string> subtitles;                       // languages
    };
    static std::string StreamInfo(uint16_t tsId, uint16_t onId,
                                  const std::vector<Service>& services);
    // Error bits of a decoder and the card's clock; an empty date leaves the time out.
    static std::string DecoderInfo(uint32_t errors, const std::string& date,
                                   const std::string& time, const std::string& syncDate,
                                   const std::string& syncTime);
    // The CAM slots: the module name ("" none installed), whether it runs, and the service
    // IDs it decrypts with their error flags.
    struct Cam {
        std::string module;
        bool running = false;
        std::vector<std::pair<uint16_t, int>> services;  // service ID, error flag
    };
    static std::string CamInfo(const Cam& slotA, const Cam& slotB);
    // Answer document block size.
    size_t blockSize = 128;
    // Faults: corrupt the CRC of the next answers, refuse the next blocks with a status.
    int corruptAnswers = 0;
    int sparedAnswers = 0;  // answers that pass before the corruption starts
    int refuseBlocks = 0;
    int answersBeforeRefusal = 0;  // answers that pass before the refusals start
    uint8_t refusal = 0x02;        // the status a refused block is answered with
    int emptyContinuations = 0;    // continuation requests answered with a block without data

    static std::vector<uint8_t> Seal(const std::vector<uint8_t>& bytes);

private:
    std::vector<uint8_t> Status(uint8_t code) { return Seal({code}); }
    void TakeDocument(const std::string& document);

    std::string receiving_;
    std::deque<std::vector<uint8_t>> outgoing_;  // answer blocks not yet fetched
    std::vector<uint8_t> last_;                  // the answer block last sent
    bool answering_ = false;                     // continuation requests may come
};

}  // namespace koprana::sim

#pragma once

// Moves documents of the XML card protocol to and from a card: the document in CRC-32
// protected blocks of up to 128 bytes (bus request 5), the card's answer fetched block by
// block, and the whole-card sequences of sections.

#include <string>

namespace koprana {

class Window;
class ProgressBar;

inline constexpr int kXmlExchangeDone = 0, kXmlExchangeFailed = 1, kXmlExchangeCancelled = 255;
inline constexpr int kXmlBlockSize = 128;

// One document for (section, part) with part 1-based; section 32 sends a test file chosen by
// the user. write 0 reads the section back and stores the answer in the project; an answer
// that does not parse cleanly stores nothing and fails. Returns 0 done, 1 failed or abandoned
// (the message has been shown), 255 the file choice cancelled.
int XmlExchange(Window* window, int unit, int slot, unsigned char write, unsigned char section,
                unsigned char part);

// The last test file chosen (remembered for the next choice).
extern std::string XmlTestFilePath;

// The whole card read from it, or written to it (toCard 1) at 115200 baud. With toCard 0
// nothing is sent: the whole write document is built into the project's XmlTableBuffer.
// Both return 0 done (also for card types outside 198-206), 255 failed. The progress bar,
// when given, is stepped after every section but the last while below `limit`.
int ReadXmlCardConfig(ProgressBar* progress, int slot, int unit, Window* window, int limit);
int WriteXmlCardConfig(Window* window, ProgressBar* progress, int limit, int unit, int slot,
                       int toCard);

}  // namespace koprana

#pragma once

// The texts of a card's logbook: the date of an entry and what its event means.

#include <cstdint>
#include <string>

namespace koprana {

// One event as the logbook keeps it: date (Modified Julian Date), time (hours in bits
// 15-11, minutes in bits 10-5, seconds / 2 in bits 4-0), event code (0 ends the log) and
// three parameters.
struct LogbookEntry {
    uint16_t mjd = 0;
    uint16_t time = 0;
    uint8_t event = 0;
    uint8_t p1 = 0, p2 = 0, p3 = 0;

    int Hours() const { return time >> 11; }
    int Minutes() const { return (time >> 5) & 0x3F; }
    int Seconds() const { return (time & 0x1F) * 2; }
    // Takes a count of seconds since 1970-01-01 00:00 as date and time.
    void SetFromUnixSeconds(uint32_t seconds);
};

// The cards of these types date their entries in seconds since 1970 instead of date and time.
bool LogbookCountsSeconds(int cardType);

// "dd.mm.yyyy"; "no RTC" for 1 January 2004, the date of a card without a clock.
std::string MjdToDateText(uint16_t mjd);

// The text of an event of a transport-stream card (types 149-156, 193, 194, 248); the card
// type tells the input kinds apart.
std::string DecodeTsCardLogEvent(int cardType, uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3);
// The text of an event of any other card.
std::string DecodeCardLogEvent(uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3);

}  // namespace koprana

#pragma once

// The layout of one input block of StreamInfoBuffer and PidRateList (what a card reports on
// an input: its stream identification, services with their components, and every PID).
// The codec fills the fields the card sends; the online routing pages own the rest.

#include <cstddef>

namespace koprana {

// One component of a service, or one PID of the input's PID list.
struct PidInfoFields {
    static constexpr size_t kSize = 60;
    static constexpr size_t kStreamType = 20;  // 16-bit; 256 PMT, 257 PCR, 258 ECM
    static constexpr size_t kOccurrence = 22;  // earlier records of the same stream type
    static constexpr size_t kPid = 24;         // 13 bits
    static constexpr size_t kCaSystemId = 34;  // ECM records
    static constexpr size_t kExtra = 40;       // four bytes (ISO 639 language code first)
    static constexpr size_t kScrambled = 48;   // int32
};

struct ServiceInfoFields {
    static constexpr size_t kSize = 3920;
    static constexpr size_t kName = 4, kNameWidth = 36;
    static constexpr size_t kServiceId = 48, kServiceType = 50;
    static constexpr size_t kScrambled = 64;    // int32
    static constexpr size_t kRecordCount = 76;  // int32, 0-64
    static constexpr size_t kRecords = 80;
    static constexpr int kMaxRecords = 64;
};
static_assert(ServiceInfoFields::kRecords + ServiceInfoFields::kMaxRecords * PidInfoFields::kSize ==
              ServiceInfoFields::kSize);

struct StreamInfoFields {
    static constexpr size_t kFlags = 0, kDecoded = 8, kTsId = 10, kOnId = 12;
    static constexpr size_t kEmmCount = 28, kEmm = 32;  // int32; pairs CA_system_ID, EMM PID
    static constexpr int kMaxEmm = 16;
    static constexpr size_t kServiceCount = 96;  // int32: 0-128, or 129 for more
    static constexpr size_t kServices = 148;
    static constexpr int kMaxServices = 128;
    static constexpr int kTooManyServices = 129;
};
static_assert(StreamInfoFields::kEmm + StreamInfoFields::kMaxEmm * 4 ==
              StreamInfoFields::kServiceCount);
static_assert(StreamInfoFields::kServices +
                  StreamInfoFields::kMaxServices * ServiceInfoFields::kSize <=
              502372);

struct PidRateFields {
    static constexpr size_t kFlags = 0, kCount = 8, kRecords = 12;
    static constexpr int kMaxRecords = 512;
    static constexpr int kTooManyPids = 513;  // the card reported more than fit
};
static_assert(PidRateFields::kRecords + PidRateFields::kMaxRecords * PidInfoFields::kSize == 30732);

}  // namespace koprana

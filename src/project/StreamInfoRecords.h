#pragma once

// The layout of one input block of StreamInfoBuffer and PidRateList (what a card reports on
// an input: its stream identification, services with their components, and every PID).
// The codec fills the fields the card sends; the online routing pages own the rest.

#include <cstddef>
#include <cstdint>
#include <string>

#include "project/ByteFields.h"

namespace koprana {

// One component of a service, or one PID of the input's PID list.
struct PidInfoFields {
    static constexpr size_t kSize = 60;
    static constexpr size_t kTreeItem = 0, kSelected = 4, kNew = 8;
    static constexpr size_t kReferenced = 12;  // PID list: a service of the input uses it
    static constexpr size_t kEcmBlocked = 16;  // not passed for the output's CA selection
    static constexpr size_t kStreamType = 20;  // 16-bit; 256 PMT, 257 PCR, 258 ECM, 259 EMM
    static constexpr size_t kOccurrence = 22;  // earlier records of the same stream type
    static constexpr size_t kPid = 24;         // 13 bits
    static constexpr size_t kRemapped = 28, kNewPid = 32;
    static constexpr size_t kCaSystemId = 34;  // ECM records
    static constexpr size_t kRate = 36;        // bit/s
    static constexpr size_t kExtra = 40;       // four bytes (ISO 639 language code first)
    static constexpr size_t kCamTreeItem = 44;
    static constexpr size_t kScrambled = 48;  // int32
    static constexpr size_t kCamSelected = 52, kCamScrambled = 56;
};

struct ServiceInfoFields {
    static constexpr size_t kSize = 3920;
    static constexpr size_t kTreeItem = 0;
    static constexpr size_t kName = 4, kNameWidth = 36;
    static constexpr size_t kSelected = 40, kHasNewPids = 44;
    static constexpr size_t kServiceId = 48, kServiceType = 50;
    static constexpr size_t kRemapped = 52, kNewServiceId = 56;
    static constexpr size_t kCamTreeItem = 60;
    static constexpr size_t kScrambled = 64;  // int32
    static constexpr size_t kCamSelected = 68, kRate = 72;
    static constexpr size_t kRecordCount = 76;  // int32, 0-64
    static constexpr size_t kRecords = 80;
    static constexpr int kMaxRecords = 64;
};
static_assert(ServiceInfoFields::kRecords + ServiceInfoFields::kMaxRecords * PidInfoFields::kSize ==
              ServiceInfoFields::kSize);

struct StreamInfoFields {
    static constexpr size_t kFlags = 0, kTreeItem = 4, kDecoded = 8, kTsId = 10, kOnId = 12;
    static constexpr size_t kSelected = 16, kRate = 20;  // whole input passed; bit/s
    static constexpr size_t kEmmCount = 28, kEmm = 32;   // int32; pairs CA_system_ID, EMM PID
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
    static constexpr size_t kFlags = 0, kRate = 4, kCount = 8, kRecords = 12;
    static constexpr int kMaxRecords = 512;
    static constexpr int kTooManyPids = 513;  // the card reported more than fit
};
static_assert(PidRateFields::kRecords + PidRateFields::kMaxRecords * PidInfoFields::kSize == 30732);

// Content flags of both replies.
inline constexpr uint8_t kStreamInfoValid = 0x01, kStreamInfoNotYet = 0x02;
// Pseudo stream types of the records.
inline constexpr uint16_t kStreamPmt = 256, kStreamPcr = 257, kStreamEcm = 258, kStreamEmm = 259,
                          kStreamNotRunning = 243;

// Typed access to the records in place. The views are windows onto the buffers' bytes: they
// are cheap to copy and never own anything.
class RecordView {
public:
    explicit RecordView(uint8_t* p) : p_(p) {}
    uint8_t* Data() const { return p_; }

protected:
    int32_t I32(size_t off) const { return GetI32(p_ + off); }
    void SetI32(size_t off, int32_t v) const { PutI32(p_ + off, v); }
    bool Flag(size_t off) const { return GetI32(p_ + off) != 0; }
    void SetFlag(size_t off, bool v) const { PutI32(p_ + off, v ? 1 : 0); }
    uint16_t U16(size_t off) const { return GetU16(p_ + off); }
    void SetU16(size_t off, uint16_t v) const { PutU16(p_ + off, v); }

    uint8_t* p_;
};

// One component of a service, or one entry of a PID list.
class PidInfo : public RecordView {
public:
    using F = PidInfoFields;
    using RecordView::RecordView;
    int32_t TreeItem() const { return I32(F::kTreeItem); }
    void SetTreeItem(int32_t v) const { SetI32(F::kTreeItem, v); }
    bool Selected() const { return Flag(F::kSelected); }
    void SetSelected(bool v) const { SetFlag(F::kSelected, v); }
    bool IsNew() const { return Flag(F::kNew); }
    void SetNew(bool v) const { SetFlag(F::kNew, v); }
    bool Referenced() const { return Flag(F::kReferenced); }
    void SetReferenced(bool v) const { SetFlag(F::kReferenced, v); }
    bool EcmBlocked() const { return Flag(F::kEcmBlocked); }
    void SetEcmBlocked(bool v) const { SetFlag(F::kEcmBlocked, v); }
    uint16_t StreamType() const { return U16(F::kStreamType); }
    void SetStreamType(uint16_t v) const { SetU16(F::kStreamType, v); }
    uint8_t Occurrence() const { return p_[F::kOccurrence]; }
    void SetOccurrence(uint8_t v) const { p_[F::kOccurrence] = v; }
    uint16_t Pid() const { return U16(F::kPid); }
    void SetPid(uint16_t v) const { SetU16(F::kPid, v); }
    bool Remapped() const { return Flag(F::kRemapped); }
    uint16_t NewPid() const { return U16(F::kNewPid); }
    void SetRemap(bool on, uint16_t newPid) const {
        SetFlag(F::kRemapped, on);
        SetU16(F::kNewPid, newPid);
    }
    uint16_t CaSystemId() const { return U16(F::kCaSystemId); }
    void SetCaSystemId(uint16_t v) const { SetU16(F::kCaSystemId, v); }
    uint32_t Rate() const { return GetU32(p_ + F::kRate); }
    void SetRate(uint32_t v) const { PutU32(p_ + F::kRate, v); }
    const uint8_t* Extra() const { return p_ + F::kExtra; }
    // The ISO 639 language code of the extra bytes ("" when the first is 0).
    std::string Language() const {
        std::string text;
        for (size_t k = 0; k < 3 && p_[F::kExtra + k] != 0; ++k)
            text += static_cast<char>(p_[F::kExtra + k]);
        return text;
    }
    int32_t CamTreeItem() const { return I32(F::kCamTreeItem); }
    void SetCamTreeItem(int32_t v) const { SetI32(F::kCamTreeItem, v); }
    bool Scrambled() const { return Flag(F::kScrambled); }
    bool CamSelected() const { return Flag(F::kCamSelected); }
    void SetCamSelected(bool v) const { SetFlag(F::kCamSelected, v); }
    bool CamScrambled() const { return Flag(F::kCamScrambled); }
    void SetCamScrambled(bool v) const { SetFlag(F::kCamScrambled, v); }
    // Passed to the output: selected and not held back by the CA selection.
    bool Passed() const { return Selected() && !EcmBlocked(); }
};

class ServiceInfo : public RecordView {
public:
    using F = ServiceInfoFields;
    using RecordView::RecordView;
    int32_t TreeItem() const { return I32(F::kTreeItem); }
    void SetTreeItem(int32_t v) const { SetI32(F::kTreeItem, v); }
    std::string Name() const { return GetText(p_ + F::kName, F::kNameWidth); }
    bool Selected() const { return Flag(F::kSelected); }
    void SetSelected(bool v) const { SetFlag(F::kSelected, v); }
    bool HasNewPids() const { return Flag(F::kHasNewPids); }
    void SetHasNewPids(bool v) const { SetFlag(F::kHasNewPids, v); }
    uint16_t ServiceId() const { return U16(F::kServiceId); }
    uint16_t ServiceType() const { return U16(F::kServiceType); }
    bool Remapped() const { return Flag(F::kRemapped); }
    uint16_t NewServiceId() const { return U16(F::kNewServiceId); }
    void SetRemap(bool on, uint16_t newId) const {
        SetFlag(F::kRemapped, on);
        SetU16(F::kNewServiceId, newId);
    }
    int32_t CamTreeItem() const { return I32(F::kCamTreeItem); }
    void SetCamTreeItem(int32_t v) const { SetI32(F::kCamTreeItem, v); }
    bool Scrambled() const { return Flag(F::kScrambled); }
    bool CamSelected() const { return Flag(F::kCamSelected); }
    void SetCamSelected(bool v) const { SetFlag(F::kCamSelected, v); }
    uint32_t Rate() const { return GetU32(p_ + F::kRate); }
    void SetRate(uint32_t v) const { PutU32(p_ + F::kRate, v); }
    // The records present (the stored count, bounded by the room).
    int RecordCount() const {
        const int n = I32(F::kRecordCount);
        return n < 0 ? 0 : n > F::kMaxRecords ? F::kMaxRecords : n;
    }
    PidInfo Record(int k) const {
        return PidInfo(p_ + F::kRecords + PidInfoFields::kSize * static_cast<size_t>(k));
    }
};

// One input block of StreamInfoBuffer.
class StreamInfoBlock : public RecordView {
public:
    using F = StreamInfoFields;
    using RecordView::RecordView;
    uint8_t Flags() const { return p_[F::kFlags]; }
    int32_t TreeItem() const { return I32(F::kTreeItem); }
    void SetTreeItem(int32_t v) const { SetI32(F::kTreeItem, v); }
    bool Decoded() const { return p_[F::kDecoded] != 0; }
    uint16_t TsId() const { return U16(F::kTsId); }
    uint16_t OnId() const { return U16(F::kOnId); }
    bool Selected() const { return Flag(F::kSelected); }
    void SetSelected(bool v) const { SetFlag(F::kSelected, v); }
    uint32_t Rate() const { return GetU32(p_ + F::kRate); }
    void SetRate(uint32_t v) const { PutU32(p_ + F::kRate, v); }
    int EmmCount() const {
        const int n = I32(F::kEmmCount);
        return n < 0 ? 0 : n > F::kMaxEmm ? F::kMaxEmm : n;
    }
    uint16_t EmmCaSystemId(int k) const { return U16(F::kEmm + 4 * static_cast<size_t>(k)); }
    uint16_t EmmPid(int k) const { return U16(F::kEmm + 4 * static_cast<size_t>(k) + 2); }
    // The count as stored: 129 stands for more than the 128 kept.
    int StoredServiceCount() const { return I32(F::kServiceCount); }
    int ServiceCount() const {
        const int n = I32(F::kServiceCount);
        return n < 0 ? 0 : n > F::kMaxServices ? F::kMaxServices : n;
    }
    ServiceInfo Service(int k) const {
        return ServiceInfo(p_ + F::kServices + ServiceInfoFields::kSize * static_cast<size_t>(k));
    }
};

// One input block of PidRateList.
class PidRateBlock : public RecordView {
public:
    using F = PidRateFields;
    using RecordView::RecordView;
    uint8_t Flags() const { return p_[F::kFlags]; }
    uint32_t Rate() const { return GetU32(p_ + F::kRate); }
    void SetRate(uint32_t v) const { PutU32(p_ + F::kRate, v); }
    // The count as stored: 513 stands for more than the list could take.
    int StoredCount() const { return I32(F::kCount); }
    void SetStoredCount(int v) const { SetI32(F::kCount, v); }
    int Count() const {
        const int n = I32(F::kCount);
        return n < 0 ? 0 : n > F::kMaxRecords ? F::kMaxRecords : n;
    }
    PidInfo Entry(int k) const {
        return PidInfo(p_ + F::kRecords + PidInfoFields::kSize * static_cast<size_t>(k));
    }
};

}  // namespace koprana

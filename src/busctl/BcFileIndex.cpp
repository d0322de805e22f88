/*
 * Keeps the index as one raw record, with names and counts read and written at fixed byte offsets.
 * The two Add methods write the name into the slot after the last counted one and then raise the
 * count. Load replaces the whole record or leaves it empty.
 */
#include "busctl/BcFileIndex.h"

#include <algorithm>
#include <cstring>

namespace koprana {

namespace {

// A name fills its field up to the last byte when it must; the reader stops at the end.
void PutName(uint8_t* field, size_t width, const std::string& name) {
    const size_t n = std::min(name.size(), width);
    std::memset(field, 0, width);
    std::memcpy(field, name.data(), n);
}

int Bounded(int32_t count, int room) {
    // Loaded bytes can hold any int32: for satellites -1 becomes 0 and 200 becomes 30, so the slot
    // an Add method derives from the count stays inside the record.
    return std::clamp<int32_t>(count, 0, room);
}

}  // namespace

void BcFileIndex::Clear() {
    std::memset(bytes, 0, sizeof bytes);
}

std::string BcFileIndex::ProjectName() const {
    return Text(kProjectName, kProjectNameWidth);
}

void BcFileIndex::SetProjectName(const std::string& name) {
    PutName(bytes + kProjectName, kMaxNameLength, name);
}

int BcFileIndex::SatelliteCount() const {
    return Bounded(I32(kSatelliteCount), kMaxSatellites);
}

int BcFileIndex::FileCount() const {
    return Bounded(I32(kFileCount), kMaxFiles);
}

std::string BcFileIndex::Satellite(int index) const {
    // The index is not checked here; the caller keeps it from 0 to below SatelliteCount().
    return Text(kSatellites + kSatelliteWidth * static_cast<size_t>(index), kSatelliteWidth);
}

std::string BcFileIndex::File(int index) const {
    return Text(kFiles + kFileWidth * static_cast<size_t>(index), kFileWidth);
}

bool BcFileIndex::AddSatellite(const std::string& name) {
    const int n = SatelliteCount();
    if (n >= kMaxSatellites) return false;
    PutName(bytes + kSatellites + kSatelliteWidth * static_cast<size_t>(n), kSatelliteWidth, name);
    SetI32(kSatelliteCount, n + 1);
    return true;
}

bool BcFileIndex::AddFile(const std::string& name) {
    const int n = FileCount();
    if (n >= kMaxFiles) return false;
    // With two files stored the name goes to 540 + 2 * 51 = 642. It is cut at 50 bytes, and the
    // last byte of the field is not written.
    PutName(bytes + kFiles + kFileWidth * static_cast<size_t>(n), kMaxNameLength, name);
    SetI32(kFileCount, n + 1);
    return true;
}

bool BcFileIndex::Load(std::span<const uint8_t> data) {
    // Cleared before the size check, so a refused load also drops the earlier index. Longer data
    // is accepted, and its first 1052 bytes are taken.
    Clear();
    if (data.size() < sizeof bytes) return false;
    std::memcpy(bytes, data.data(), sizeof bytes);
    if (ProjectName().empty()) {
        Clear();
        return false;
    }
    return true;
}

BcFileIndex& TheBcFileIndex() {
    static BcFileIndex index{};
    return index;
}

}  // namespace koprana

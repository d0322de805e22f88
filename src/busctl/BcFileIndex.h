#pragma once

// The file index the bus controller keeps beside a stored project ("tq7_fileinfo.dat"):
// which project file, which satellite databases and which further files belong together.
// One record for the whole run; every export and import overwrites it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "project/ByteFields.h"

namespace koprana {

struct BcFileIndex : RawBytes<1052> {
    static constexpr size_t kProjectName = 0, kProjectNameWidth = 51;
    static constexpr size_t kSatelliteCount = 52;  // int32
    static constexpr size_t kSatellites = 56, kSatelliteWidth = 16;
    static constexpr int kMaxSatellites = 30;
    static constexpr size_t kFileCount = 536;  // int32
    static constexpr size_t kFiles = 540, kFileWidth = 51;
    static constexpr int kMaxFiles = 10;
    static constexpr size_t kMaxNameLength = 50;
    static constexpr const char* kFileName = "tq7_fileinfo.dat";

    void Clear();

    // The names are Windows-1252 bytes, as every text of the records and as the bus
    // controller knows its files.
    std::string ProjectName() const;
    void SetProjectName(const std::string& name);

    // The counts as the record holds them, cut to the room the record has.
    int SatelliteCount() const;
    int FileCount() const;
    // Every field is read up to its NUL or its end, whichever comes first.
    std::string Satellite(int index) const;
    std::string File(int index) const;

    // Appends a name; a full list keeps what it has and returns false.
    bool AddSatellite(const std::string& name);
    bool AddFile(const std::string& name);

    // Takes an index read from elsewhere: false (and a cleared record) when the bytes are
    // shorter than the record or name no project.
    bool Load(std::span<const uint8_t> data);
};
static_assert(sizeof(BcFileIndex) == 1052);
static_assert(BcFileIndex::kSatellites + 30 * 16 == BcFileIndex::kFileCount &&
              BcFileIndex::kFiles + 10 * 51 + 2 == sizeof(BcFileIndex));

BcFileIndex& TheBcFileIndex();

}  // namespace koprana

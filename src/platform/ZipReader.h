#pragma once

// Reading ZIP archives through minizip (zlib's inflate): the entries' header fields, their
// local extra fields and their data. Names and extra fields are taken whole; the data of an
// entry is checked against its declared size and CRC-32.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace koprana {

class ZipReader {
public:
    struct Entry {
        std::string name;
        uint16_t versionMadeBy = 0;
        uint32_t externalAttributes = 0;
        uint16_t dosDate = 0, dosTime = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0, uncompressedSize = 0;
        std::vector<uint8_t> localExtra;
    };

    enum Result {
        kOk = 0,
        kNoEntry = 1,       // no entry at that index
        kNoLocalExtra = 2,  // the local header cannot be located
        kExtraUnreadable = 3,
        kDataError = 4,   // compressed data unreadable, short, long or with a wrong CRC
        kSinkFailed = 5,  // the receiver of the data refused it
    };

    // Nothing when the file cannot be opened as an archive.
    static std::unique_ptr<ZipReader> Open(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    int Count() const { return count_; }

    // The header fields, the whole name and the local extra field of entry `index`.
    int ReadEntry(int index, Entry& entry);

    // Inflates entry `index` into `sink` in pieces of at most `pieceSize` bytes, stopping at
    // the declared size; kOk only when exactly that many bytes with the right CRC came out.
    template <typename Sink>
    int ReadData(int index, size_t pieceSize, Sink&& sink) {
        return ReadDataTo(
            index, pieceSize,
            [](void* ctx, const uint8_t* p, size_t n) { return (*static_cast<Sink*>(ctx))(p, n); },
            &sink);
    }

private:
    using RawSink = bool (*)(void* ctx, const uint8_t* p, size_t n);
    explicit ZipReader(void* file, int count) : file_(file), count_(count) {}
    bool Seek(int index);
    int ReadDataTo(int index, size_t pieceSize, RawSink sink, void* ctx);

    void* file_;
    int count_;
    int current_ = -1;  // the entry minizip stands on
};

}  // namespace koprana

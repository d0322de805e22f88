/*
 * Walks an archive with one minizip handle, which stands on a single entry at a time. ReadEntry
 * and ReadDataTo both go through Seek, which moves the handle and keeps current_ in step with it.
 * Each opens the entry for its own purpose, raw for the extra field or inflating for the data, and
 * closes it again before returning. Reading entries in rising order is cheapest, as a step back
 * walks from the start.
 */
#include "platform/ZipReader.h"

#include <unzip.h>

#include "platform/Crc32.h"

namespace koprana {

namespace {

unzFile File(void* f) {
    return static_cast<unzFile>(f);
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path) {
    unzFile f = unzOpen64(path.c_str());
    if (f == nullptr) return nullptr;
    unz_global_info64 info{};
    // The count is kept as an int, so an archive with more entries than that holds is refused.
    if (unzGetGlobalInfo64(f, &info) != UNZ_OK || info.number_entry > 0x7FFFFFFF) {
        unzClose(f);
        return nullptr;
    }
    return std::unique_ptr<ZipReader>(new ZipReader(f, static_cast<int>(info.number_entry)));
}

ZipReader::~ZipReader() {
    // The handle is owned from Open onwards, and this is its only release after a successful Open.
    unzClose(File(file_));
}

// From entry 5, a seek to 7 takes two steps, while a seek to 3 restarts at 0 and takes three.
bool ZipReader::Seek(int index) {
    if (index < 0 || index >= count_) return false;
    // minizip walks forward only: going back starts again at the first entry.
    if (current_ < 0 || index < current_) {
        if (unzGoToFirstFile(File(file_)) != UNZ_OK) return false;
        current_ = 0;
    }
    while (current_ < index) {
        if (unzGoToNextFile(File(file_)) != UNZ_OK) {
            // The position is unknown after a failed step; -1 makes the next Seek start from the
            // first entry.
            current_ = -1;
            return false;
        }
        ++current_;
    }
    return true;
}

int ZipReader::ReadEntry(int index, Entry& entry) {
    if (!Seek(index)) return kNoEntry;
    unzFile f = File(file_);
    unz_file_info64 info{};
    // The first call only learns the name's length; the second fills a string of that size.
    if (unzGetCurrentFileInfo64(f, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return kNoEntry;
    std::string name(info.size_filename, '\0');
    if (!name.empty() && unzGetCurrentFileInfo64(f, &info, name.data(), name.size() + 0, nullptr, 0,
                                                 nullptr, 0) != UNZ_OK)
        return kNoEntry;
    entry.name = std::move(name);
    entry.versionMadeBy = static_cast<uint16_t>(info.version);
    entry.externalAttributes = static_cast<uint32_t>(info.external_fa);
    // The date is in the high half and the time in the low: 0x12345678 gives 0x1234 and 0x5678.
    entry.dosDate = static_cast<uint16_t>(info.dosDate >> 16);
    entry.dosTime = static_cast<uint16_t>(info.dosDate & 0xFFFF);
    entry.crc = static_cast<uint32_t>(info.crc);
    entry.compressedSize = info.compressed_size;
    entry.uncompressedSize = info.uncompressed_size;

    // The local header's extra field: open the entry raw, without inflating anything.
    entry.localExtra.clear();
    int method = 0, level = 0;
    // From here on a failure leaves the header fields filled and only localExtra empty, so the
    // caller can still use them.
    if (unzOpenCurrentFile2(f, &method, &level, 1) != UNZ_OK) return kNoLocalExtra;
    // With no buffer the call returns the field's size; 0 means there is none, which is still kOk.
    const int size = unzGetLocalExtrafield(f, nullptr, 0);
    int result = kOk;
    if (size < 0) {
        result = kExtraUnreadable;
    } else if (size > 0) {
        entry.localExtra.resize(static_cast<size_t>(size));
        if (unzGetLocalExtrafield(f, entry.localExtra.data(), static_cast<unsigned>(size)) != size)
            result = kExtraUnreadable;
    }
    unzCloseCurrentFile(f);
    if (result != kOk) entry.localExtra.clear();
    return result;
}

// The sink receives pieces before the CRC is known, so on kDataError it may already hold bytes
// that must be discarded.
int ZipReader::ReadDataTo(int index, size_t pieceSize, RawSink sink, void* ctx) {
    Entry entry;
    if (!Seek(index)) return kNoEntry;
    unzFile f = File(file_);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(f, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return kNoEntry;
    if (unzOpenCurrentFile(f) != UNZ_OK) return kDataError;
    std::vector<uint8_t> buffer(pieceSize);
    uint64_t total = 0;
    uint32_t crc = 0;
    int result = kOk;
    for (;;) {
        // Never more than the declared size: bytes beyond it are not the entry's.
        const uint64_t left = info.uncompressed_size - total;
        // With 10 bytes declared and pieces of 4, the requests are 4, 4 and 2, and the next is 0,
        // which ends the loop.
        const unsigned want = static_cast<unsigned>(left < pieceSize ? left : pieceSize);
        if (want == 0) break;
        const int n = unzReadCurrentFile(f, buffer.data(), want);
        if (n < 0) {
            result = kDataError;
            break;
        }
        // Data that ends early leaves total below the declared size, which the check after the
        // loop turns into kDataError.
        if (n == 0) break;
        crc = Crc32Continue(crc, buffer.data(), static_cast<size_t>(n));
        total += static_cast<uint64_t>(n);
        if (!sink(ctx, buffer.data(), static_cast<size_t>(n))) {
            result = kSinkFailed;
            break;
        }
    }
    const int closed = unzCloseCurrentFile(f);
    // An earlier failure keeps its own code, so a refusing sink is not reported as damaged data.
    if (result == kOk && (total != info.uncompressed_size || crc != info.crc || closed != UNZ_OK))
        result = kDataError;
    return result;
}

}  // namespace koprana

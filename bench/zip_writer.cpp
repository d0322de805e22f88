// Archiving a project as the archive command does: the full 20-unit project file, 30
// satellite database texts and a 1 MB run of zero bytes, each read from disk, deflated and
// written to one ZIP file. The reference reads the same files, packs each with zlib's raw
// deflate at level 8 (the parameters our encoder uses) and writes the output to a file, in
// the same iterations. Counters: "time_ratio" and "size_ratio" against zlib, and the same
// against libdeflate's level 8 as the far reference.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FullProject.h"
#include "platform/LocalTime.h"
#include "project/ProjectFile.h"
#include "project/ZipWriter.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

// The text depends only on n, so every run packs the same input. For n = 3 and i = 2 the line is
// "Sat 3 Program 2#10777#v#33000#1006#2#0#FTA": 10700 + (74 + 3), 22000 + 2 * 5500 and 1000 + 6.
std::string SatelliteText(int n) {
    std::string t = "SAT-Datei TIRVO\r\n[Digital]\r\n";
    for (int i = 0; i < 400; ++i) {
        t += "Sat " + std::to_string(n) + " Program " + std::to_string(i) + "#" +
             std::to_string(10700 + (i * 37 + n) % 2000) + "#" + (i % 2 ? "h" : "v") + "#" +
             std::to_string(22000 + (i % 5) * 5500) + "#" + std::to_string(1000 + i * 3) + "#" +
             std::to_string(i % 17) + "#0#" + (i % 3 ? "FTA" : "CA") + "\r\n";
    }
    return t;
}

// A file that can't be opened gives an empty vector, not an error.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Packs each file on its own and writes the streams back to back without ZIP headers, so the
// returned total compares directly with PackedBytes.
size_t WithZlib(const std::vector<std::string>& files, const std::string& out) {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    size_t total = 0;
    for (const std::string& f : files) {
        const Bytes in = ReadAll(f);
        z_stream z{};
        // The negative window size asks for raw deflate with a 32 KB window and no zlib header or
        // checksum, the form ZIP entries hold.
        deflateInit2(&z, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound needs the initialised stream; with that much room the single Z_FINISH call
        // below can take the whole input.
        Bytes packed(deflateBound(&z, in.size()));
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        o.write(reinterpret_cast<const char*>(packed.data()),
                static_cast<std::streamsize>(z.total_out));
        total += z.total_out;
        deflateEnd(&z);
    }
    return total;
}

// The caller owns the compressor and reuses it, which keeps its allocation out of the timed part.
// The output is sized by the bound because libdeflate returns 0 when the result does not fit.
size_t WithLibdeflate(libdeflate_compressor* c, const std::vector<std::string>& files,
                      const std::string& out) {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    size_t total = 0;
    for (const std::string& f : files) {
        const Bytes in = ReadAll(f);
        Bytes packed(libdeflate_deflate_compress_bound(c, in.size()));
        const size_t n =
            libdeflate_deflate_compress(c, in.data(), in.size(), packed.data(), packed.size());
        o.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(n));
        total += n;
    }
    return total;
}

// The deflated bytes of an archive: every entry's compressed size from the central headers.
size_t PackedBytes(const std::string& zip) {
    const Bytes b = ReadAll(zip);
    // Reads an n-byte little-endian number from its highest byte down: bytes 34 12 give 0x12, then
    // 0x1234.
    auto le = [&](size_t at, int n) {
        size_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
        return v;
    };
    // The end record is the last 22 bytes only if the archive has no comment, which this relies
    // on. Its field at 16 is the offset of the central directory, the one at 10 the number of
    // entries.
    const size_t end = b.size() - 22;
    size_t p = le(end + 16, 4), total = 0;
    for (size_t i = 0; i < le(end + 10, 2); ++i) {
        total += le(p + 20, 4);
        // A central header has 46 fixed bytes, then name, extra field and comment, whose lengths
        // stand at 28, 30 and 32. With a 20-byte name and nothing else, the next header is 66
        // bytes on.
        p += 46 + le(p + 28, 2) + le(p + 30, 2) + le(p + 32, 2);
    }
    return total;
}

void BM_ArchiveProject(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SetLocalTimeOverride(LocalTime{});
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("koprana-zipbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    FillProject();
    ProjectPath = (dir / "full.m24").string();
    if (WriteProjectFile() != 1) {
        state.SkipWithError("the full project could not be saved");
        return;
    }
    files.push_back(ProjectPath);
    for (int n = 0; n < 30; ++n) {
        const std::string path = (dir / ("Sat " + std::to_string(n) + ".sat")).string();
        std::ofstream(path, std::ios::binary) << SatelliteText(n);
        files.push_back(path);
    }
    files.push_back((dir / "zeros.bin").string());
    std::ofstream(files.back(), std::ios::binary) << std::string(1 << 20, '\0');
    size_t inputBytes = 0;
    for (const std::string& f : files) inputBytes += std::filesystem::file_size(f);

    libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
    const std::string zip = (dir / "archive.zip").string();
    double ours = 0, zlib = 0, libdeflate = 0;
    size_t oursSize = 0, zlibSize = 0, libdeflateSize = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto handle = CreateZip(zip);
        for (const std::string& f : files) ZipAdd(handle.get(), f, f);
        // Closing is part of the timed work; its result is looked at only after all three times
        // are taken.
        const int closed = CloseZip(handle);
        const auto t1 = Clock::now();
        zlibSize = WithZlib(files, (dir / "zlib.out").string());
        const auto t2 = Clock::now();
        libdeflateSize = WithLibdeflate(ld, files, (dir / "libdeflate.out").string());
        const auto t3 = Clock::now();
        if (closed != 0) {
            state.SkipWithError("the archive could not be written");
            break;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        ours += seconds;
        zlib += std::chrono::duration<double>(t2 - t1).count();
        libdeflate += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(seconds);
    }
    // Each iteration writes the archive anew from the same files, so the last one is enough, and
    // reading it here stays out of the times.
    oursSize = PackedBytes(zip);
    libdeflate_free_compressor(ld);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
    state.counters["input_MB"] = static_cast<double>(inputBytes) / 1e6;
    state.counters["packed_bytes"] = static_cast<double>(oursSize);
    // Ratios of summed times: 3 s against 2 s gives 1.5, so above 1 is slower than zlib, and in
    // size_ratio larger.
    state.counters["time_ratio"] = zlib > 0 ? ours / zlib : 0;
    state.counters["size_ratio"] = zlibSize > 0 ? double(oursSize) / double(zlibSize) : 0;
    state.counters["libdeflate_time_ratio"] = libdeflate > 0 ? ours / libdeflate : 0;
    state.counters["libdeflate_size_ratio"] =
        libdeflateSize > 0 ? double(oursSize) / double(libdeflateSize) : 0;
    std::filesystem::remove_all(dir);
    SetLocalTimeOverride(std::nullopt);
}
BENCHMARK(BM_ArchiveProject)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();

/*
 * Gives fuzz targets a process-wide environment that needs no user and no real waiting, plus files
 * to feed to readers that take a path. The first call of Setup builds it and later calls reuse it;
 * the scratch helpers call Setup themselves, so they work in any order. The folder carries the
 * process id, which keeps parallel runs apart, and is removed at normal exit.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/LocalTime.h"
#include "project/Globals.h"
#include "toolkit/SilentHost.h"
#include "toolkit/WinTypes.h"

namespace koprana::fuzz {

int AnswerToGoOn(unsigned type) {
    // The low four bits hold the button set; icon and default-button bits are dropped, so 0x24
    // counts as MB_YESNO (4). Retry prompts get Cancel, since a constant Retry could loop forever.
    switch (type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

const std::string& Setup() {
    static const std::string folder = [] {
        static SilentHost host(AnswerToGoOn);
        static VirtualClock clock;
        SetHost(&host);
        SetClock(&clock);
        // Saves stamp the time; a fixed one keeps two saves of one project comparable.
        SetLocalTimeOverride(LocalTime{24, 12, 2026, 18, 30, 5});
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path dir = base / ("koprana-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // Static because the exit handler is a plain function and can't capture; built before the
        // handler is registered, it is still alive when that runs.
        static std::string made = dir.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return made;
    }();
    // Set on every call, so a target that changed ProgramDir starts from the scratch folder again.
    ProgramDir = folder;
    return folder;
}

std::string WriteScratch(const std::string& name, std::span<const uint8_t> data) {
    const std::filesystem::path path = std::filesystem::path(Setup()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return path.string();
}

std::string ReadScratch(const std::string& name) {
    std::ifstream in(std::filesystem::path(Setup()) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz rule broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace koprana::fuzz

#pragma once
// What every fuzz target shares: the answer a silent host gives, a scratch folder for readers that
// take a path, and the clock that makes every wait instant.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/Clock.h"

namespace koprana::fuzz {

// Yes to "load anyway?" and the like, so a reader goes on as far as it can.
int AnswerToGoOn(unsigned type);

// Installs a silent host and a virtual clock once, and makes a scratch folder (in memory
// where the system has one) that becomes ProgramDir. Returns the folder.
const std::string& Setup();

// Writes `data` to `name` in the scratch folder (sub-folders made as needed); the path.
std::string WriteScratch(const std::string& name, std::span<const uint8_t> data);
std::string ReadScratch(const std::string& name);

// Ends the process with the message: a rule a target checks was broken.
[[noreturn]] void Broken(const std::string& what);

}  // namespace koprana::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#pragma once

// Letter case as the program's character set (Windows-1252) knows it, which is what the
// lists' searches, the file names and the satellite names ignore: A-Z, the accented capitals
// À-Þ (not ×), Š, Œ, Ž and Ÿ stand for their small letters. Other characters keep their case.

#include <string_view>

namespace koprana {

// One Windows-1252 byte as its small letter.
unsigned char SmallLetterCp1252(unsigned char c);

// Compares two UTF-8 texts character by character with the letters above folded: <0, 0, >0.
// A byte that is no part of a well-formed sequence counts as a character of its own.
int CompareIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace koprana

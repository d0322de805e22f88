#pragma once

// The records keep texts as single Windows-1252 bytes; controls hold UTF-8. Bytes that
// Windows-1252 leaves undefined pass through as U+0081, U+008D, U+008F, U+0090, U+009D.

#include <string>
#include <string_view>

namespace koprana {

struct DataExchange;

std::string Cp1252ToUtf8(std::string_view bytes);
// Appends what Cp1252ToUtf8(bytes) gives to `out`, without a string of its own.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);
// Whether Cp1252ToUtf8(bytes) == text, without a copy for ASCII bytes.
bool Cp1252EqualsUtf8(std::string_view bytes, std::string_view text);
// The way back; a character Windows-1252 lacks (or a broken sequence) becomes '?'.
std::string Utf8ToCp1252(std::string_view text);
// The first character of the UTF-8 `text` that Windows-1252 cannot hold (it would become
// '?'), or an empty string when there is none.
std::string CharacterOutsideCp1252(std::string_view text);
// Whether `text` is well-formed UTF-8 (ASCII is). A name that is not came from a system that
// keeps Windows-1252.
bool IsUtf8(std::string_view text);
// A name from outside (an archive entry, a server's listing) as the screen and the disk
// spell it: kept when it is UTF-8, else read as Windows-1252.
std::string NameAsUtf8(std::string_view name);

// Exchanges a record's Windows-1252 text with a control (which holds UTF-8), converting on
// the way in and out, so an untouched field comes back byte for byte.
void DDX_TextCp1252(DataExchange& dx, int id, std::string& bytes);

}  // namespace koprana

#pragma once

// Text conversions and checks of the XML card protocol: the Windows-1252 texts of the
// project records against the UTF-8 of the documents, escaping and unescaping, numbers in the
// C locale whatever the desktop's locale, and the CRC-32 that protects every block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Crc32.h"
#include "project/BcdText.h"  // FormatFixed

namespace koprana {

// Windows-1252 text to UTF-8.
std::string ToUtf8(std::string_view ansi);
// UTF-8 text to Windows-1252; characters the code page lacks and broken sequences become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// Utf8ToAnsi into a field of `length` bytes: at most length - 1 bytes and a terminating zero.
void Utf8ToAnsi(char* destination, std::string_view utf8, size_t length);

// A record text made ready for a document: the five markup characters become "&#x%0.4x;"
// references and the text is converted to UTF-8. Texts of 1024 characters or more give an
// empty value.
std::string XmlEscape(std::string_view ansi);

// The named entities of a text replaced ("&apos;" by the acute accent 0xB4, as the cards
// use it) and the text converted to Windows-1252. Texts of 256 characters or more give an
// empty result.
std::string XmlUnescape(std::string_view utf8);

// Appends a decimal number as printf's "%0*ld" writes it: at least `width` characters,
// zeros between the sign and the digits.
void AppendDecimal(std::string& out, long value, int width = 0);
// Appends lower-case hexadecimal digits as printf's "%0*lx" writes them.
void AppendHex(std::string& out, unsigned long value, int width = 0);

// Numbers read the way the card documents are read: leading blanks skipped, the longest
// valid start taken, 0 when there is none.
int ParseXmlInt(const char* text);
unsigned ParseXmlHex(const char* text);
double ParseXmlDouble(const char* text);
float ParseXmlFloat(const char* text);
// A received number truncated toward zero into an int: held at the int's limits, 0 for a
// value that is not a number.
int TruncateToInt(double value);

}  // namespace koprana

// Code page 437, the character set of the screen cells, and its mapping to Unicode: cells are
// shown through it, and typed characters come back through the reverse lookup.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

// The character `c` shows as. 0x00 shows as a blank; 0x01-0x1F and 0x7F show their classic
// glyphs (0x07 is •), never as control characters.
char32_t cp437ToUnicode(uchar c);
// `text` (code page 437 bytes) as UTF-8.
std::string cp437ToUtf8(std::string_view text);
// The code page 437 byte that shows as `c`, or -1 when there is none.
int unicodeToCp437(char32_t c);
enum class Utf8Convert { ok, malformed, unmapped };
// UTF-8 text as code page 437 bytes: malformed for text that is not valid UTF-8, unmapped (with
// the character in `bad`) for a character that code page 437 has no byte for, NUL included.
Utf8Convert utf8ToCp437(std::string_view text, std::string& out, char32_t& bad);
// "U+20AC".
std::string codePointName(char32_t c);

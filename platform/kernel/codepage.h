// Code page 850: the byte set of the editor, the file names and the fonts.
// Conversion to and from Unicode and UTF-8, and upper-casing of single bytes.
// Dependency-free, so the kernel, the fonts and the hosts can all share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

typedef uint8_t BYTE;

// The Unicode character of a byte. With graphicControls, 0x01-0x1F and 0x7F
// give the classic screen symbols (a smiling face for 0x01, a house for 0x7F)
// as text windows show them; without, they are the control characters.
char32_t CpToUnicode(BYTE b, bool graphicControls = false);

// The byte for a Unicode character; false when code page 850 has none. With
// graphicControls the screen symbols are accepted too and give 0x01-0x1F and
// 0x7F (where a symbol is also a real character of the page, as the pilcrow
// and the section sign are, the real byte wins).
bool CpFromUnicode(char32_t cp, BYTE* out, bool graphicControls = false);

// UTF-8 to code page 850 bytes, appended to *out. False, with *out left as it
// was, when the text is not valid UTF-8 or holds a character the page lacks.
bool Utf8ToCp850(std::string_view utf8, std::string* out, bool graphicControls = false);

// Code page 850 bytes to UTF-8, appended to *out. Always succeeds.
void Cp850ToUtf8(std::string_view cp850, std::string* out, bool graphicControls = false);

// Decodes the UTF-8 sequence at *pos into *cp and advances *pos past it.
// False on a malformed, overlong or surrogate sequence (then *pos is unchanged).
bool Utf8NextCodePoint(std::string_view utf8, size_t* pos, char32_t* cp);

// Appends the UTF-8 form of one character.
void AppendUtf8(char32_t cp, std::string* out);

// Upper case of a code page 850 byte: a-z and the accented small letters
// whose capital is on the page (e with acute becomes E with acute); every
// other byte is returned unchanged.
BYTE CpUpper(BYTE b);

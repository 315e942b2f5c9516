// What the narrow and wide input engines do differently with single characters.
#ifndef BOUNDED_INPUT_SCAN_TRAITS_H
#define BOUNDED_INPUT_SCAN_TRAITS_H

#include <cstddef>
#include <cstdint>
#include <cwctype>

namespace bounded::scan {

// The six characters that end a %s field in both engines, and narrow white space.
inline bool SecIsFieldEnd(int ch)
{
    return ch == ' ' || static_cast<unsigned>(ch) - '\t' <= static_cast<unsigned>('\r' - '\t');
}

template <typename Char> struct SecScanTraits;

template <> struct SecScanTraits<char> {
    static constexpr size_t kScanSetBytes = 32;
    static constexpr uint32_t kScanSetTop = 0xFF;
    static uint32_t Code(char c) { return static_cast<unsigned char>(c); }
    static bool IsSpace(int ch) { return SecIsFieldEnd(ch); }
    // Digit tests look at the low byte of a narrow character.
    static int AsByte(int ch) { return ch & 0xFF; }
};

template <> struct SecScanTraits<wchar_t> {
    static constexpr size_t kScanSetBytes = 8192;
    static constexpr uint32_t kScanSetTop = 0xFFFF;
    static uint32_t Code(wchar_t c) { return static_cast<uint32_t>(c); }
    static bool IsSpace(int ch) { return iswspace(static_cast<wint_t>(ch)) != 0; }
    // A wide character above 0xFF is never a digit: it maps to a value no digit test accepts.
    static int AsByte(int ch) { return static_cast<uint32_t>(ch) <= 0xFF ? ch : 0x100; }
};

} // namespace bounded::scan

#endif

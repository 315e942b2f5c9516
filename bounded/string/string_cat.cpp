// strcat_s, strncat_s and their wide twins: one append serves all four.
#include <cstdint>
#include <cstring>

#include "sec_string.h"

namespace bounded::string {
namespace {

// The append writes added + 1 characters at dest + used; it overlaps src when the span from dest
// to its end reaches src, or src with its zero reaches dest.
template <typename Char> bool SecAppendOverlaps(const Char *dest, size_t used, const Char *src, size_t added)
{
    auto d = reinterpret_cast<uintptr_t>(dest);
    auto s = reinterpret_cast<uintptr_t>(src);
    return (d < s && d + (used + added) * sizeof(Char) >= s) || (s < d && s + added * sizeof(Char) >= d);
}

// Limited: strncat_s, which takes at most count characters of src; otherwise strcat_s.
template <typename Char, bool Limited> int SecAppend(Char *dest, size_t destSize, const Char *src, size_t count)
{
    int result = SecCheckStringArgs(dest, destSize, src);
    if (result != kSecContinue) {
        return result;
    }
    if (Limited && count > kMaxLen<Char>) {
        return SecEmpty(dest, SEC_ERANGE_CLEARED);
    }
    size_t used = SecLength(dest, destSize);
    size_t room = destSize - used;
    size_t added = SecLength(src, Limited ? count : room);
    bool unterminated = used == destSize;
    if (SecAppendOverlaps(dest, used, src, added)) {
        return SecEmpty(dest, dest + used <= src && unterminated ? SEC_EINVAL_CLEARED : SEC_EOVERLAP_CLEARED);
    }
    if (dest == src || used + added >= destSize) {
        return SecEmpty(dest, unterminated ? SEC_EINVAL_CLEARED : SEC_ERANGE_CLEARED);
    }
    std::memcpy(dest + used, src, added * sizeof(Char));
    dest[used + added] = 0;
    return SEC_OK;
}

} // namespace
} // namespace bounded::string

using bounded::string::SecAppend;

extern "C" int strcat_s(char *dest, size_t destSize, const char *src)
{
    return SecAppend<char, false>(dest, destSize, src, 0);
}

extern "C" int strncat_s(char *dest, size_t destSize, const char *src, size_t count)
{
    return SecAppend<char, true>(dest, destSize, src, count);
}

extern "C" int wcscat_s(wchar_t *dest, size_t destSize, const wchar_t *src)
{
    return SecAppend<wchar_t, false>(dest, destSize, src, 0);
}

extern "C" int wcsncat_s(wchar_t *dest, size_t destSize, const wchar_t *src, size_t count)
{
    return SecAppend<wchar_t, true>(dest, destSize, src, count);
}

// strtok_s and wcstok_s: the position lives in the caller's *nextPos.
#include "sec_string.h"

namespace bounded::string {
namespace {

template <typename Char> bool SecIsDelimiter(Char c, const Char *delimiters)
{
    for (; *delimiters != 0; ++delimiters) {
        if (*delimiters == c) {
            return true;
        }
    }
    return false;
}

// Cuts the next token out of the caller's string in place, ending it with a zero. Runs of
// delimiters are skipped, so no token is empty: "a,,b" with "," gives "a", then "b", then null.
template <typename Char> Char *SecNextToken(Char *token, const Char *delimiters, Char **nextPos)
{
    if (delimiters == nullptr || nextPos == nullptr) {
        return nullptr;
    }
    Char *p = token != nullptr ? token : *nextPos;
    if (p == nullptr) {
        return nullptr;
    }
    while (*p != 0 && SecIsDelimiter(*p, delimiters)) {
        ++p;
    }
    if (*p == 0) {
        *nextPos = p;
        return nullptr;
    }
    Char *start = p;
    while (*p != 0 && !SecIsDelimiter(*p, delimiters)) {
        ++p;
    }
    // A delimiter is overwritten and stepped over, but at the end of the string p stays on the
    // zero, so the next call returns null instead of reading past it.
    if (*p != 0) {
        *p++ = 0;
    }
    *nextPos = p;
    return start;
}

} // namespace
} // namespace bounded::string

using bounded::string::SecNextToken;

extern "C" char *strtok_s(char *token, const char *delimiters, char **nextPos)
{
    return SecNextToken(token, delimiters, nextPos);
}

extern "C" wchar_t *wcstok_s(wchar_t *token, const wchar_t *delimiters, wchar_t **nextPos)
{
    return SecNextToken(token, delimiters, nextPos);
}

// A C++ caller of the public header, built at every optimisation level: the results are the same
// whether the memory functions' inline path is on (when optimising) or off.
#include <cstddef>
#include <cstring>

#include "bounded/bounded.h"

namespace {

template <typename Element, size_t Count> struct Bytes {
    static constexpr size_t value = sizeof(Element) * Count;
};

} // namespace

int main()
{
    char dest[8] = "";
    const char src[9] = "abcdefgh";
    // A template argument list in an argument is one argument.
    bool fits =
        memcpy_s(dest, Bytes<char, 8>::value, src, Bytes<char, 8>::value) == SEC_OK && std::memcmp(dest, src, 8) == 0;
    bool refused = memcpy_s(dest, Bytes<char, 4>::value, src, Bytes<char, 5>::value) == SEC_ERANGE_CLEARED &&
                   dest[0] == 0 && dest[4] == 'e';
    bool filled = memset_s(dest, Bytes<char, 8>::value, 'x', Bytes<char, 2>::value) == SEC_OK && dest[1] == 'x' &&
                  memmove_s(dest + 1, Bytes<char, 7>::value, dest, Bytes<char, 7>::value) == SEC_OK && dest[2] == 'x';
    return fits && refused && filled ? 0 : 1;
}

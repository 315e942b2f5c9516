/* Compiled by the tests only: through the header's inline path, a destSize larger than the
 * destination object is diagnosed; MISUSE picks the function that gets one (1 memcpy_s, 2
 * memmove_s, 3 memset_s), 0 keeps to the calls that are right or cannot be judged. */
#include "bounded/bounded.h"

struct Record {
    char name[8];
    int id;
};

int Fill(struct Record *record, const char *src, size_t count)
{
    char dest[8];
    int result = 0;
#if MISUSE == 1
    result |= memcpy_s(dest, 16, src, count);
#elif MISUSE == 2
    result |= memmove_s(dest, sizeof(struct Record), src, count);
#elif MISUSE == 3
    result |= memset_s(dest, 9, 0, count);
#endif
    result |= memcpy_s(dest, sizeof dest, src, count);
    result |= memmove_s(dest, sizeof dest, src, count);
    result |= memset_s(record, sizeof *record, 0, sizeof *record);
    result |= memset_s(record->name, sizeof record->name, 0, count);
    result |= memcpy_s(record, 64, src, count); /* the object's size is not known here */
    return result + dest[0];
}

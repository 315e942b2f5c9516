/*
 * A small C program that calls a handful of the library's functions through its public header and
 * compares codes and text with known answers. The checks share one failure counter, so a failed
 * one prints its name and the next still runs; the exit status is 1 if the counter is not zero.
 */
#include <stdio.h>
#include <string.h>

#include <bounded/bounded.h>

#define TEXT_OF(x) #x
/* The extra level expands the argument before # turns it into text; TEXT_OF alone would give the
   macro's own name. */
#define TEXT(x) TEXT_OF(x)
#define VERSION_TEXT TEXT(BOUNDED_VERSION_MAJOR) "." TEXT(BOUNDED_VERSION_MINOR) "." TEXT(BOUNDED_VERSION_PATCH)

static int failures;

static void expect(int ok, const char *what)
{
    if (!ok) {
        printf("failed: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    char dest[8];
    expect(strcpy_s(dest, sizeof dest, "camera") == SEC_OK && strcmp(dest, "camera") == 0, "strcpy_s copies");
    expect(strcpy_s(dest, sizeof dest, "too long") == SEC_ERANGE_CLEARED && dest[0] == 0, "strcpy_s refuses");
    /* Asks for nine bytes in a buffer of eight. */
    expect(memset_s(dest, sizeof dest, 'x', sizeof dest + 1) == SEC_ERANGE_CLEARED && dest[7] == 'x', "memset_s");
    expect(memcpy_s(dest, sizeof dest, "abc", 4) == SEC_OK && strcmp(dest, "abc") == 0, "memcpy_s copies");
    expect(snprintf_s(dest, sizeof dest, sizeof dest - 1, "%d-%s", 42, "ab") == 5 && strcmp(dest, "42-ab") == 0,
           "snprintf_s formats");
    int number = 0;
    expect(sscanf_s("17 cd", "%d %2s", &number, dest, 3u) == 2 && number == 17 && strcmp(dest, "cd") == 0,
           "sscanf_s scans");
    unsigned short versionNumber = 0;
    expect(strcmp(GetQuvexVersion(&versionNumber), VERSION_TEXT) == 0 && versionNumber == 0x510,
           "GetQuvexVersion agrees with the version macros");
    expect(strcmp(BOUNDED_PACKAGE_VERSION, VERSION_TEXT) == 0, "the package version agrees with the version macros");
#ifdef BOUNDED_SONAME
    expect(strcmp(BOUNDED_SONAME, "libbounded.so." TEXT(BOUNDED_VERSION_MAJOR)) == 0,
           "the soname agrees with the major version");
#endif
    return failures == 0 ? 0 : 1;
}

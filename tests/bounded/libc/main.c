/* The runtime's answers where they come from the platform's C library: float formatting,
 * strtod, multibyte conversion, iswspace and the stream functions. `platform_test GROUP` runs
 * one group of rows, `platform_test` all of them. */
#include <stdio.h>
#include <string.h>

#include "check.h"

static const struct {
    const char *name;
    void (*rows)(void);
} groups[] = {
    {"float_output", float_output_rows},
    {"float_input", float_input_rows},
    {"float_differential", float_differential_rows},
    {"wide_c", wide_c_rows},
    {"wide_utf8", wide_utf8_rows},
    {"streams", stream_rows},
    {"wide_space", wide_space_rows},
};

int main(int argc, char **argv)
{
    int bad = 0;
    int found = 0;
    for (size_t i = 0; i < sizeof groups / sizeof groups[0]; ++i) {
        if (argc < 2 || strcmp(argv[1], groups[i].name) == 0) {
            groups[i].rows();
            bad |= check_summary(groups[i].name);
            found = 1;
        }
    }
    if (!found) {
        fprintf(stderr, "platform_test: no group %s\n", argv[1]);
        return 2;
    }
    return bad;
}

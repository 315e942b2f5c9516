// The main function of the programs that write a file at build time: the
// text goes to the file named by their one argument.
#ifndef CAMTOOL_GENERATED_FILE_H
#define CAMTOOL_GENERATED_FILE_H

#include <cstdio>
#include <string>

namespace camtool {

inline int WriteGeneratedFile(int argc, char **argv, const char *program, const std::string &text)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", program);
        return 2;
    }
    FILE *out = std::fopen(argv[1], "w");
    const bool written = out != nullptr && std::fputs(text.c_str(), out) >= 0;
    return out != nullptr && std::fclose(out) == 0 && written ? 0 : 1;
}

} // namespace camtool

#endif

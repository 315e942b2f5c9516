// Whole-file reads and all-or-nothing writes, with one-line reasons.
#ifndef CAMTOOL_FILE_IO_H
#define CAMTOOL_FILE_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace camtool {

// Reads at most `keep` bytes of the file into *bytes and its whole size into
// *size; false with a reason in *error when it cannot be read, or when it is
// not a regular file and runs past `keep` bytes.
bool ReadFileBytes(const std::string &path, size_t keep, std::vector<uint8_t> *bytes, uint64_t *size,
                   std::string *error);

// Writes a temporary file beside `path` and renames it over `path`, so the
// file is written whole or not at all; a device or pipe in its place is refused.
bool WriteFileWhole(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error);

} // namespace camtool

#endif

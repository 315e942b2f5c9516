// Bounded reads and all-or-nothing writes, with one-line reasons.
#ifndef CAMTOOL_FILE_IO_H
#define CAMTOOL_FILE_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace camtool {

// The part of an input that can be used: its first `keep` bytes from `offset` on.
struct ReadLimit {
    uint64_t offset = 0;
    size_t keep = 0;
    bool more = false;   // more bytes after the part are expected, and left unread
    std::string tooLong; // what to do about an input that runs past the part, if anything
};

// Reads the bytes `limit` names from the file at `path` ("-" is standard
// input) into *bytes, and the input's whole size into *size. A regular file
// is measured, not read, so its size costs nothing; other inputs, and a
// regular file that measures 0 bytes, are read and refused with a reason once
// they run past what could be used. False with a
// reason in *error when the input cannot be read.
bool ReadFilePart(const std::string &path, const ReadLimit &limit, std::vector<uint8_t> *bytes, uint64_t *size,
                  std::string *error);

// Writes a temporary file beside `path` and renames it over `path`, so the
// file is written whole or not at all; a device or pipe in its place is
// refused. A symbolic link stays: the file its chain of links names is the
// one written, with the temporary file beside it. A new file gets the mode
// open(O_CREAT, 0666) gives under the umask; a file replaced keeps its mode.
// SIGINT, SIGTERM or SIGHUP during the write remove the temporary file before
// they end the process.
bool WriteFileWhole(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error);

// How reports name an input: "standard input" for "-".
std::string InputName(const std::string &path);

} // namespace camtool

#endif

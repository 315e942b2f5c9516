// Runs camtool as a separate process in a scratch folder of its own and reads
// back what it printed, its exit status and the files it left.
#ifndef TESTS_TOOL_FIXTURE_H
#define TESTS_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tooltest {

using Bytes = std::vector<uint8_t>;

constexpr size_t kRecordSize = 57432;

struct ToolRun {
    int status = -1; // exit status, or 128 + the signal that ended the process
    std::string out;
    std::string err;
};

// How a run differs from a plain one.
struct RunOptions {
    std::vector<std::string> env;    // NAME=value entries added to the environment
    std::vector<std::string> prefix; // a command that runs camtool, such as a resource limit
    std::string input;               // a file for standard input; empty: none
    std::string output;              // a file for standard output; empty: captured
};

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ToolRun Camtool(const std::vector<std::string> &args, const RunOptions &options = {});
    // A path inside the scratch folder.
    std::string Path(const std::string &name) const;
    // Writes a sample record with `camtool sample` and returns its bytes.
    Bytes Sample(const std::string &name);
    void Write(const std::string &name, const Bytes &bytes) const;
    Bytes Read(const std::string &name) const;
    // The names in the scratch folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string root_; // holds the scratch folder and the captured output
};

// The environment that makes camtool load `library` before its own libraries
// (under the emulator it is the emulated program's environment that counts).
std::vector<std::string> Preload(const std::string &library);

// The JSON report of a run that must have succeeded.
nlohmann::json ReportOf(const ToolRun &run);
// Upper-case hex of bytes [offset, offset + count), as the reports print it.
std::string Hex(const Bytes &bytes, size_t offset, size_t count);
// Bytes 0-16378 summed modulo 65535.
unsigned Checksum(const Bytes &record);
std::vector<std::string> Lines(const std::string &text);

} // namespace tooltest

#endif

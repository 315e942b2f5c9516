// The tool's commands, options and exit statuses as data: the parser reads
// them, and --help, `camtool help COMMAND` and the man page are all rendered
// from this one text.
#ifndef CAMTOOL_HELP_TEXT_H
#define CAMTOOL_HELP_TEXT_H

#include <cstddef>
#include <optional>
#include <string_view>

namespace camtool {

enum class Command { kHelp, kVersion, kInspect, kImportRaw, kSample, kVerify, kCompare };

// Rows are filled by position, so a field added or moved here has to be matched in each row of
// kCommands.
struct CommandSpec {
    std::string_view name;
    Command command;
    // Both bounds are inclusive and count operands, not just files: import-raw with 2 and 2 takes
    // exactly two, and help with 0 and 1 takes an optional command name.
    size_t minFiles;
    size_t maxFiles;
    const char *operands;
    const char *summary;
    bool loadsPlugin; // whether --plugin means anything to it
};

// All bits set, the largest size_t, so no operand count can exceed it and a maxFiles of this value
// sets no upper limit.
constexpr size_t kAnyNumber = ~size_t{0};

inline constexpr CommandSpec kCommands[] = {
    {"inspect", Command::kInspect, 1, kAnyNumber, "FILE...",
     "Hand the module record in each FILE to a freshly loaded plug-in (SetSensorIndex(0), SetOTP) and report what "
     "it answers: the checksum verdict and its re-test, the EEPROM status, the serial number, the fuse ID, the OTP "
     "fields, the capability answers and the imaging parameters. FILE - is standard input. Several files give one "
     "report each, in order; with --json each report is one JSON object on a line of its own.",
     true},
    {"verify", Command::kVerify, 1, kAnyNumber, "FILE...",
     "Hand the module record in each FILE to a freshly loaded plug-in as inspect does and give one verdict line "
     "per file: PASS, FAIL with the reasons (the checksum verdict after the re-test is not pass, or GetE2promStatus "
     "answers no EEPROM), or ERROR for a file that cannot be used; then the line N passed, M failed, E unusable. "
     "Exit status 1 when any file is unusable, else 4 when any record fails, else 0.",
     true},
    {"compare", Command::kCompare, 2, 2, "RECORD GOLDEN",
     "Compare the module record RECORD with the golden record GOLDEN (the module names its path with "
     "GetGoldenOtpPath) field by field over the record layout, after each is handed to a freshly loaded plug-in "
     "for its checksum verdict: each field is same or differs, a differing field is shown with the bytes of both in "
     "the layout of hexdump -C, and the other bytes of the raw area that differ as runs. Exit status 4 when they "
     "differ, 0 when they are equal.",
     true},
    {"import-raw", Command::kImportRaw, 2, 2, "EEPROM_FILE OUT",
     "Build a module record from a raw EEPROM image as the host does (SaveOtpRawInfo, SaveOtpFuseid, GetOTP) and "
     "write it to OUT. The image is at most 57344 bytes and holds the 30-byte serial number at offset 7; --offset "
     "and --length take the module's image out of a larger whole-chip dump.",
     true},
    {"sample", Command::kSample, 1, 1, "OUT",
     "Write a valid sample module record to OUT: module id 0x4E, a correct checksum, the serial number "
     "R264KVN-SAMPLE-0001, a fuse ID and the EEPROM-present byte.",
     false},
    {"help", Command::kHelp, 0, 1, "[COMMAND]", "Show this help, or the help of one command.", false},
};

enum class OptionId { kPlugin, kJson, kLog, kSensorName, kEepromPresent, kOffset, kLength, kVersion, kHelp, kJobs };

struct OptionSpec {
    std::string_view name;
    std::string_view alias; // a short form, or empty
    OptionId id;
    const char *value;           // the name of its value, or null for a flag
    // With no value the option is global. That alone doesn't make it useful to each command:
    // --plugin is global, yet means something only where loadsPlugin is set.
    std::optional<Command> only; // the one command it belongs to, if any
    const char *text;
};

inline constexpr OptionSpec kOptions[] = {
    {"--json", "", OptionId::kJson, nullptr, Command::kInspect,
     "print each report as one JSON object on one line (schema_version 1)"},
    {"--log", "", OptionId::kLog, nullptr, Command::kInspect, "show the plug-in's log lines on standard error"},
    {"--sensor-name", "", OptionId::kSensorName, "NAME", Command::kInspect,
     "also hand in this sensor name and report the sensor type"},
    {"--json", "", OptionId::kJson, nullptr, Command::kVerify,
     "with verify: one JSON object per file and a summary object, each on a line of its own"},
    {"--json", "", OptionId::kJson, nullptr, Command::kCompare, "with compare: the comparison as one JSON object"},
    {"--jobs", "", OptionId::kJobs, "N", Command::kVerify,
     "check up to N records at once, each in its own process with a freshly loaded plug-in; the lines keep the "
     "order of the files; default 1"},
    {"--eeprom-present", "", OptionId::kEepromPresent, nullptr, Command::kImportRaw,
     "set the record's EEPROM-present byte (offset 57376) to 1"},
    {"--offset", "", OptionId::kOffset, "N", Command::kImportRaw,
     "the module's image starts N bytes into EEPROM_FILE (decimal, or hex with 0x); default 0"},
    {"--length", "", OptionId::kLength, "N", Command::kImportRaw,
     "the module's image is N bytes long, at most 57344; default: the rest of EEPROM_FILE"},
    {"--plugin", "", OptionId::kPlugin, "PATH", std::nullopt,
     "load this plug-in instead of the one installed or built beside camtool"},
    {"--version", "", OptionId::kVersion, nullptr, std::nullopt,
     "show camtool's version and the plug-in's runtime version (GetQuvexVersion), and exit"},
    {"--help", "-h", OptionId::kHelp, nullptr, std::nullopt, "show this help and exit"},
};

struct ExitSpec {
    int status;
    const char *meaning;
};

inline constexpr ExitSpec kExitStatuses[] = {
    {0, "success; a checksum that fails is a finding, not an error"},
    {1, "bad input or output: a file that cannot be read or written, a record that is not 57432 bytes (the message "
        "gives the size found), an EEPROM image too long or too short for a record, shorter than --offset/--length "
        "ask for or refused by the plug-in, a report that cannot be written to standard output (>/dev/full; sample "
        "and import-raw write none there)"},
    {2, "usage error: unknown command or option, missing or extra file, an option of another command, --length "
        "over 57344, a number that is not one, OUT - (standard output carries reports only)"},
    {3, "the plug-in cannot be loaded (with the loader's reason, or the plug-in's architecture) or lacks the entry "
        "point GetSpec or GetParam"},
    {4, "a finding: verify found a record that fails its verdict, compare found that the records differ (inspect "
        "exits 0 for a failing checksum). For verify the first that applies wins: 2 and 3 stop before any verdict, "
        "then 1 when any file is unusable, then 4"},
};

// Where the rest of the documentation is, as installed beside bin/camtool.
inline constexpr char kSeeAlso[] =
    "The keys of every JSON form (inspect, verify and compare with --json) are described in "
    "share/doc/camtool/camtool-json.md of the installed tree (docs/camtool-json.md in the sources). Bash completion: "
    "share/bash-completion/completions/camtool.";

// Follows "camtool -" on the man page's NAME line, hence one line with no capital and no full
// stop.
inline constexpr char kToolSummary[] = "show what the camera plug-in answers for a module record";

// The pieces join into one line without a newline. Keep it so: the man page escapes a leading dot
// or quote only at the start of the whole text, so a later line that began with one would be read
// as a troff request.
inline constexpr char kDescription[] =
    "Loads the camera plug-in cam.VXN.r264kvn.so with dlopen, takes its entry points GetSpec and GetParam, and "
    "from then on calls only the operations of the objects they hand out, in the order a camera host does. A "
    "module record is 57432 bytes: the module's raw EEPROM image followed by the fields the host fills in. Reports "
    "go to standard output; progress lines and errors (one line each, starting with camtool:) go to standard error. "
    "Output files are written to a temporary file beside OUT and renamed over it.";

} // namespace camtool

#endif

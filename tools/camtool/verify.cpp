// camtool verify: a verdict per record for a production line, a summary, and
// an exit status to branch on. Each record meets a freshly loaded module in a
// process of its own, as in inspect.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "file_io.h"
#include "record_run.h"
#include "report.h"

namespace camtool {
namespace {

// Why a module fails: its last checksum answer is not 0 (pass), or it answers
// GetE2promStatus with anything but 0 (EEPROM present). Empty: it passes.
std::vector<std::string> FailReasons(const Report &report, const Bytes &record)
{
    std::vector<std::string> reasons;
    const ChecksumReport &checksum = report.checksum;
    if (checksum.answers.back() == 4) {
        reasons.push_back(Format("checksum stored 0x%04X, computed 0x%04X", static_cast<unsigned int>(checksum.stored),
                                 static_cast<unsigned int>(checksum.computed)));
    } else if (checksum.answers.back() != 0) {
        reasons.push_back("checksum: no verdict (GetOTPTestResult answered " + StatusText(checksum.answers.back()) +
                          ")");
    }
    if (report.e2promStatus != 0) {
        reasons.push_back("no EEPROM (GetE2promStatus answered " + StatusText(report.e2promStatus) +
                          Format(", byte %zu is 0x%02X)", HalCamera::kOtpEepromPresentOffset,
                                 static_cast<unsigned int>(record[HalCamera::kOtpEepromPresentOffset])));
    }
    return reasons;
}

std::string Joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

Json VerdictJson(const Report &report, const std::vector<std::string> &reasons)
{
    const ChecksumReport &checksum = report.checksum;
    return {{"schema_version", kSchemaVersion},
            {"file", report.file},
            {"verdict", reasons.empty() ? "pass" : "fail"},
            {"reasons", reasons},
            {"checksum",
             {{"verdict", Verdict(checksum)},
              {"checked", checksum.checked},
              {"stored", checksum.stored},
              {"computed", checksum.computed},
              {"answers", checksum.answers}}},
            {"eeprom_status", report.e2promStatus},
            {"eeprom_present", report.e2promStatus == 0}};
}

// Runs in the record's own process: the verdict line or object, and 0 or kExitFinding.
int VerifyRecord(const CommandLine &line, Host &host, const Bytes &record, const std::string &name)
{
    const Report report = Inspect(host.Spec(), host.Param(), record, {name, line.plugin, std::nullopt});
    const std::vector<std::string> reasons = FailReasons(report, record);
    if (line.json) {
        PrintJsonLine(VerdictJson(report, reasons));
    } else if (reasons.empty()) {
        std::printf("PASS  %s\n", Escaped(name).c_str());
    } else {
        std::printf("FAIL  %s: %s\n", Escaped(name).c_str(), Escaped(Joined(reasons)).c_str());
    }
    return reasons.empty() ? kExitOk : kExitFinding;
}

// The reason without the file name it begins with, which the line already shows.
std::string WithoutName(const std::string &error, const std::string &name)
{
    const std::string prefix = name + ": ";
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

void PrintUnusable(const CommandLine &line, const std::string &name, const std::string &error)
{
    if (line.json) {
        PrintJsonLine({{"schema_version", kSchemaVersion}, {"file", name}, {"verdict", "error"}, {"error", error}});
    } else {
        std::printf("ERROR %s: %s\n", Escaped(name).c_str(), Escaped(WithoutName(error, name)).c_str());
    }
}

struct Tally {
    size_t passed = 0;
    size_t failed = 0;
    size_t unusable = 0;
    // An unusable file wins over a failing record: the run itself is in doubt.
    int Status() const { return unusable > 0 ? kExitBadInput : failed > 0 ? kExitFinding : kExitOk; }
};

void PrintSummary(const CommandLine &line, const Tally &tally)
{
    if (line.json) {
        PrintJsonLine({{"schema_version", kSchemaVersion},
                       {"summary", {{"passed", tally.passed}, {"failed", tally.failed}, {"unusable", tally.unusable}}},
                       {"exit_status", tally.Status()}});
    } else {
        std::printf("%zu passed, %zu failed, %zu unusable\n", tally.passed, tally.failed, tally.unusable);
    }
}

} // namespace

int RunVerify(const CommandLine &line)
{
    ShowPluginLog(false);
    auto work = [&](Host &host, const Bytes &record, const std::string &name) {
        return VerifyRecord(line, host, record, name);
    };
    Tally tally;
    int status = kExitOk;
    RunRecords(
        line, line.files, work,
        [&](const std::string &input, const RecordRun &run) {
            if (run.end == RecordEnd::kPluginFailed) {
                status = Fail(kExitPlugin, run.error);
                return false;
            }
            if (run.end == RecordEnd::kUnusable) {
                ++tally.unusable;
                PrintUnusable(line, InputName(input), run.error);
                return true;
            }
            ++(run.status == kExitOk ? tally.passed : tally.failed);
            std::fwrite(run.output.data(), 1, run.output.size(), stdout);
            return true;
        },
        line.jobs);
    if (status == kExitPlugin) {
        return FinishOutput(status);
    }
    PrintSummary(line, tally);
    return FinishOutput(tally.Status());
}

} // namespace camtool

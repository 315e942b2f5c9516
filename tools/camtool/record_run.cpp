#include "record_run.h"

#include <cstring>

#include "child_process.h"
#include "commands.h"
#include "file_io.h"

namespace camtool {
namespace {

// A process that did not end through its own exit died on the plug-in's code.
std::string DeathReason(const std::string &name, const ChildResult &child)
{
    if (!child.exited) {
        return name + ": the plug-in crashed on this record (" + strsignal(child.signal) + ")";
    }
    return name + ": the plug-in ended the process for this record (exit status " + std::to_string(child.status) + ")";
}

} // namespace

RecordRun RunRecord(const CommandLine &line, const std::string &input, const RecordWork &work)
{
    RecordRun run;
    Bytes &record = run.record;
    if (!ReadRecord(input, &record, &run.error)) {
        run.end = RecordEnd::kUnusable;
        return run;
    }
    const std::string name = InputName(input);
    auto child = [&]() {
        Host host;
        std::string error;
        if (!host.Load(line.plugin, &error)) {
            return Fail(kExitPlugin, error);
        }
        return work(host, record, name);
    };
    ChildResult result;
    if (!RunInChild(child, &result, &run.error)) {
        run.end = RecordEnd::kUnusable;
    } else if (result.exited && result.status == kExitPlugin) {
        run.end = RecordEnd::kPluginFailed;
    } else if (result.exited && (result.status == kExitOk || result.status == kExitFinding)) {
        run.status = result.status;
        run.output = std::move(result.output);
    } else {
        run.end = RecordEnd::kUnusable;
        run.error = DeathReason(name, result);
    }
    return run;
}

} // namespace camtool

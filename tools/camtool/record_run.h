// Module records, read and checked here, then each handed to a freshly
// loaded plug-in in a process of its own: a module keeps no state from one
// record to the next on any C library, whether or not its dlclose unloads.
#ifndef CAMTOOL_RECORD_RUN_H
#define CAMTOOL_RECORD_RUN_H

#include <functional>
#include <string>
#include <vector>

#include "command_line.h"
#include "host.h"
#include "inspect.h"

namespace camtool {

enum class RecordEnd {
    kDone,         // the work ran; `status` and `output` are its own
    kUnusable,     // the record could not be used, or its process died: `error` says why
    kPluginFailed, // the plug-in could not be loaded: `error` says why
};

struct RecordRun {
    RecordEnd end = RecordEnd::kDone;
    int status = 0;
    std::string output; // what the work printed to standard output
    std::string error;
    Bytes record; // the record as read, once it has passed its checks
};

// Runs in the child with the loaded plug-in; returns 0, or kExitFinding.
using RecordWork = std::function<int(Host &host, const Bytes &record, const std::string &name)>;
// Takes each record's run, in the order of the inputs; false stops the runs.
using RecordDone = std::function<bool(const std::string &input, RecordRun &run)>;

// Runs `work` on the record of each input, with up to `jobs` processes at once.
void RunRecords(const CommandLine &line, const std::vector<std::string> &inputs, const RecordWork &work,
                const RecordDone &done, size_t jobs = 1);

} // namespace camtool

#endif

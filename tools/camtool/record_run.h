// One module record, read and checked here, then handed to a freshly loaded
// plug-in in a process of its own: a module keeps no state from one record
// to the next on any C library, whether or not its dlclose unloads.
#ifndef CAMTOOL_RECORD_RUN_H
#define CAMTOOL_RECORD_RUN_H

#include <functional>
#include <string>

#include "command_line.h"
#include "host.h"
#include "inspect.h"

namespace camtool {

enum class RecordEnd {
    kDone,         // the work ran; `status` and `output` are its own
    kUnusable,     // the record could not be used, or its process died: `error` says why
    kPluginFailed, // the plug-in could not be loaded; the reason is on standard error
};

struct RecordRun {
    RecordEnd end = RecordEnd::kDone;
    int status = 0;
    std::string output; // what the work printed to standard output
    Bytes record;       // the record as read, once it has passed its checks
    std::string error;
};

// Runs in the child with the loaded plug-in; returns 0, or kExitFinding.
using RecordWork = std::function<int(Host &host, const Bytes &record, const std::string &name)>;

RecordRun RunRecord(const CommandLine &line, const std::string &input, const RecordWork &work);

} // namespace camtool

#endif

/*
 * Keeps a queue of records in input order and turns each into a RecordRun. RunRecords fills the
 * queue through Begin, which reads a record and starts its child, then hands the finished runs at
 * the front to `done`, then waits in Follow for more child output. A null `child` marks an entry
 * as complete, whether its process ended, failed to start or was never needed because the record
 * was unusable.
 */
#include "record_run.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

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

void Classify(const std::string &name, ChildResult &result, RecordRun *run)
{
    // With kExitPlugin the child's output is the load error that the body in Begin printed, so it
    // becomes the error text. An exit status other than the three tested here is treated like a
    // death by signal.
    if (result.exited && result.status == kExitPlugin) {
        run->end = RecordEnd::kPluginFailed;
        run->error = std::move(result.output);
    } else if (result.exited && (result.status == kExitOk || result.status == kExitFinding)) {
        run->status = result.status;
        run->output = std::move(result.output);
    } else {
        run->end = RecordEnd::kUnusable;
        run->error = DeathReason(name, result);
    }
}

// A record on its way: read and checked, then in its process until that ends.
struct Pending {
    std::string input;
    RecordRun run;
    std::unique_ptr<Child> child; // null once the run is complete
};

void Begin(const CommandLine &line, const RecordWork &work, Pending *pending)
{
    RecordRun &run = pending->run;
    // No child is set on this path, so the entry already counts as complete and is reported in its
    // turn.
    if (!ReadRecord(pending->input, &run.record, &run.error)) {
        run.end = RecordEnd::kUnusable;
        return;
    }
    const std::string name = InputName(pending->input);
    const Bytes &record = run.record;
    // The reason a plug-in cannot be loaded comes back as the output, so the parent says it once, in order.
    auto body = [&line, &work, &record, name]() {
        Host host;
        std::string error;
        if (!host.Load(line.plugin, &error)) {
            std::fputs(error.c_str(), stdout);
            return static_cast<int>(kExitPlugin);
        }
        return work(host, record, name);
    };
    pending->child = std::make_unique<Child>();
    if (!pending->child->Start(body, &run.error)) {
        pending->child.reset();
        run.end = RecordEnd::kUnusable;
    }
}

void End(Pending *pending)
{
    ChildResult result;
    if (pending->child->Finish(&result, &pending->run.error)) {
        Classify(InputName(pending->input), result, &pending->run);
    } else {
        pending->run.end = RecordEnd::kUnusable;
    }
    pending->child.reset();
}

// Waits until one of the running processes has more output or has ended.
void Follow(std::deque<Pending> &pending)
{
    std::vector<pollfd> fds;
    std::vector<Pending *> owners;
    for (Pending &p : pending) {
        if (p.child != nullptr) {
            fds.push_back({p.child->Output(), POLLIN, 0});
            owners.push_back(&p);
        }
    }
    // A signal may interrupt the wait, which then starts again.
    while (::poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) {
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        // Any event counts, not just POLLIN: poll reports POLLHUP unasked, and a child that closes
        // its output without printing must be noticed too.
        if (fds[i].revents != 0 && !owners[i]->child->Read()) {
            End(owners[i]);
        }
    }
}

size_t Running(const std::deque<Pending> &pending)
{
    size_t count = 0;
    for (const Pending &p : pending) {
        count += p.child != nullptr ? 1 : 0;
    }
    return count;
}

} // namespace

void RunRecords(const CommandLine &line, const std::vector<std::string> &inputs, const RecordWork &work,
                const RecordDone &done, size_t jobs)
{
    std::deque<Pending> pending;
    size_t next = 0;
    for (;;) {
        // Finished runs that wait behind a slower one do not count against `jobs`. With inputs A,
        // B, C and two jobs, B ending first lets C start, but B is handed over after A. `jobs`
        // must be at least 1, or nothing starts.
        while (next < inputs.size() && Running(pending) < jobs) {
            pending.push_back({inputs[next++], {}, nullptr});
            Begin(line, work, &pending.back());
        }
        while (!pending.empty() && pending.front().child == nullptr) {
            if (!done(pending.front().input, pending.front().run)) {
                return;
            }
            pending.pop_front();
        }
        if (pending.empty() && next == inputs.size()) {
            return;
        }
        // With no descriptors and a timeout of -1, poll would have nothing to wake it.
        if (Running(pending) > 0) {
            Follow(pending);
        }
    }
}

} // namespace camtool

// Runs a piece of work in a child process of its own and brings back what it
// printed, so that a plug-in loaded there is loaded afresh and nothing it
// leaves behind, not even a crash, reaches the next piece of work.
#ifndef CAMTOOL_CHILD_PROCESS_H
#define CAMTOOL_CHILD_PROCESS_H

#include <functional>
#include <string>

namespace camtool {

struct ChildResult {
    bool exited = false; // ended through exit, with `status`
    int status = 0;
    int signal = 0;     // the signal that ended it, when it did not exit
    std::string output; // everything it wrote to standard output
};

// Forks, runs `work` in the child with its standard output sent back through
// a pipe, and ends the child with exit(work()). Standard error and input are
// the parent's. False with a reason when no child could be started.
bool RunInChild(const std::function<int()> &work, ChildResult *result, std::string *error);

} // namespace camtool

#endif

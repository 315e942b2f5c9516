// Runs a piece of work in a child process of its own and brings back what it
// printed, so that a plug-in loaded there is loaded afresh and nothing it
// leaves behind, not even a crash, reaches the next piece of work.
#ifndef CAMTOOL_CHILD_PROCESS_H
#define CAMTOOL_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <string>

namespace camtool {

struct ChildResult {
    bool exited = false; // ended through exit, with `status`
    int status = 0;
    int signal = 0;     // the signal that ended it, when it did not exit
    std::string output; // everything it wrote to standard output
};

// One child: `work` runs there with its standard output sent back through a
// pipe, and the child ends with exit(work()). Standard error and input are
// the parent's.
class Child {
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // A child still running is waited for; it sees its pipe closed.
    ~Child();

    // False with a reason when no child could be started.
    bool Start(const std::function<int()> &work, std::string *error);
    // The end of the pipe to wait on for output.
    int Output() const { return pipe_; }
    // Takes what the child has written so far; false once it has closed its end.
    bool Read();
    // Waits for the child to end; false with a reason when it cannot be followed.
    bool Finish(ChildResult *result, std::string *error);

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    int readError_ = 0;
    std::string output_;
};

} // namespace camtool

#endif

/*
 * Forks a child to do one piece of work and gathers its standard output through a pipe. The caller
 * runs Start, then Read until it returns false, then Finish, which closes the pipe, reaps the
 * child and hands over the output. pipe_ and pid_ go back to -1 there, so the destructor cleans up
 * only after a child that was never finished.
 */
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace camtool {
namespace {

constexpr size_t kReadBlock = 16384;

[[noreturn]] void RunChild(const std::function<int()> &work, int pipeOut)
{
    if (::dup2(pipeOut, STDOUT_FILENO) < 0) {
        std::_Exit(EXIT_FAILURE);
    }
    ::close(pipeOut);
    // exit, not _exit: the plug-in's destructors and the flush of standard output run as in any process.
    std::exit(work());
}

std::string Reason(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

} // namespace

Child::~Child()
{
    // The pipe is closed before the wait: a child blocked on a full pipe then fails its write
    // instead of holding both processes up for good.
    if (pipe_ >= 0) {
        ::close(pipe_);
    }
    if (pid_ > 0) {
        int wait = 0;
        while (::waitpid(pid_, &wait, 0) < 0 && errno == EINTR) {
        }
    }
}

bool Child::Start(const std::function<int()> &work, std::string *error)
{
    // Whatever the parent has buffered is its own: the child must not write it out again.
    std::fflush(stdout);
    std::fflush(stderr);
    int ends[2];
    if (::pipe(ends) != 0) {
        *error = Reason("cannot start a process for the record", errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        RunChild(work, ends[1]);
    }
    // Saved at once, as the close below may change errno.
    const int forkError = errno;
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        *error = Reason("cannot start a process for the record", forkError);
        return false;
    }
    pid_ = pid;
    pipe_ = ends[0];
    return true;
}

bool Child::Read()
{
    char block[kReadBlock];
    ssize_t n = 0;
    do {
        n = ::read(pipe_, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        output_.append(block, static_cast<size_t>(n));
        return true;
    }
    // End of output and a failed read both return false; the error kept here lets Finish tell them
    // apart.
    readError_ = n < 0 ? errno : 0;
    return false;
}

bool Child::Finish(ChildResult *result, std::string *error)
{
    ::close(pipe_);
    pipe_ = -1;
    int wait = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(pid_, &wait, 0);
    } while (ended < 0 && errno == EINTR);
    const int waitError = errno;
    pid_ = -1;
    if (ended < 0 || readError_ != 0) {
        *error = Reason("cannot follow the process of the record", readError_ != 0 ? readError_ : waitError);
        return false;
    }
    result->exited = WIFEXITED(wait);
    // A child ended by a signal also gets status 0, so `exited` has to be looked at first.
    result->status = result->exited ? WEXITSTATUS(wait) : 0;
    result->signal = WIFSIGNALED(wait) ? WTERMSIG(wait) : 0;
    result->output = std::move(output_);
    return true;
}

} // namespace camtool

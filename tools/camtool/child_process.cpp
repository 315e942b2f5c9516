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

// Reads until the child closes its end; false on a read error.
bool ReadAll(int fd, std::string *out)
{
    char block[kReadBlock];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        out->append(block, static_cast<size_t>(n));
    }
}

bool Wait(pid_t pid, ChildResult *result)
{
    int wait = 0;
    while (::waitpid(pid, &wait, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    result->exited = WIFEXITED(wait);
    result->status = result->exited ? WEXITSTATUS(wait) : 0;
    result->signal = WIFSIGNALED(wait) ? WTERMSIG(wait) : 0;
    return true;
}

} // namespace

bool RunInChild(const std::function<int()> &work, ChildResult *result, std::string *error)
{
    // Whatever the parent has buffered is its own: the child must not write it out again.
    std::fflush(stdout);
    std::fflush(stderr);
    int ends[2];
    if (::pipe(ends) != 0) {
        *error = std::string("cannot start a process for the record: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        RunChild(work, ends[1]);
    }
    const int forkError = errno;
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        *error = std::string("cannot start a process for the record: ") + std::strerror(forkError);
        return false;
    }
    const bool read = ReadAll(ends[0], &result->output);
    const int readError = errno;
    ::close(ends[0]);
    if (!Wait(pid, result) || !read) {
        *error = std::string("cannot follow the process of the record: ") + std::strerror(read ? errno : readError);
        return false;
    }
    return true;
}

} // namespace camtool

#include "file_io.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camtool {
namespace {

std::string Reason(const char *what, const std::string &path, int error = errno)
{
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// Closes the descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Closes now, reporting the result a deferred write error shows up in.
    bool Close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads into `buffer` until it is full or the input ends; the count read, or -1.
ssize_t ReadUpTo(int fd, uint8_t *buffer, size_t size)
{
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// A regular file's size is known without reading it: only the usable part is read.
bool ReadRegular(int fd, uint64_t fileSize, const ReadLimit &limit, std::vector<uint8_t> *bytes, uint64_t *size,
                 std::string *error, const std::string &path)
{
    *size = fileSize;
    const uint64_t available = fileSize > limit.offset ? fileSize - limit.offset : 0;
    bytes->resize(static_cast<size_t>(std::min<uint64_t>(available, limit.keep)));
    if (bytes->empty()) {
        return true;
    }
    ssize_t got = -1;
    if (::lseek(fd, static_cast<off_t>(limit.offset), SEEK_SET) >= 0) {
        got = ReadUpTo(fd, bytes->data(), bytes->size());
    }
    if (got < 0) {
        *error = Reason("cannot read", path);
        return false;
    }
    // A file that shrank meanwhile is as long as what was there.
    if (static_cast<size_t>(got) < bytes->size()) {
        bytes->resize(static_cast<size_t>(got));
        *size = limit.offset + static_cast<uint64_t>(got);
    }
    return true;
}

// A pipe or device is read through: what comes before `offset` is dropped,
// and one that runs past the usable part is refused at once, since it may never end.
bool ReadStream(int fd, const ReadLimit &limit, std::vector<uint8_t> *bytes, uint64_t *size, std::string *error,
                const std::string &name)
{
    // An end past the number range is never reached: the input is read to its real end.
    const uint64_t end = limit.offset > UINT64_MAX - limit.keep ? UINT64_MAX : limit.offset + limit.keep;
    bytes->clear();
    *size = 0;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ReadUpTo(fd, chunk, sizeof chunk);
        if (n < 0) {
            *error = Reason("cannot read", name);
            return false;
        }
        if (n == 0) {
            return true;
        }
        const uint64_t from = *size;
        *size += static_cast<uint64_t>(n);
        if (*size > end && limit.more) {
            n -= static_cast<ssize_t>(*size - end);
            *size = end;
        } else if (*size > end) {
            *error = name + ": longer than " + std::to_string(end) + " bytes, more than can be used" +
                     (limit.tooLong.empty() ? "" : "; " + limit.tooLong);
            return false;
        }
        if (*size > limit.offset) {
            const size_t skip = from < limit.offset ? static_cast<size_t>(limit.offset - from) : 0;
            bytes->insert(bytes->end(), chunk + skip, chunk + n);
        }
        if (*size == end && limit.more) {
            return true;
        }
    }
}

// The temporary file being written, for the signal handler to remove.
const char *volatile g_temporary = nullptr;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

constexpr size_t kUniqueSuffix = 6; // the XXXXXX of a temporary file's name
constexpr int kUniqueAttempts = 100;

void RemoveTemporaryAndEnd(int signal)
{
    if (g_temporary != nullptr) {
        ::unlink(g_temporary);
    }
    // SA_RESETHAND restored the default action: the signal ends the process as it would have.
    ::raise(signal);
}

// Fills the trailing XXXXXX of `pattern` and creates that file, as mkstemp
// does, but with `mode` under the umask (or the folder's default ACL), where
// mkstemp always gives 0600.
int CreateUnique(char *pattern, mode_t mode)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char *const suffix = pattern + std::strlen(pattern) - kUniqueSuffix;
    for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
        unsigned char random[kUniqueSuffix];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        for (size_t i = 0; i < kUniqueSuffix; ++i) {
            suffix[i] = kLetters[random[i] % (sizeof kLetters - 1)];
        }
        const int fd = ::open(pattern, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Owns the temporary file from its creation to its rename: it is removed on
// every other path, including the signals that end the process while it exists.
class TemporaryGuard {
public:
    TemporaryGuard() = default;
    TemporaryGuard(const TemporaryGuard &) = delete;
    TemporaryGuard &operator=(const TemporaryGuard &) = delete;
    ~TemporaryGuard()
    {
        if (path_ != nullptr) {
            ::unlink(path_);
        }
        Release();
    }

    // CreateUnique, with the handlers in place before the file can exist.
    int Create(char *pattern, mode_t mode)
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : kEndingSignals) {
            sigaddset(&ending, signal);
        }
        sigset_t previous;
        ::sigprocmask(SIG_BLOCK, &ending, &previous);
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        action.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &saved_[i]);
            // A signal the caller ignores (nohup, a background job) cannot end the process.
            if (saved_[i].sa_handler != SIG_IGN) {
                ::sigaction(kEndingSignals[i], &action, nullptr);
            }
        }
        installed_ = true;
        const int fd = CreateUnique(pattern, mode);
        if (fd >= 0) {
            path_ = pattern;
            g_temporary = pattern;
        }
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        return fd;
    }

    // The file now has its final name: nothing to remove.
    void Renamed()
    {
        path_ = nullptr;
        Release();
    }

private:
    void Release()
    {
        g_temporary = nullptr;
        if (installed_) {
            for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
                ::sigaction(kEndingSignals[i], &saved_[i], nullptr);
            }
            installed_ = false;
        }
    }

    const char *path_ = nullptr;
    bool installed_ = false;
    struct sigaction saved_[std::size(kEndingSignals)]{};
};

constexpr int kMostLinks = 40; // the kernel's own limit on a chain of links

// Follows the links `path` ends in to the name the last one leads to, which
// may not exist yet: the name to write, so that the links stay. A relative
// link is taken from its own folder. False, with errno set, when a link
// cannot be read or the chain does not end.
bool FollowLinks(std::string *path)
{
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        char text[PATH_MAX];
        const ssize_t n = ::readlink(path->c_str(), text, sizeof text);
        if (n < 0 || static_cast<size_t>(n) == sizeof text) {
            errno = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string target(text, static_cast<size_t>(n));
        *path = target.starts_with('/') ? target : path->substr(0, path->rfind('/') + 1) + target;
    }
    errno = ELOOP;
    return false;
}

// The name to write for `path`, whose file `existing` describes (null: there
// is none). A name that is not that file (a link under /proc to a deleted
// file, or one changed meanwhile) is refused rather than written beside it.
bool NameToWrite(const std::string &path, const struct stat *existing, std::string *name)
{
    *name = path;
    if (!FollowLinks(name)) {
        return false;
    }
    struct stat found {};
    const bool exists = ::lstat(name->c_str(), &found) == 0;
    if (existing != nullptr && !(exists && found.st_dev == existing->st_dev && found.st_ino == existing->st_ino)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

} // namespace

bool ReadFilePart(const std::string &path, const ReadLimit &limit, std::vector<uint8_t> *bytes, uint64_t *size,
                  std::string *error)
{
    const bool standardInput = path == "-";
    Descriptor file(standardInput ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        *error = Reason("cannot open", InputName(path));
        return false;
    }
    // A regular file that measures 0 bytes may still hold data (files under /proc): it is read as a stream is.
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && !standardInput) {
        return ReadRegular(file.Get(), static_cast<uint64_t>(info.st_size), limit, bytes, size, error, path);
    }
    return ReadStream(file.Get(), limit, bytes, size, error, InputName(path));
}

std::string InputName(const std::string &path)
{
    return path == "-" ? "standard input" : path;
}

bool WriteFileWhole(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    struct stat existing {};
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    // Renaming over a device, pipe or socket would replace the node itself, not write to it.
    if (replaces && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        *error = "cannot write " + path + ": not a regular file";
        return false;
    }
    // A new file gets what a plain open(O_CREAT, 0666) would give it. One that
    // replaces a file is its owner's alone until it has that file's mode, so
    // that nobody the old mode kept out can open it meanwhile.
    const bool keepMode = replaces && S_ISREG(existing.st_mode);
    std::string target;
    if (!NameToWrite(path, replaces ? &existing : nullptr, &target)) {
        *error = Reason("cannot write", path);
        return false;
    }
    std::string temporary = target + "." + std::string(kUniqueSuffix, 'X');
    TemporaryGuard guard;
    Descriptor file(guard.Create(temporary.data(), keepMode ? S_IRUSR | S_IWUSR : 0666));
    if (file.Get() < 0) {
        *error = Reason("cannot create a file beside", path);
        return false;
    }
    int failure = 0;
    if ((keepMode && ::fchmod(file.Get(), existing.st_mode & 07777) != 0) ||
        !WriteAll(file.Get(), bytes.data(), bytes.size()) || ::fsync(file.Get()) != 0) {
        failure = errno;
    }
    if (!file.Close() && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        *error = Reason("cannot write", path, failure);
        return false;
    }
    guard.Renamed();
    return true;
}

} // namespace camtool

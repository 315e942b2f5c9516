#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    int get() const { return fd_; }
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

// Renaming over a device, pipe or socket would replace the node itself, not write to it.
bool IsSpecialFile(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

} // namespace

bool ReadFileBytes(const std::string &path, size_t keep, std::vector<uint8_t> *bytes, uint64_t *size,
                   std::string *error)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        *error = Reason("cannot open", path);
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
    bytes->clear();
    *size = 0;
    // Counted to the end but kept only up to `keep`, so an oversized input costs no memory.
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = Reason("cannot read", path);
            return false;
        }
        if (n == 0) {
            return true;
        }
        size_t room = keep - bytes->size();
        bytes->insert(bytes->end(), chunk, chunk + std::min(room, static_cast<size_t>(n)));
        *size += static_cast<uint64_t>(n);
        // A device or pipe may never end: once it is past `keep`, its size no longer matters.
        if (!regular && *size > keep) {
            *error = path + ": not a regular file and longer than " + std::to_string(keep) + " bytes";
            return false;
        }
    }
}

bool WriteFileWhole(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    if (IsSpecialFile(path)) {
        *error = "cannot write " + path + ": not a regular file";
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        *error = Reason("cannot create a file beside", path);
        return false;
    }
    int failure = 0;
    if (::fchmod(file.get(), 0644) != 0 || !WriteAll(file.get(), bytes.data(), bytes.size()) ||
        ::fsync(file.get()) != 0) {
        failure = errno;
    }
    if (!file.Close() && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        *error = Reason("cannot write", path, failure);
        return false;
    }
    return true;
}

} // namespace camtool

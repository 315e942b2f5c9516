// Peers whose exported names clash with ours are opened with dlopen(RTLD_LOCAL), so their
// symbols never take the place of ours, and their functions are looked up by name.
#ifndef BENCH_PEER_LIBRARY_H
#define BENCH_PEER_LIBRARY_H

#include <cstddef>

namespace bench {

class PeerLibrary {
public:
    explicit PeerLibrary(const char *soname);
    ~PeerLibrary();
    PeerLibrary(const PeerLibrary &) = delete;
    PeerLibrary &operator=(const PeerLibrary &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const char *soname() const { return soname_; }

    // The function exported as symbol, or null when the library or the symbol is missing.
    template <typename Fn> Fn find(const char *symbol) const { return reinterpret_cast<Fn>(lookup(symbol)); }

private:
    void *lookup(const char *symbol) const;

    const char *soname_;
    void *handle_;
};

// The Safe C Library. Its checked functions are exported as _<name>_chk and take the compiler's
// object sizes of their buffers last; kSafecUnknownSize is what it passes when they are unknown.
const PeerLibrary &Safec();
inline constexpr size_t kSafecUnknownSize = static_cast<size_t>(-1);

} // namespace bench

#endif

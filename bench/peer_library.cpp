/*
 * Opens a shared library, looks up functions in it by name and reports on stderr what is missing,
 * so that callers can leave those rows out.
 */
#include "peer_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace bench {

PeerLibrary::PeerLibrary(const char *soname) : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (handle_ == nullptr) {
        std::fprintf(stderr, "peer %s not loaded (%s): its rows are left out\n", soname, dlerror());
    }
}

PeerLibrary::~PeerLibrary()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

void *PeerLibrary::lookup(const char *symbol) const
{
    void *address = handle_ != nullptr ? dlsym(handle_, symbol) : nullptr;
    if (handle_ != nullptr && address == nullptr) {
        std::fprintf(stderr, "peer %s has no %s: its rows are left out\n", soname_, symbol);
    }
    return address;
}

const PeerLibrary &Safec()
{
    // Opened on the first call, which lets initialisers in other files use it before main,
    // whatever their order.
    static const PeerLibrary library("libsafec.so.3");
    return library;
}

} // namespace bench

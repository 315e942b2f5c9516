// A host that keeps the plug-in's sensor specification in a global. The
// object then outlives main and is destroyed among the static destructors at
// exit, after those of everything loaded with the plug-in, the log stand-in
// included; its destructor logs. The last destructor of the program checks
// that this message reached the log. Usage: global_holder_host PLUGIN
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "camera/plugin_entry.h"
#include "hilog_stub.h"

namespace {

// Constructed before the holder, so destroyed after it.
struct LastCheck {
    ~LastCheck();
} g_lastCheck;

std::shared_ptr<HalCamera::ISensorSpec> g_spec;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "global_holder_host: %s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// The host does not link the log stand-in; it is reached the way the plug-in reached it.
std::vector<hilog_stub::Record> TakeLogRecords()
{
    void *hilog = dlopen("libhilog.so", RTLD_NOW | RTLD_NOLOAD);
    void *take = hilog != nullptr ? dlsym(hilog, "_ZN10hilog_stub11TakeRecordsEv") : nullptr;
    if (take == nullptr) {
        Fail("the log stand-in is not loaded");
    }
    return reinterpret_cast<std::vector<hilog_stub::Record> (*)()>(take)();
}

LastCheck::~LastCheck()
{
    for (const hilog_stub::Record &record : TakeLogRecords()) {
        if (record.text.find("~R264KVNSpec") != std::string::npos) {
            return;
        }
    }
    Fail("the destructor's message was lost");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        Fail("usage: global_holder_host PLUGIN");
    }
    void *plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void *getSpec = plugin != nullptr ? dlsym(plugin, "GetSpec") : nullptr;
    if (getSpec == nullptr) {
        Fail(dlerror());
    }
    reinterpret_cast<GetSpecFn>(getSpec)(g_spec);
    return 0;
}

#include "plugin_path.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace camtool {
namespace {

namespace fs = std::filesystem;

struct Machine {
    uint16_t code;
    const char *name;
    const char *emulator; // runs a program of that architecture on another host, if any
};

constexpr Machine kMachines[] = {
    {EM_X86_64, "x86_64", "qemu-x86_64 -L /usr/x86_64-linux-gnu"},
    {EM_AARCH64, "aarch64", "qemu-aarch64 -L /usr/aarch64-linux-gnu"},
    {EM_386, "i386", "qemu-i386 -L /usr/i686-linux-gnu"},
    {EM_ARM, "arm", "qemu-arm -L /usr/arm-linux-gnueabihf"},
    {EM_RISCV, "riscv", "qemu-riscv64 -L /usr/riscv64-linux-gnu"},
};

#if defined(__x86_64__)
constexpr uint16_t kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kOwnMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kOwnMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kOwnMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kOwnMachine = EM_RISCV;
#else
constexpr uint16_t kOwnMachine = EM_NONE;
#endif

const Machine *FindMachine(uint16_t code)
{
    const auto *it =
        std::find_if(std::begin(kMachines), std::end(kMachines), [&](const Machine &m) { return m.code == code; });
    return it != std::end(kMachines) ? it : nullptr;
}

fs::path ToolFolder()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// The camtool of the plug-in's own tree, where it has one.
std::string CamtoolBeside(const fs::path &plugin)
{
    for (const fs::path &candidate : {fs::path(CAMTOOL_INSTALLED_TOOL), fs::path(CAMTOOL_BUILT_TOOL)}) {
        const fs::path tool = (plugin.parent_path() / candidate).lexically_normal();
        if (access(tool.c_str(), X_OK) == 0) {
            return tool.string();
        }
    }
    return "CAMTOOL";
}

} // namespace

std::string DefaultPluginPath()
{
    const fs::path folder = ToolFolder();
    const fs::path installed = (folder / CAMTOOL_INSTALLED_PLUGIN).lexically_normal();
    const fs::path built = (folder / CAMTOOL_BUILT_PLUGIN).lexically_normal();
    std::error_code error;
    return (fs::exists(installed, error) || !fs::exists(built, error) ? installed : built).string();
}

std::string ForeignArchitectureHint(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, sizeof(Elf64_Ehdr)> header{};
    if (!file.read(reinterpret_cast<char *>(header.data()), static_cast<std::streamsize>(header.size())) ||
        !std::equal(header.begin(), header.begin() + SELFMAG, ELFMAG)) {
        return "";
    }
    // e_machine lies at the same place in both classes; the data byte gives its byte order.
    const size_t at = offsetof(Elf64_Ehdr, e_machine);
    const bool little = header[EI_DATA] == ELFDATA2LSB;
    const uint16_t code =
        static_cast<uint16_t>(little ? header[at] | header[at + 1] << 8 : header[at] << 8 | header[at + 1]);
    const Machine *theirs = FindMachine(code);
    const Machine *ours = FindMachine(kOwnMachine);
    if (code == kOwnMachine || theirs == nullptr) {
        return "";
    }
    std::string hint = path + " is a plug-in built for " + theirs->name + " and this camtool is built for " +
                       (ours != nullptr ? ours->name : "another architecture") + "; run the " + theirs->name +
                       " camtool instead";
    return hint + ", on this machine under the emulator: " + theirs->emulator + " " + CamtoolBeside(path) +
           " --plugin " + path + " COMMAND ...";
}

} // namespace camtool

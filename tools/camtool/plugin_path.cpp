#include "plugin_path.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace camtool {
namespace {

namespace fs = std::filesystem;

struct Machine {
    uint16_t code;
    const char *name;
    const char *emulator; // runs a program of that architecture on another host, if any
    const char *gnuRoot;  // where a glibc of that architecture and its loader lie
    const char *muslRoot; // stands for a sysroot of musl (libc.so, its loader), which camtool cannot know
    const char *muslRootIs;
};

constexpr Machine kMachines[] = {
    {EM_X86_64, "x86_64", "qemu-x86_64", "/usr/x86_64-linux-gnu", "MUSL-SYSROOT", "a musl sysroot for x86_64"},
    {EM_AARCH64, "aarch64", "qemu-aarch64", "/usr/aarch64-linux-gnu", "DEVICE-SYSROOT",
     "the device toolchain's sysroot"},
    {EM_386, "i386", "qemu-i386", "/usr/i686-linux-gnu", "MUSL-SYSROOT", "a musl sysroot for i386"},
    {EM_ARM, "arm", "qemu-arm", "/usr/arm-linux-gnueabihf", "MUSL-SYSROOT", "a musl sysroot for arm"},
    {EM_RISCV, "riscv", "qemu-riscv64", "/usr/riscv64-linux-gnu", "MUSL-SYSROOT", "a musl sysroot for riscv"},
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
// EM_NONE has no row in kMachines, so FindMachine returns null for it and the hint calls this
// build "another architecture".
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
    // The error_code overload returns an empty path instead of throwing. The folder is then empty
    // as well, and paths joined to it are relative to the current folder.
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// The camtool of the plug-in's own tree, where it has one.
std::string CamtoolBeside(const fs::path &plugin)
{
    for (const fs::path &candidate : {fs::path(CAMTOOL_INSTALLED_TOOL), fs::path(CAMTOOL_BUILT_TOOL)}) {
        // Folds ".." by text alone, so a path like lib/../bin/camtool is shown as bin/camtool.
        const fs::path tool = (plugin.parent_path() / candidate).lexically_normal();
        if (access(tool.c_str(), X_OK) == 0) {
            return tool.string();
        }
    }
    // A placeholder for the user to replace when neither place holds an executable.
    return "CAMTOOL";
}

// What the loader reads in a shared object's dynamic section: the libraries
// it needs and whether it has a run path to find them on.
struct DynamicSection {
    std::vector<std::string> needed;
    bool runPath = false;

    bool Needs(std::string_view library) const
    {
        return std::find(needed.begin(), needed.end(), library) != needed.end();
    }
};

// The dynamic section of a 64-bit little-endian ELF file. Any other file, or
// one cut short, needs nothing and has no run path.
DynamicSection ReadDynamicSection(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto read = [&](uint64_t offset, auto *out) {
        if (offset > bytes.size() || bytes.size() - offset < sizeof *out) {
            return false;
        }
        std::memcpy(out, bytes.data() + offset, sizeof *out);
        return true;
    };
    DynamicSection found;
    Elf64_Ehdr header{};
    if (!read(0, &header) || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr)) {
        return found;
    }
    Elf64_Shdr dynamic{};
    Elf64_Shdr strings{};
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        if (!read(header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), &dynamic)) {
            return found;
        }
        if (dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        if (!read(header.e_shoff + uint64_t{dynamic.sh_link} * sizeof(Elf64_Shdr), &strings) ||
            strings.sh_offset > bytes.size() || bytes.size() - strings.sh_offset < strings.sh_size) {
            return found;
        }
        const std::string_view names(bytes.data() + strings.sh_offset, strings.sh_size);
        for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (!read(dynamic.sh_offset + at, &entry) || entry.d_tag == DT_NULL) {
                break;
            }
            found.runPath = found.runPath || entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH;
            if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names.size()) {
                found.needed.emplace_back(
                    names.substr(entry.d_un.d_val, names.find('\0', entry.d_un.d_val) - entry.d_un.d_val));
            }
        }
    }
    return found;
}

// A folder the emulator's loader must be told of, and why.
struct SearchFolder {
    std::string folder;
    std::string why;
};

// The emulator's loader finds the C library under -L, but neither a libc++
// kept elsewhere nor, for a plug-in without run path, the platform libraries.
// Where they are camtool cannot know, except for platform libraries that lie
// beside the plug-in.
std::vector<SearchFolder> SearchFolders(const std::string &path, const char *machine)
{
    const DynamicSection dynamic = ReadDynamicSection(path);
    std::vector<SearchFolder> folders;
    if (dynamic.Needs("libc++.so.1")) {
        folders.push_back({"FOLDER-OF-LIBC++", "it needs libc++.so.1 of " + std::string(machine) +
                                                   ": FOLDER-OF-LIBC++ is the folder that holds it"});
    }
    if (dynamic.runPath || (!dynamic.Needs("libhilog.so") && !dynamic.Needs("libffrt.so"))) {
        return folders;
    }
    std::error_code error;
    const fs::path folder = fs::absolute(path, error).parent_path();
    if (fs::exists(folder / "libhilog.so", error) && fs::exists(folder / "libffrt.so", error)) {
        folders.push_back({folder.string(), "it has no run path, so the loader finds the libhilog.so and libffrt.so "
                                            "beside it only on LD_LIBRARY_PATH"});
    } else {
        folders.push_back({"FOLDER-OF-LIBHILOG", "it has no run path: FOLDER-OF-LIBHILOG is the folder that holds "
                                                 "its libhilog.so and libffrt.so"});
    }
    return folders;
}

} // namespace

std::string DefaultPluginPath()
{
    const fs::path folder = ToolFolder();
    const fs::path installed = (folder / CAMTOOL_INSTALLED_PLUGIN).lexically_normal();
    const fs::path built = (folder / CAMTOOL_BUILT_PLUGIN).lexically_normal();
    std::error_code error;
    // The built plug-in is chosen only when it exists and the installed one doesn't. When both are
    // absent the installed path is returned, so a later load error names that one.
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
    // A musl plug-in needs libc.so (glibc's is libc.so.6), which only a musl sysroot holds.
    const bool musl = ReadDynamicSection(path).Needs("libc.so");
    std::string searchPath;
    std::string why = musl ? " (it needs musl's libc.so: " + std::string(theirs->muslRoot) + " is " +
                                 theirs->muslRootIs + ", which holds it and musl's loader"
                           : "";
    for (const SearchFolder &entry : SearchFolders(path, theirs->name)) {
        searchPath += (searchPath.empty() ? "" : ":") + entry.folder;
        why += (why.empty() ? " (" : "; ") + entry.why;
    }
    return hint + ", on this machine under the emulator: " + theirs->emulator + " -L " +
           (musl ? theirs->muslRoot : theirs->gnuRoot) +
           (searchPath.empty() ? " " : " -E LD_LIBRARY_PATH=" + searchPath + " ") + CamtoolBeside(path) + " --plugin " +
           path + " COMMAND ..." + (why.empty() ? "" : why + ")");
}

} // namespace camtool

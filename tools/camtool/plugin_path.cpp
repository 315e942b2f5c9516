/*
 * Works out which plug-in file to load when the user names none, and explains a failed load when
 * the file is for another processor. The default is sought relative to the running executable, not
 * the current folder. Host::Load asks for the hint only after dlopen has failed; the hint reads
 * the ELF header, looks up its machine code in kMachines and builds a command line the user can
 * run. Files are only read as bytes here, so a foreign plug-in can be examined too.
 */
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

namespace camtool {
namespace {

namespace fs = std::filesystem;

// One row per architecture the hint can name; a code without a row gives no hint.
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

// Whether a 64-bit little-endian ELF file names `library` as DT_NEEDED in its
// dynamic section. Any other file, or one cut short, needs nothing.
bool Needs(const std::string &path, std::string_view library)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto read = [&](uint64_t offset, auto *out) {
        // Subtracts instead of adding offset and size, since a huge offset from the file could
        // wrap around. With 120 bytes, an offset of 100 leaves 20, too few for a 64-byte header,
        // and the read is refused.
        if (offset > bytes.size() || bytes.size() - offset < sizeof *out) {
            return false;
        }
        std::memcpy(out, bytes.data() + offset, sizeof *out);
        return true;
    };
    Elf64_Ehdr header{};
    // The structs below fit only the 64-bit layout, so a 32-bit plug-in ends here with false and
    // its hint says nothing of libc++.
    if (!read(0, &header) || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr)) {
        return false;
    }
    Elf64_Shdr dynamic{};
    Elf64_Shdr strings{};
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        if (!read(header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), &dynamic)) {
            return false;
        }
        if (dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        // sh_link of the dynamic section is the index of the string table that holds its names.
        // The table's extent is checked here because the view below is built on it directly.
        if (!read(header.e_shoff + uint64_t{dynamic.sh_link} * sizeof(Elf64_Shdr), &strings) ||
            strings.sh_offset > bytes.size() || bytes.size() - strings.sh_offset < strings.sh_size) {
            return false;
        }
        const std::string_view names(bytes.data() + strings.sh_offset, strings.sh_size);
        for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            // DT_NULL ends the list even when the section has room for more entries.
            if (!read(dynamic.sh_offset + at, &entry) || entry.d_tag == DT_NULL) {
                break;
            }
            // The value is an offset into the string table, and the name runs to the next zero
            // byte. With an offset of 1 and the zero at 10, the length is 9, as for "libc.so.6".
            // If no zero follows, find gives npos and substr stops at the table's end.
            if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names.size() &&
                names.substr(entry.d_un.d_val, names.find('\0', entry.d_un.d_val) - entry.d_un.d_val) == library) {
                return true;
            }
        }
    }
    return false;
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
    // A file shorter than a 64-bit ELF header, or without the ELF magic, gets no hint, and the
    // caller keeps dlopen's own message.
    if (!file.read(reinterpret_cast<char *>(header.data()), static_cast<std::streamsize>(header.size())) ||
        !std::equal(header.begin(), header.begin() + SELFMAG, ELFMAG)) {
        return "";
    }
    // e_machine lies at the same place in both classes; the data byte gives its byte order.
    const size_t at = offsetof(Elf64_Ehdr, e_machine);
    const bool little = header[EI_DATA] == ELFDATA2LSB;
    // For aarch64, code 183 or 0xB7, a little-endian file holds B7 00: 0xB7 | 0x00 << 8 is 183.
    // Reading by bytes makes the result independent of this machine's own order.
    const uint16_t code =
        static_cast<uint16_t>(little ? header[at] | header[at + 1] << 8 : header[at] << 8 | header[at + 1]);
    const Machine *theirs = FindMachine(code);
    const Machine *ours = FindMachine(kOwnMachine);
    // With the same architecture the load failed for some other reason, which this hint can't
    // explain.
    if (code == kOwnMachine || theirs == nullptr) {
        return "";
    }
    std::string hint = path + " is a plug-in built for " + theirs->name + " and this camtool is built for " +
                       (ours != nullptr ? ours->name : "another architecture") + "; run the " + theirs->name +
                       " camtool instead";
    // The emulator's loader finds the C library under -L but not a libc++
    // kept elsewhere; where that one is, only the user knows.
    const bool libcxx = Needs(path, "libc++.so.1");
    // -E sets the variable for the emulated program rather than for the emulator itself. COMMAND
    // and FOLDER-OF-LIBC++ are left for the user to fill in.
    hint += ", on this machine under the emulator: " + std::string(theirs->emulator) +
            (libcxx ? " -E LD_LIBRARY_PATH=FOLDER-OF-LIBC++ " : " ") + CamtoolBeside(path) + " --plugin " + path +
            " COMMAND ...";
    return libcxx
               ? hint + " (it needs libc++.so.1 of " + theirs->name + ": FOLDER-OF-LIBC++ is the folder that holds it)"
               : hint;
}

} // namespace camtool

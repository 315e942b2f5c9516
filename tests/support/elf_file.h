// Reads a 64-bit ELF file from disk: its sections by name and its build id.
#ifndef TESTS_ELF_FILE_H
#define TESTS_ELF_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace camtest {

class ElfFile {
public:
    explicit ElfFile(const std::string &path);

    bool Valid() const { return valid_; }
    std::string_view Bytes() const { return bytes_; }
    // The file bytes of a section, or nothing when it is absent.
    std::optional<std::string_view> Section(std::string_view name) const;
    // Name and bytes of every section that is loaded into memory.
    std::vector<std::pair<std::string, std::string_view>> LoadedSections() const;
    // The first 32-bit word of the GNU build-id descriptor.
    std::optional<uint32_t> BuildIdWord() const;
    // The address a section is linked at, or nothing when it is absent.
    std::optional<uint64_t> SectionAddress(std::string_view name) const;
    // The function of the static symbol table that starts at an address, or
    // nothing when none does.
    std::optional<std::string> FunctionAt(uint64_t address) const;
    // The address of a function of the static symbol table.
    std::optional<uint64_t> FunctionAddress(std::string_view name) const;
    // The library search path of the dynamic section (DT_RUNPATH, else
    // DT_RPATH), or nothing when the file has none.
    std::optional<std::string> RunPath() const;

private:
    template <typename Visit> void ForEachSection(Visit visit) const;
    // Each fixed-size entry of the sections of one type, with the strings of the linked section.
    template <typename Entry, typename Visit> void ForEachEntry(uint32_t sectionType, Visit visit) const;
    template <typename Visit> void ForEachFunction(Visit visit) const;

    std::string bytes_;
    bool valid_ = false;
};

} // namespace camtest

#endif

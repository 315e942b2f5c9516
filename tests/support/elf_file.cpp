/*
 * Reads a whole ELF file into memory once and answers each lookup by walking its section headers
 * again. The walk is layered: ForEachSection decodes headers, ForEachEntry cuts the sections of
 * one type into fixed-size records, and ForEachFunction narrows those to function symbols. Nothing
 * is indexed, and in lookups for a single value a later match replaces an earlier one. When the
 * constructor's check fails, the walk visits nothing and the lookups come back empty. Section
 * bytes are returned as views into bytes_, so the ElfFile must outlive them.
 */
#include "elf_file.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace camtest {

ElfFile::ElfFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    bytes_ = content.str();
    // A file that cannot be opened leaves bytes_ empty and fails the size test. That test has to
    // come first, because the magic and class bytes are read from inside the header.
    valid_ = bytes_.size() >= sizeof(Elf64_Ehdr) && std::memcmp(bytes_.data(), ELFMAG, SELFMAG) == 0 &&
             bytes_[EI_CLASS] == ELFCLASS64;
}

template <typename Visit> void ElfFile::ForEachSection(Visit visit) const
{
    if (!valid_) {
        return;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, bytes_.data(), sizeof header);
    auto sectionAt = [&](size_t index) {
        Elf64_Shdr section;
        // The struct is copied out because an offset into a char buffer need not be aligned for
        // it. The stride is the file's own e_shentsize, not sizeof section.
        std::memcpy(&section, bytes_.data() + header.e_shoff + index * header.e_shentsize, sizeof section);
        return section;
    };
    auto dataOf = [&](const Elf64_Shdr &section) {
        // SHT_NOBITS sections such as .bss have a size in memory but no bytes in the file, so
        // sh_size must not be used to cut a view for them.
        return section.sh_type == SHT_NOBITS ? std::string_view()
                                             : std::string_view(bytes_).substr(section.sh_offset, section.sh_size);
    };
    const Elf64_Shdr names = sectionAt(header.e_shstrndx);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr section = sectionAt(i);
        const std::string_view linked = section.sh_link < header.e_shnum ? dataOf(sectionAt(section.sh_link)) : "";
        // The name is a temporary that lives only for this call, so a visitor that keeps it must
        // copy it, as LoadedSections does.
        visit(std::string(bytes_.data() + names.sh_offset + section.sh_name), section, dataOf(section), linked);
    }
}

std::optional<std::string_view> ElfFile::Section(std::string_view name) const
{
    std::optional<std::string_view> found;
    ForEachSection([&](const std::string &sectionName, const Elf64_Shdr &, std::string_view data, std::string_view) {
        if (sectionName == name) {
            found = data;
        }
    });
    return found;
}

std::vector<std::pair<std::string, std::string_view>> ElfFile::LoadedSections() const
{
    std::vector<std::pair<std::string, std::string_view>> loaded;
    ForEachSection([&](const std::string &name, const Elf64_Shdr &section, std::string_view data, std::string_view) {
        if ((section.sh_flags & SHF_ALLOC) != 0) {
            loaded.emplace_back(name, data);
        }
    });
    return loaded;
}

std::optional<uint32_t> ElfFile::BuildIdWord() const
{
    auto note = Section(".note.gnu.build-id");
    // The smallest usable note is 20 bytes: a 12-byte header, the 4-byte owner name and one
    // descriptor word, which therefore starts at offset 16.
    if (!note || note->size() < sizeof(Elf64_Nhdr) + 4 + sizeof(uint32_t)) {
        return std::nullopt;
    }
    Elf64_Nhdr header;
    std::memcpy(&header, note->data(), sizeof header);
    if (header.n_type != NT_GNU_BUILD_ID || header.n_namesz != 4) {
        return std::nullopt;
    }
    uint32_t word;
    std::memcpy(&word, note->data() + sizeof header + 4, sizeof word);
    return word;
}

std::optional<uint64_t> ElfFile::SectionAddress(std::string_view name) const
{
    std::optional<uint64_t> found;
    ForEachSection([&](const std::string &sectionName, const Elf64_Shdr &section, std::string_view, std::string_view) {
        if (sectionName == name) {
            found = section.sh_addr;
        }
    });
    return found;
}

template <typename Entry, typename Visit> void ElfFile::ForEachEntry(uint32_t sectionType, Visit visit) const
{
    ForEachSection([&](const std::string &, const Elf64_Shdr &section, std::string_view data, std::string_view names) {
        if (section.sh_type != sectionType) {
            return;
        }
        // A partial entry at the end is skipped: 50 bytes of 24-byte symbols give entries at 0 and
        // 24.
        for (size_t at = 0; at + sizeof(Entry) <= data.size(); at += sizeof(Entry)) {
            Entry entry;
            std::memcpy(&entry, data.data() + at, sizeof entry);
            visit(entry, names);
        }
    });
}

template <typename Visit> void ElfFile::ForEachFunction(Visit visit) const
{
    ForEachEntry<Elf64_Sym>(SHT_SYMTAB, [&](const Elf64_Sym &symbol, std::string_view names) {
        if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && symbol.st_name < names.size()) {
            visit(std::string_view(names.data() + symbol.st_name), symbol.st_value);
        }
    });
}

std::optional<std::string> ElfFile::FunctionAt(uint64_t address) const
{
    std::optional<std::string> found;
    ForEachFunction([&](std::string_view name, uint64_t value) {
        if (value == address) {
            found = std::string(name);
        }
    });
    return found;
}

std::optional<uint64_t> ElfFile::FunctionAddress(std::string_view name) const
{
    std::optional<uint64_t> found;
    ForEachFunction([&](std::string_view symbolName, uint64_t value) {
        if (symbolName == name) {
            found = value;
        }
    });
    return found;
}

std::optional<std::string> ElfFile::RunPath() const
{
    // The two tags are kept apart so that DT_RUNPATH wins whichever comes first in the section.
    std::optional<std::string> runPath;
    std::optional<std::string> rPath;
    ForEachEntry<Elf64_Dyn>(SHT_DYNAMIC, [&](const Elf64_Dyn &entry, std::string_view names) {
        if ((entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH) && entry.d_un.d_val < names.size()) {
            (entry.d_tag == DT_RUNPATH ? runPath : rPath) = std::string(names.data() + entry.d_un.d_val);
        }
    });
    return runPath ? runPath : rPath;
}

} // namespace camtest

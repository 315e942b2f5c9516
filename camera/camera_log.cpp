/*
 * Turns a log format into a compact reference: the first word of this library's build ID plus the
 * offset of the format within its section. The library is found by searching the loaded objects
 * for the one that contains an address of this code, and its note segments are then walked for the
 * build ID. The word is looked up once and kept, while the offset is computed on every call.
 */
#include "camera/camera_log.h"

#include <elf.h>
#include <link.h>

#include <cstring>

int32_t gHalLogLevel = 4;

// The linker marks the bounds of the section that holds every full format.
extern "C" const char __start__hilog_[] __attribute__((visibility("hidden")));

namespace HalCamera {
namespace {

struct BuildIdSearch {
    ElfW(Addr) address; // an address inside this library
    uint32_t word;
    bool found;
};

// The first word of a GNU build-id note among [note, end), if there is one.
bool FindBuildIdWord(const char *note, const char *end, uint32_t *word)
{
    constexpr size_t kAlign = 4;
    // Rounds up to a multiple of 4, since name and descriptor are padded: 5 becomes 8, 4 stays 4.
    auto align = [](size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); };
    while (static_cast<size_t>(end - note) >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) header;
        std::memcpy(&header, note, sizeof header);
        const char *name = note + sizeof header;
        const char *desc = name + align(header.n_namesz);
        // This must come before name and desc are read, and it also keeps note from passing end,
        // where the unsigned loop condition would wrap.
        if (desc + align(header.n_descsz) > end) {
            return false;
        }
        // The name size of 4 counts the zero after "GNU".
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
            header.n_descsz >= sizeof *word) {
            std::memcpy(word, desc, sizeof *word);
            return true;
        }
        note = desc + align(header.n_descsz);
    }
    return false;
}

bool Contains(const struct dl_phdr_info *info, ElfW(Addr) address)
{
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
        // Comparing the distance from start avoids computing start + p_memsz, which could
        // overflow.
        if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz) {
            return true;
        }
    }
    return false;
}

// Returning 0 lets dl_iterate_phdr go on to the next object; 1 stops it at the one holding the
// address, whether or not a note was found.
int InspectObject(struct dl_phdr_info *info, size_t, void *data)
{
    auto *search = static_cast<BuildIdSearch *>(data);
    if (!Contains(info, search->address)) {
        return 0;
    }
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && !search->found; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE) {
            const char *start = reinterpret_cast<const char *>(info->dlpi_addr + segment.p_vaddr);
            search->found = FindBuildIdWord(start, start + segment.p_memsz, &search->word);
        }
    }
    return 1;
}

// Read once from this library's own build-id note.
uint32_t OwnBuildIdWord()
{
    static const uint32_t kWord = [] {
        // The word starts at 0, which remains the result when no build-id note is found.
        BuildIdSearch search{reinterpret_cast<ElfW(Addr)>(&OwnBuildIdWord), 0, false};
        dl_iterate_phdr(InspectObject, &search);
        return search.word;
    }();
    return kWord;
}

} // namespace

// format must point into the section that begins at __start__hilog_, or the difference means
// nothing.
LogDictRef LogDictionaryRef(const char *format)
{
    return LogDictRef{OwnBuildIdWord(), static_cast<uint32_t>(format - __start__hilog_)};
}

} // namespace HalCamera

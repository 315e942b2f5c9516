/* Preloaded into a program marked BTI: guards the program's code pages, as a loader that
 * enforces BTI does (musl's does not, and the emulator guards only what it loads itself), so
 * from then on every indirect branch into the program must land on a landing pad. */
#define _GNU_SOURCE
#include <link.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef PROT_BTI
#define PROT_BTI 0x10
#endif

static int guard_program(struct dl_phdr_info *info, size_t size, void *unused)
{
    (void)size;
    (void)unused;
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    for (size_t i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X)) {
            continue;
        }
        const uintptr_t start = (info->dlpi_addr + ph->p_vaddr) & -page;
        const uintptr_t end = info->dlpi_addr + ph->p_vaddr + ph->p_memsz;
        if (mprotect((void *)start, end - start, PROT_READ | PROT_EXEC | PROT_BTI) != 0) {
            abort();
        }
    }
    return 1; /* the program is the first object: stop there */
}

__attribute__((constructor)) static void guard(void)
{
    dl_iterate_phdr(guard_program, 0);
}

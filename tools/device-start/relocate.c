/* A static position-independent program relocates itself before anything reads a pointer it
 * holds: nothing else loads it. Its link address is 0, so the load address is where its own
 * ELF header lies, and each relative relocation of its dynamic section adds that address to
 * one word. This code reads only its own pc-relative addresses and no pointer from memory the
 * relocations change. */
#include <elf.h>
#include <stdint.h>

#define HIDDEN __attribute__((visibility("hidden")))

extern const Elf64_Ehdr __ehdr_start HIDDEN;
extern Elf64_Dyn _DYNAMIC[] HIDDEN;

#ifndef DT_RELR
#define DT_RELR 36
#endif

static void ApplyRela(uintptr_t base, const Elf64_Rela *rela, uint64_t size)
{
    for (const Elf64_Rela *end = rela + size / sizeof *rela; rela < end; ++rela) {
        /* Any other kind needs a symbol looked up: better stop than run with a wrong word. */
        if (ELF64_R_TYPE(rela->r_info) != R_AARCH64_RELATIVE) {
            __builtin_trap();
        }
        *(uint64_t *)(base + rela->r_offset) = base + (uint64_t)rela->r_addend;
    }
}

HIDDEN void _start_relocate(void)
{
    const uintptr_t base = (uintptr_t)&__ehdr_start;
    uint64_t rela = 0, relaSize = 0;
    for (const Elf64_Dyn *d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_RELA:
            rela = d->d_un.d_ptr;
            break;
        case DT_RELASZ:
            relaSize = d->d_un.d_val;
            break;
        case DT_RELR: /* packed relocations, which this toolchain's linker does not write */
            __builtin_trap();
        }
    }
    if (relaSize != 0) {
        ApplyRela(base, (const Elf64_Rela *)(base + rela), relaSize);
    }
    __asm__ volatile("" ::: "memory"); /* every later load sees the relocated words */
}

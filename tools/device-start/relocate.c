/* A static position-independent program relocates itself before anything reads a pointer it
 * holds: nothing else loads it. Its link address is 0, so the load address is where its own
 * ELF header lies, and each relative relocation of its dynamic section (RELA or the packed
 * RELR form) adds that address to one word. This code reads only its own pc-relative
 * addresses and no pointer from memory the relocations change. */
#include <elf.h>
#include <stdint.h>

#define HIDDEN __attribute__((visibility("hidden")))

extern const Elf64_Ehdr __ehdr_start HIDDEN;
extern Elf64_Dyn _DYNAMIC[] HIDDEN;

#ifndef DT_RELRSZ
#define DT_RELRSZ 35
#define DT_RELR 36
#endif

static void apply_rela(uintptr_t base, const Elf64_Rela *rela, uint64_t size)
{
    for (const Elf64_Rela *end = rela + size / sizeof *rela; rela < end; ++rela) {
        if (ELF64_R_TYPE(rela->r_info) == R_AARCH64_RELATIVE) {
            *(uint64_t *)(base + rela->r_offset) = base + (uint64_t)rela->r_addend;
        }
    }
}

/* RELR: an even entry is the address of a word to relocate; an odd one is a bitmap of the
 * 63 words that follow the last address, bit i for word i. */
static void apply_relr(uintptr_t base, const uint64_t *relr, uint64_t size)
{
    uint64_t *where = 0;
    for (const uint64_t *end = relr + size / sizeof *relr; relr < end; ++relr) {
        if ((*relr & 1) == 0) {
            where = (uint64_t *)(base + *relr);
            *where++ += base;
            continue;
        }
        for (uint64_t bits = *relr >> 1, i = 0; bits != 0; bits >>= 1, ++i) {
            if (bits & 1) {
                where[i] += base;
            }
        }
        where += 63;
    }
}

HIDDEN void _start_relocate(void)
{
    const uintptr_t base = (uintptr_t)&__ehdr_start;
    uint64_t rela = 0, rela_size = 0, relr = 0, relr_size = 0;
    for (const Elf64_Dyn *d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_RELA:
            rela = d->d_un.d_ptr;
            break;
        case DT_RELASZ:
            rela_size = d->d_un.d_val;
            break;
        case DT_RELR:
            relr = d->d_un.d_ptr;
            break;
        case DT_RELRSZ:
            relr_size = d->d_un.d_val;
            break;
        }
    }
    if (rela_size != 0) {
        apply_rela(base, (const Elf64_Rela *)(base + rela), rela_size);
    }
    if (relr_size != 0) {
        apply_relr(base, (const uint64_t *)(base + relr), relr_size);
    }
    __asm__ volatile("" ::: "memory"); /* every later load sees the relocated words */
}

/* The C half of the program's entry: argc and argv from the block the kernel laid out, then
 * musl's start-up, which runs the constructors and exits with main's result. _init and _fini
 * are weak: no start file defines them (constructors run from .init_array), and musl takes
 * a null one. */
int __libc_start_main(int (*)(int, char **, char **), int, char **, void (*)(void), void (*)(void), void (*)(void));
int main(int, char **, char **);
__attribute__((weak)) void _init(void);
__attribute__((weak)) void _fini(void);

#ifdef SELF_RELOCATE
void _start_relocate(void);
#endif

__attribute__((visibility("hidden"), noreturn, used)) void _start_c(long *block)
{
#ifdef SELF_RELOCATE
    _start_relocate();
#endif
    __libc_start_main(main, (int)block[0], (char **)(block + 1), _init, _fini, 0);
    __builtin_unreachable();
}

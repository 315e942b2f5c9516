/* A library that needs a name glibc's libgcc brings in and no musl library defines. */
extern unsigned long __getauxval(unsigned long type);

unsigned long HardwareCaps(void)
{
    return __getauxval(16);
}

/* Preloaded into camtool to make its C library's dlclose keep every library
 * loaded, as some C libraries do: a plug-in loaded again is then the same
 * module, with the state its last record left. */
__attribute__((visibility("default"))) int dlclose(void *handle)
{
    (void)handle;
    return 0;
}

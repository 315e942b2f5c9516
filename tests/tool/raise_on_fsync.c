/* Preloaded into camtool by the interruption test. The first fsync comes in
 * the middle of writing an output file, after the temporary file is written
 * and before it is renamed: it sends the process the signal whose number
 * CAMTOOL_TEST_SIGNAL holds, as a user's Ctrl-C or kill would at that moment. */
#include <signal.h>
#include <stdlib.h>

__attribute__((visibility("default"))) int fsync(int fd)
{
    const char *signal = getenv("CAMTOOL_TEST_SIGNAL");
    (void)fd;
    if (signal != NULL) {
        raise(atoi(signal));
    }
    return 0;
}

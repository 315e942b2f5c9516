/*
 * Runs the rows that the kRegistered initialisers registered before main.
 */
#include "compare.h"

int main(int argc, char **argv)
{
    return bench::RunComparisons(argc, argv);
}

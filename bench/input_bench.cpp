// Formatted input beside glibc's sscanf/fscanf, the Safe C Library's sscanf_s and std::from_chars.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>

#include "bounded/bounded.h"
#include "compare.h"
#include "peer_library.h"

namespace {

using SafecSscanf = int (*)(const char *, const char *, ...);

constexpr unsigned kWordSize = 64;

struct Fields {
    int a, b, c;
    double d;
    char word[kWordSize];
};

// One sscanf row: parse(input, fields) returns the fields assigned; a wrong count fails the row.
template <typename Parse>
void AddScanRow(const char *subject, const char *impl, const char *input, int expected, Parse parse)
{
    const int64_t sizes[] = {static_cast<int64_t>(strlen(input))};
    bench::AddRows(subject, impl, sizes, [input, expected, parse](benchmark::State &state) {
        Fields fields{};
        for (auto _ : state) {
            const int got = parse(input, fields);
            if (got != expected) {
                state.SkipWithError("wrong field count");
                break;
            }
            benchmark::DoNotOptimize(fields);
            benchmark::ClobberMemory();
        }
    });
}

const char *SkipSpace(const char *p)
{
    while (*p == ' ') {
        ++p;
    }
    return p;
}

// Integers with std::from_chars, white space skipped by hand as %d would.
int FromCharsInts(const char *input, int *out, int count)
{
    const char *p = input;
    const char *end = input + strlen(input);
    for (int i = 0; i < count; ++i) {
        p = SkipSpace(p);
        const auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc()) {
            return i;
        }
        p = next;
    }
    return count;
}

// The same format and input through ours, glibc and, when it loads, the Safe C Library.
// ours(input, fields) and plain(scan, input, fields) take the scanner so that glibc's sscanf
// and the Safe C Library's sscanf_s share the call.
template <typename Ours, typename Plain>
void CompareScan(const char *subject, const char *input, int expected, Ours ours, Plain plain)
{
    AddScanRow(subject, bench::kOurs, input, expected, ours);
    AddScanRow(subject, "glibc", input, expected,
               [plain](const char *in, Fields &f) { return plain(static_cast<SafecSscanf>(sscanf), in, f); });
    if (auto safec = bench::Safec().find<SafecSscanf>("sscanf_s")) {
        AddScanRow(subject, "safec", input, expected,
                   [plain, safec](const char *in, Fields &f) { return plain(safec, in, f); });
    }
}

constexpr int kFileIntegers = 100000;

// One integer of a file and its line end: as text (through the stream's narrow or wide side, which
// orients it for the reader), or as the 4-byte units fwscanf_s reads.
void WriteText(FILE *file, int value)
{
    std::fprintf(file, "%d\n", value);
}

void WriteWideText(FILE *file, int value)
{
    std::fwprintf(file, L"%d\n", value);
}

void WriteUnits(FILE *file, int value)
{
    wchar_t units[16];
    const int count = std::swprintf(units, 16, L"%d\n", value);
    std::fwrite(units, sizeof units[0], static_cast<size_t>(count), file);
}

// Reads kFileIntegers integers from a file, one call each; the file is rewound every iteration.
template <typename Scan> void AddFileRow(const char *subject, const char *impl, void (*write)(FILE *, int), Scan scan)
{
    const int64_t sizes[] = {kFileIntegers};
    bench::AddRows(subject, impl, sizes, [scan, write](benchmark::State &state) {
        FILE *file = tmpfile();
        for (int i = 0; i < kFileIntegers; ++i) {
            write(file, i * 37 - 500000);
        }
        for (auto _ : state) {
            rewind(file);
            long long sum = 0;
            for (int i = 0; i < kFileIntegers; ++i) {
                int value = 0;
                if (scan(file, &value) != 1) {
                    state.SkipWithError("short read");
                    break;
                }
                sum += value;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kFileIntegers);
        fclose(file);
    });
}

const bool kRegistered = [] {
    CompareScan(
        "sscanf_s(%d)", "1234567", 1, [](const char *in, Fields &f) { return sscanf_s(in, "%d", &f.a); },
        [](SafecSscanf scan, const char *in, Fields &f) { return scan(in, "%d", &f.a); });
    AddScanRow("sscanf_s(%d)", "from_chars", "1234567", 1,
               [](const char *in, Fields &f) { return FromCharsInts(in, &f.a, 1); });

    CompareScan(
        "sscanf_s(%d%d%d)", "123 45678 -9012", 3,
        [](const char *in, Fields &f) { return sscanf_s(in, "%d %d %d", &f.a, &f.b, &f.c); },
        [](SafecSscanf scan, const char *in, Fields &f) { return scan(in, "%d %d %d", &f.a, &f.b, &f.c); });
    AddScanRow("sscanf_s(%d%d%d)", "from_chars", "123 45678 -9012", 3, [](const char *in, Fields &f) {
        int values[3];
        const int got = FromCharsInts(in, values, 3);
        f.a = values[0];
        f.b = values[1];
        f.c = values[2];
        return got;
    });

    // glibc's %s takes no size; the size after the pointer is an ignored extra argument there.
    CompareScan(
        "sscanf_s(%s)", "camera_module_r264 rest", 1,
        [](const char *in, Fields &f) { return sscanf_s(in, "%s", f.word, kWordSize); },
        [](SafecSscanf scan, const char *in, Fields &f) { return scan(in, "%s", f.word, kWordSize); });
    CompareScan(
        "sscanf_s(%[a-z])", "abcdefghijklmnop123", 1,
        [](const char *in, Fields &f) { return sscanf_s(in, "%[a-z]", f.word, kWordSize); },
        [](SafecSscanf scan, const char *in, Fields &f) { return scan(in, "%[a-z]", f.word, kWordSize); });

    CompareScan(
        "sscanf_s(%lf)", "3.14159265358979", 1, [](const char *in, Fields &f) { return sscanf_s(in, "%lf", &f.d); },
        [](SafecSscanf scan, const char *in, Fields &f) { return scan(in, "%lf", &f.d); });
    AddScanRow("sscanf_s(%lf)", "from_chars", "3.14159265358979", 1, [](const char *in, Fields &f) {
        const auto [next, ec] = std::from_chars(in, in + strlen(in), f.d);
        return ec == std::errc() && next != in ? 1 : 0;
    });

    AddFileRow("fscanf_s(%d)", bench::kOurs, WriteText,
               [](FILE *file, int *value) { return fscanf_s(file, "%d", value); });
    AddFileRow("fscanf_s(%d)", "glibc", WriteText, [](FILE *file, int *value) { return fscanf(file, "%d", value); });
    // Each wide reader in its own file format: ours reads units, glibc's fwscanf multibyte text.
    AddFileRow("fwscanf_s(%d)", bench::kOurs, WriteUnits,
               [](FILE *file, int *value) { return fwscanf_s(file, L"%d", value); });
    AddFileRow("fwscanf_s(%d)", "glibc", WriteWideText,
               [](FILE *file, int *value) { return std::fwscanf(file, L"%d", value); });
    return true;
}();

} // namespace

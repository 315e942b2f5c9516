/* snprintf_s against glibc snprintf, stb_sprintf, the Safe C Library's snprintf_s and {fmt}'s format_to_n,
 * side by side on the same formats; ends with a table of time ratios ours / peer. */
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#define STB_SPRINTF_IMPLEMENTATION
#include <stb_sprintf.h>

#include "bounded/bounded.h"

namespace {

constexpr size_t kDestSize = 256;

/* The Safe C Library exports names that are ours as well, so it is loaded on its own. */
using SafecSnprintf = int (*)(char *, size_t, size_t, const char *, ...);

SafecSnprintf LoadSafec()
{
    void *library = dlopen("libsafec.so.3", RTLD_NOW | RTLD_LOCAL);
    return library == nullptr ? nullptr : reinterpret_cast<SafecSnprintf>(dlsym(library, "_snprintf_s_chk"));
}

const SafecSnprintf safecSnprintf = LoadSafec();

const std::string text64(64, 's');
void *const pointer = reinterpret_cast<void *>(0x7ffd1234abcdull);

/* One format, written once per library. Each call formats into dest and returns the length or a result code. */
struct Case {
    const char *name;
    std::function<int(char *)> ours;
    std::function<int(char *)> glibc;
    std::function<int(char *)> stb;
    std::function<int(char *)> safec;
    std::function<int(char *)> fmt;
};

template <typename... Args> int FmtFormat(char *dest, fmt::format_string<Args...> format, Args &&...args)
{
    auto result = fmt::format_to_n(dest, kDestSize - 1, format, std::forward<Args>(args)...);
    *result.out = '\0';
    return static_cast<int>(result.size);
}

std::vector<Case> Cases()
{
    const int number = 1234567;
    return {
        {"int %d", [=](char *d) { return snprintf_s(d, kDestSize, kDestSize - 1, "%d", number); },
         [=](char *d) { return std::snprintf(d, kDestSize, "%d", number); },
         [=](char *d) { return stbsp_snprintf(d, kDestSize, "%d", number); },
         [=](char *d) { return safecSnprintf(d, kDestSize, kDestSize, "%d", number); },
         [=](char *d) { return FmtFormat(d, "{}", number); }},
        {"mixed",
         [](char *d) {
             return snprintf_s(d, kDestSize, kDestSize - 1, "%d %s %08x %c %-10s %llu", -42, "hello", 0xbeefu, 'c',
                               "left", 12345678901234ull);
         },
         [](char *d) {
             return std::snprintf(d, kDestSize, "%d %s %08x %c %-10s %llu", -42, "hello", 0xbeefu, 'c', "left",
                                  12345678901234ull);
         },
         [](char *d) {
             return stbsp_snprintf(d, kDestSize, "%d %s %08x %c %-10s %llu", -42, "hello", 0xbeefu, 'c', "left",
                                   12345678901234ull);
         },
         [](char *d) {
             return safecSnprintf(d, kDestSize, kDestSize, "%d %s %08x %c %-10s %llu", -42, "hello", 0xbeefu, 'c',
                                  "left", 12345678901234ull);
         },
         [](char *d) {
             return FmtFormat(d, "{} {} {:08x} {} {:<10} {}", -42, "hello", 0xbeefu, 'c', "left", 12345678901234ull);
         }},
        {"string %s (64)", [](char *d) { return snprintf_s(d, kDestSize, kDestSize - 1, "%s", text64.c_str()); },
         [](char *d) { return std::snprintf(d, kDestSize, "%s", text64.c_str()); },
         [](char *d) { return stbsp_snprintf(d, kDestSize, "%s", text64.c_str()); },
         [](char *d) { return safecSnprintf(d, kDestSize, kDestSize, "%s", text64.c_str()); },
         [](char *d) { return FmtFormat(d, "{}", text64); }},
        {"float %.3f", [](char *d) { return snprintf_s(d, kDestSize, kDestSize - 1, "%.3f", 3.14159265); },
         [](char *d) { return std::snprintf(d, kDestSize, "%.3f", 3.14159265); },
         [](char *d) { return stbsp_snprintf(d, kDestSize, "%.3f", 3.14159265); },
         [](char *d) { return safecSnprintf(d, kDestSize, kDestSize, "%.3f", 3.14159265); },
         [](char *d) { return FmtFormat(d, "{:.3f}", 3.14159265); }},
        {"pointer %p", [](char *d) { return snprintf_s(d, kDestSize, kDestSize - 1, "%p", pointer); },
         [](char *d) { return std::snprintf(d, kDestSize, "%p", pointer); },
         [](char *d) { return stbsp_snprintf(d, kDestSize, "%p", pointer); },
         [](char *d) { return safecSnprintf(d, kDestSize, kDestSize, "%p", pointer); },
         [](char *d) { return FmtFormat(d, "{}", fmt::ptr(pointer)); }},
    };
}

const char *const kPeers[] = {"glibc", "stb", "safec", "fmt"};

void Run(benchmark::State &state, const std::function<int(char *)> &call)
{
    char dest[kDestSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dest);
        int result = call(dest);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    if (call(dest) < 0) {
        state.SkipWithError("the call failed");
    }
}

/* Keeps the fastest time of each benchmark across repetitions. */
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            std::string name = run.run_name.function_name;
            double time = run.GetAdjustedCPUTime();
            auto found = best_.find(name);
            best_[name] = found == best_.end() ? time : std::min(found->second, time);
        }
    }

    void PrintRatios(const std::vector<Case> &cases) const
    {
        std::printf("\n%-16s %10s", "ours / peer", "ours ns");
        for (const char *peer : kPeers) {
            std::printf(" %8s", peer);
        }
        std::printf("\n");
        for (const Case &c : cases) {
            auto ours = best_.find(std::string(c.name) + "/ours");
            if (ours == best_.end()) {
                continue;
            }
            std::printf("%-16s %10.1f", c.name, ours->second);
            for (const char *peer : kPeers) {
                auto other = best_.find(std::string(c.name) + "/" + peer);
                if (other == best_.end() || other->second <= 0) {
                    std::printf(" %8s", "-");
                } else {
                    std::printf(" %8.2f", ours->second / other->second);
                }
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> best_;
};

void Register(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        const std::pair<const char *, const std::function<int(char *)> *> calls[] = {
            {"ours", &c.ours}, {"glibc", &c.glibc}, {"stb", &c.stb}, {"safec", &c.safec}, {"fmt", &c.fmt}};
        for (const auto &[library, call] : calls) {
            if (std::strcmp(library, "safec") == 0 && safecSnprintf == nullptr) {
                continue;
            }
            std::string name = std::string(c.name) + "/" + library;
            benchmark::RegisterBenchmark(name.c_str(), [call = *call](benchmark::State &state) { Run(state, call); });
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Case> cases = Cases();
    Register(cases);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(cases);
    benchmark::Shutdown();
    if (safecSnprintf == nullptr) {
        std::printf("libsafec.so.3 not found: the Safe C Library column is empty\n");
    }
    return 0;
}

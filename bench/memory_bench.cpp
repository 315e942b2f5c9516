// The memory functions beside glibc (the physical limit) and the Safe C Library.
#include <cstring>
#include <cwchar>
#include <span>
#include <type_traits>

#include "bounded/bounded.h"
#include "buffers.h"
#include "compare.h"
#include "peer_library.h"

namespace {

using bench::kSafecUnknownSize;

// Each is a multiple of a 4-byte wchar_t, so the wide rows lose nothing when bytes are divided
// into characters: 8 bytes are 2 characters, 65536 are 16384.
constexpr int64_t kSizes[] = {8, 16, 64, 256, 4096, 65536}; // bytes
// 13 and 31 are no multiple of a wider unit, so these sizes suit byte rows; as 4-byte characters
// 13 would copy 12 bytes yet be counted as 13.
constexpr int64_t kSmallSizes[] = {8, 13, 16, 31, 64};      // bytes, the rows at odd addresses

// Where the rows named @odd put their ends: odd, and apart by two, so neither end is word-aligned.
struct Placement {
    // Both shifts are in bytes and are added before the cast to Unit, so a wide row needs
    // multiples of sizeof(Unit) here.
    size_t destShift;
    size_t srcShift;
};
constexpr Placement kAligned{0, 0};
// The shared buffers start on a page, so dest lies at 1 and src at 3 modulo 8: aligning one end
// still leaves the other unaligned.
constexpr Placement kOdd{1, 3};

// copy(dest, destSize, src, count), sizes and counts in Units; the row's size is in bytes.
template <typename Unit, typename Copy>
void AddCopyRows(const char *subject, const char *impl, Copy copy, std::span<const int64_t> sizes = kSizes,
                 Placement at = kAligned)
{
    // The body runs long after this function has returned, hence the captures by value.
    bench::AddRows(subject, impl, sizes, [copy, at](benchmark::State &state) {
        size_t count = static_cast<size_t>(state.range(0)) / sizeof(Unit);
        bench::Buffers buffers = bench::SharedBuffers(static_cast<size_t>(state.range(0)));
        auto *src = reinterpret_cast<Unit *>(buffers.src + at.srcShift);
        auto *dest = reinterpret_cast<Unit *>(buffers.dest + at.destShift);
        for (auto _ : state) {
            // The capacity equals the count, so the copy exactly fills dest. Consuming the result
            // and clobbering memory keep the compiler from dropping a copy whose output is not
            // read.
            benchmark::DoNotOptimize(copy(dest, count, src, count));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * state.range(0));
    });
}

// ours and plain take (dest, destSize, src, count); the Safe C Library's form adds two object sizes.
template <typename Unit, typename Ours, typename Plain>
void CompareCopy(const char *subject, Ours ours, const char *plainName, Plain plain, const char *safecSymbol)
{
    using Pointer = std::conditional_t<std::is_same_v<Unit, wchar_t>, wchar_t, void> *;
    using ConstPointer = std::conditional_t<std::is_same_v<Unit, wchar_t>, const wchar_t, const void> *;
    using SafecCopy = int (*)(Pointer, size_t, ConstPointer, size_t, size_t, size_t);
    // Ours goes first because a peer's row gets its ratio from a measurement of ours that already
    // exists.
    AddCopyRows<Unit>(subject, bench::kOurs, ours);
    AddCopyRows<Unit>(subject, plainName, plain);
    // A null result, from a missing library or symbol, just leaves out the safec rows; the other
    // two stay.
    if (auto safec = bench::Safec().find<SafecCopy>(safecSymbol)) {
        AddCopyRows<Unit>(subject, "safec", [safec](Unit *dest, size_t destSize, const Unit *src, size_t count) {
            return safec(dest, destSize, src, count, kSafecUnknownSize, kSafecUnknownSize);
        });
    }
}

// The fill of the aligned rows is 0, the commonest; the @odd rows fill with 0x41 at dest + 1.
struct FillRow {
    std::span<const int64_t> sizes;
    int value;
    size_t shift;
};
constexpr FillRow kZeroFill{kSizes, 0, 0};
constexpr FillRow kOddFill{kSmallSizes, 0x41, 1};

template <typename Fill> void AddFillRows(const char *subject, const char *impl, Fill fill, FillRow row)
{
    bench::AddRows(subject, impl, row.sizes, [fill, row](benchmark::State &state) {
        size_t count = static_cast<size_t>(state.range(0));
        unsigned char *dest = bench::SharedBuffers(count).dest + row.shift;
        // Writes dest before the timed loop, so page faults of a first touch are not measured. The
        // value 1 differs from both fill values in use, 0 and 0x41.
        std::memset(dest, 1, count);
        for (auto _ : state) {
            benchmark::DoNotOptimize(fill(dest, count, row.value, count));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * state.range(0));
    });
}

template <typename Ours> void CompareFill(const char *subject, Ours ours, FillRow row = kZeroFill)
{
    using SafecFill = int (*)(void *, size_t, int, size_t, size_t);
    AddFillRows(subject, bench::kOurs, ours, row);
    // memset has no capacity parameter, so the wrapper accepts destSize and drops it to fit the
    // call shape shared by the fill rows.
    AddFillRows(
        subject, "glibc-memset",
        [](void *dest, size_t, int fill, size_t count) { return std::memset(dest, fill, count); }, row);
    if (auto safec = bench::Safec().find<SafecFill>("_memset_s_chk")) {
        AddFillRows(
            subject, "safec",
            [safec](void *dest, size_t destSize, int fill, size_t count) {
                // A fill has one buffer, so one object size is passed where the copies pass two.
                return safec(dest, destSize, fill, count, kSafecUnknownSize);
            },
            row);
    }
}

// The function is a template argument, so each one gives a closure type of its own and is called
// directly, not through a stored pointer. A function-like macro expands only before a parenthesis,
// so kOur<memcpy_s> names the function itself.
template <auto fn> constexpr auto kOur = [](auto... args) { return fn(args...); };

constexpr auto kMemcpy = [](void *dest, size_t, const void *src, size_t count) {
    return std::memcpy(dest, src, count);
};
constexpr auto kMemmove = [](void *dest, size_t, const void *src, size_t count) {
    return std::memmove(dest, src, count);
};
// Here count is in wide characters, as AddCopyRows passes it for wchar_t, not in bytes.
constexpr auto kWmemcpy = [](wchar_t *dest, size_t, const wchar_t *src, size_t count) {
    return std::wmemcpy(dest, src, count);
};
constexpr auto kWmemmove = [](wchar_t *dest, size_t, const wchar_t *src, size_t count) {
    return std::wmemmove(dest, src, count);
};

// The size-specialised copies at odd addresses beside glibc's memcpy at the same addresses.
template <typename Ours> void CompareOddCopy(const char *subject, Ours ours)
{
    AddCopyRows<unsigned char>(subject, bench::kOurs, ours, kSmallSizes, kOdd);
    AddCopyRows<unsigned char>(subject, "glibc-memcpy", kMemcpy, kSmallSizes, kOdd);
}

// Through the header's inline path: the calls below are the macros, not the exported functions.
constexpr auto kInlineMemcpy = [](void *dest, size_t destSize, const void *src, size_t count) {
    return memcpy_s(dest, destSize, src, count);
};
constexpr auto kInlineMemmove = [](void *dest, size_t destSize, const void *src, size_t count) {
    return memmove_s(dest, destSize, src, count);
};
constexpr auto kInlineMemset = [](void *dest, size_t destSize, int fill, size_t count) {
    return memset_s(dest, destSize, fill, count);
};

// Initialising this constant runs the lambda during static initialisation, which registers the
// rows before main starts; the returned value only serves the initialiser.
const bool kRegistered = [] {
    CompareCopy<unsigned char>("memcpy_s", kOur<memcpy_s>, "glibc-memcpy", kMemcpy, "_memcpy_s_chk");
    // Each variant has its own subject and registers the peers again under it, since ratios are
    // matched by subject and size.
    CompareCopy<unsigned char>("memcpy_sOptAsm", kOur<memcpy_sOptAsm>, "glibc-memcpy", kMemcpy, "_memcpy_s_chk");
    CompareCopy<unsigned char>("memcpy_sOptTc", kOur<memcpy_sOptTc>, "glibc-memcpy", kMemcpy, "_memcpy_s_chk");
    CompareCopy<unsigned char>("memcpy_s-inline", kInlineMemcpy, "glibc-memcpy", kMemcpy, "_memcpy_s_chk");
    CompareCopy<unsigned char>("memmove_s", kOur<memmove_s>, "glibc-memmove", kMemmove, "_memmove_s_chk");
    CompareCopy<unsigned char>("memmove_s-inline", kInlineMemmove, "glibc-memmove", kMemmove, "_memmove_s_chk");
    CompareCopy<wchar_t>("wmemcpy_s", kOur<wmemcpy_s>, "glibc-wmemcpy", kWmemcpy, "_wmemcpy_s_chk");
    CompareCopy<wchar_t>("wmemmove_s", kOur<wmemmove_s>, "glibc-wmemmove", kWmemmove, "_wmemmove_s_chk");
    CompareFill("memset_s", kOur<memset_s>);
    CompareFill("memset_s-inline", kInlineMemset);
    CompareFill("memset_sOptAsm", kOur<memset_sOptAsm>);
    CompareFill("memset_sOptTc", kOur<memset_sOptTc>);
    CompareOddCopy("memcpy_sOptAsm@odd", kOur<memcpy_sOptAsm>);
    CompareOddCopy("memcpy_sOptTc@odd", kOur<memcpy_sOptTc>);
    // Unlike the odd copies, these go through CompareFill and so also get a safec row when the
    // symbol is found.
    CompareFill("memset_sOptAsm@odd", kOur<memset_sOptAsm>, kOddFill);
    CompareFill("memset_sOptTc@odd", kOur<memset_sOptTc>, kOddFill);
    return true;
}();

} // namespace

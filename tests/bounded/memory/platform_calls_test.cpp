// The size-specialised entry points and strcpy_s's short copies exist to avoid the call into the
// platform: the test binary is linked with --wrap for memcpy, memmove and memset, so every call the
// runtime makes to them passes through a counter here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "bounded/bounded.h"

namespace {

size_t gPlatformCalls = 0;

} // namespace

extern "C" {
void *__real_memcpy(void *dest, const void *src, size_t count);
void *__real_memmove(void *dest, const void *src, size_t count);
void *__real_memset(void *dest, int fill, size_t count);

// Exported: the linker binds a shared library's unversioned references (musl's symbols carry no
// versions) to a wrapper too, and refuses a hidden one.
__attribute__((visibility("default"))) void *__wrap_memcpy(void *dest, const void *src, size_t count)
{
    ++gPlatformCalls;
    return __real_memcpy(dest, src, count);
}

__attribute__((visibility("default"))) void *__wrap_memmove(void *dest, const void *src, size_t count)
{
    ++gPlatformCalls;
    return __real_memmove(dest, src, count);
}

__attribute__((visibility("default"))) void *__wrap_memset(void *dest, int fill, size_t count)
{
    ++gPlatformCalls;
    return __real_memset(dest, fill, count);
}
}

namespace {

using CopyFn = int (*)(void *, size_t, const void *, size_t);
using FillFn = int (*)(void *, size_t, int, size_t);

struct Buffers {
    alignas(16) unsigned char dest[128];
    alignas(16) unsigned char src[128];
};

// The platform calls made by call(), which must also succeed.
template <typename Call> size_t PlatformCallsOf(Call call)
{
    size_t before = gPlatformCalls;
    EXPECT_EQ(call(), SEC_OK);
    return gPlatformCalls - before;
}

// Aligned and misaligned destinations and sources, so both the word and the byte paths run.
constexpr size_t kShifts[] = {0, 1};

void ExpectInlineCopies(CopyFn copy)
{
    Buffers b{};
    for (size_t count = 1; count <= 64; ++count) {
        for (size_t destShift : kShifts) {
            for (size_t srcShift : kShifts) {
                SCOPED_TRACE(testing::Message() << "count " << count << " dest+" << destShift << " src+" << srcShift);
                EXPECT_EQ(PlatformCallsOf([&] { return copy(b.dest + destShift, count, b.src + srcShift, count); }),
                          0u);
            }
        }
    }
    // Past the inline range the platform copies: the counter sees the calls of this build.
    EXPECT_EQ(PlatformCallsOf([&] { return copy(b.dest, 65, b.src, 65); }), 1u);
}

void ExpectInlineFills(FillFn fill)
{
    Buffers b{};
    for (size_t count = 0; count <= 32; ++count) {
        for (size_t shift : kShifts) {
            for (int value : {0, 255, -1, 0x41}) {
                SCOPED_TRACE(testing::Message() << "count " << count << " dest+" << shift << " fill " << value);
                EXPECT_EQ(PlatformCallsOf([&] { return fill(b.dest + shift, count, value, count); }), 0u);
            }
        }
    }
    EXPECT_EQ(PlatformCallsOf([&] { return fill(b.dest, 33, 0, 33); }), 1u);
}

// The counter sees the runtime's calls only where the compiler leaves a copy or fill of unknown
// size to the platform; where it does them itself (GCC at -Os on x86-64 uses string
// instructions), no count could show that small ones stay inline.
class PlatformCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        Buffers b{};
        if (PlatformCallsOf([&] { return (memcpy_s)(b.dest, 65, b.src, 65); }) == 0 ||
            PlatformCallsOf([&] { return (memset_s)(b.dest, 33, 0, 33); }) == 0) {
            GTEST_SKIP() << "this build copies and fills of unknown size without calling the platform "
                            "(the compiler's own string instructions), so its calls cannot be counted";
        }
    }
};

TEST_F(PlatformCalls, SmallCopiesStayInline)
{
    ExpectInlineCopies(memcpy_sOptAsm);
    ExpectInlineCopies(memcpy_sOptTc);
}

TEST_F(PlatformCalls, SmallFillsStayInline)
{
    ExpectInlineFills(memset_sOptAsm);
    ExpectInlineFills(memset_sOptTc);
}

TEST_F(PlatformCalls, ShortStringCopiesStayInline)
{
    Buffers b{};
    for (size_t length = 0; length <= 31; ++length) {
        for (size_t destShift : kShifts) {
            for (size_t srcShift : kShifts) {
                SCOPED_TRACE(testing::Message() << "length " << length << " dest+" << destShift << " src+" << srcShift);
                char *src = reinterpret_cast<char *>(b.src + srcShift);
                for (size_t i = 0; i < length; ++i) {
                    src[i] = 'a';
                }
                src[length] = 0;
                char *dest = reinterpret_cast<char *>(b.dest + destShift);
                EXPECT_EQ(PlatformCallsOf([&] { return strcpy_s(dest, 64, src); }), 0u);
            }
        }
    }
    char *src = reinterpret_cast<char *>(b.src);
    for (size_t i = 0; i < 40; ++i) {
        src[i] = 'a';
    }
    src[40] = 0;
    EXPECT_EQ(PlatformCallsOf([&] { return strcpy_s(reinterpret_cast<char *>(b.dest), 64, src); }), 1u);
}

} // namespace

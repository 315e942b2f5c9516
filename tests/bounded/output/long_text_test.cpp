// Texts too long for any destination: 2^31 bytes and 2^29 wide characters. One small block of text is
// mapped again and again over the whole length, so the test costs address space, not memory.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "guarded_format.h"

namespace output_test {
namespace {

constexpr size_t kChunk = size_t{1} << 20;
constexpr size_t kTextBytes = size_t{1} << 31;

// kTextBytes of a repeated character followed by zeros, read-only.
template <typename CharT> class RepeatedText {
public:
    explicit RepeatedText(CharT c)
    {
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // The reservation ends in a page of zeros that terminates the text.
        void *area = mmap(nullptr, kTextBytes + page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        int fd = memfd_create("repeated-text", 0);
        if (area == MAP_FAILED || fd < 0 || ftruncate(fd, kChunk) != 0) {
            Release(area, fd, page);
            return;
        }
        base_ = static_cast<char *>(area);
        size_ = kTextBytes + page;
        void *chunk = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        bool mapped = chunk != MAP_FAILED;
        if (mapped) {
            std::fill_n(static_cast<CharT *>(chunk), kChunk / sizeof(CharT), c);
            munmap(chunk, kChunk);
        }
        for (size_t at = 0; mapped && at < kTextBytes; at += kChunk) {
            mapped = mmap(base_ + at, kChunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED;
        }
        close(fd);
        if (!mapped) {
            Release(base_, -1, page);
            base_ = nullptr;
        }
    }
    ~RepeatedText()
    {
        if (base_ != nullptr) {
            munmap(base_, size_);
        }
    }
    RepeatedText(const RepeatedText &) = delete;
    RepeatedText &operator=(const RepeatedText &) = delete;

    const CharT *Text() const { return reinterpret_cast<const CharT *>(base_); }

private:
    static void Release(void *area, int fd, size_t page)
    {
        if (area != MAP_FAILED && area != nullptr) {
            munmap(area, kTextBytes + page);
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    char *base_ = nullptr;
    size_t size_ = 0;
};

#define TEXT_OR_SKIP(var, text)                                                                                        \
    const auto *var = (text).Text();                                                                                   \
    if (var == nullptr) {                                                                                              \
        GTEST_SKIP() << "cannot map a text of 2^31 bytes here";                                                        \
    }

TEST(LongText, NarrowTextOfTwoGigabytesDoesNotFit)
{
    RepeatedText<char> mapping('x');
    TEXT_OR_SKIP(text, mapping);
    ASSERT_EQ(std::strlen(text), kTextBytes);
    EXPECT_EQ(Narrow(16, "<%s>", text), Cut("<" + std::string(14, 'x')));
    EXPECT_EQ(Wide(16, L"<%s>", text), Cut(L"<" + std::wstring(14, L'x')));
    // Each entry point answers as for any text that does not fit.
    char dest[16];
    EXPECT_EQ(sprintf_s(dest, sizeof dest, "<%s>", text), -1);
    EXPECT_STREQ(dest, "");
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 4, "<%s>", text), -1);
    EXPECT_STREQ(dest, "<xxx");
    EXPECT_EQ(snprintf_truncated_s(dest, sizeof dest, "<%s>", text), 15);
    EXPECT_STREQ(dest, ("<" + std::string(14, 'x')).c_str());
}

TEST(LongText, WideTextOfTwoToTheTwentyNinthCharactersDoesNotFit)
{
    RepeatedText<wchar_t> mapping(L'w');
    TEXT_OR_SKIP(text, mapping);
    EXPECT_EQ(Wide(16, L"<%ls>", text), Cut(L"<" + std::wstring(14, L'w')));
    EXPECT_EQ(Narrow(16, "<%ls>", text), Cut("<" + std::string(14, 'w')));
    wchar_t dest[16];
    EXPECT_EQ(swprintf_s(dest, 16, L"<%ls>", text), -1);
    EXPECT_STREQ(dest, L"");
}

} // namespace
} // namespace output_test

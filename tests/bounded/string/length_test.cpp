// The narrow copies find their source's length in aligned blocks that may reach before the source
// and past its zero: every start within a block and every length across two block edges, zeros
// just before the source (which must not count) and sources that end at an unreadable page.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "bounded/bounded.h"

namespace {

constexpr size_t kDestCapacity = 4200;

// A destination of '#' bytes, so that what a call writes and where it stops can be seen.
struct Dest {
    char bytes[kDestCapacity];
    Dest() { std::memset(bytes, '#', sizeof bytes); }
    // The string text with its zero at the start, and nothing written after it.
    void expectString(const std::string &text) const
    {
        EXPECT_EQ(std::string(bytes, text.size()), text);
        EXPECT_EQ(bytes[text.size()], 0);
        EXPECT_EQ(bytes[text.size() + 1], '#');
    }
    // A failed call: an empty string and nothing else touched.
    void expectEmptied() const { expectString(""); }
};

std::string Letters(size_t length)
{
    std::string text(length, 'a');
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    return text;
}

// strcpy_s and strncpy_s of the string src, whose text is the given one: to a destination that
// fits it exactly, to one a byte short, and as prefixes shorter and longer than the text.
void ExpectCopies(const char *src, const std::string &text)
{
    const size_t length = text.size();
    {
        Dest d;
        EXPECT_EQ(strcpy_s(d.bytes, length + 1, src), SEC_OK);
        d.expectString(text);
    }
    if (length > 0) {
        Dest d;
        EXPECT_EQ(strcpy_s(d.bytes, length, src), SEC_ERANGE_CLEARED);
        d.expectEmptied();
    }
    for (size_t count : {length / 2, length + 9}) {
        Dest d;
        EXPECT_EQ(strncpy_s(d.bytes, kDestCapacity, src, count), SEC_OK);
        d.expectString(text.substr(0, count));
    }
}

TEST(StringLength, EveryStartAndLengthAcrossBlockEdges)
{
    alignas(64) static char area[64 + 160 + 64];
    for (size_t start = 0; start < 64; ++start) {
        for (size_t length = 0; length <= 160; ++length) {
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << length);
            // Zeros before the source share its first block; the bytes after its zero are not zeros.
            std::memset(area, 0, start);
            std::memset(area + start, 'y', sizeof area - start);
            const std::string text = Letters(length);
            std::memcpy(area + start, text.c_str(), length + 1);
            ExpectCopies(area + start, text);
        }
    }
}

// Two pages, the second unreadable: the sources end on the last bytes of the first.
class PageEnd : public testing::Test {
protected:
    void SetUp() override
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *area = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(area, MAP_FAILED);
        area_ = static_cast<char *>(area);
        ASSERT_EQ(mprotect(area_ + page_, page_, PROT_NONE), 0);
    }
    void TearDown() override
    {
        if (area_ != nullptr) {
            munmap(area_, 2 * page_);
        }
    }
    // The last bytes of the readable page, filled with text.
    char *placeAtEnd(const std::string &text)
    {
        char *at = area_ + page_ - text.size();
        std::memcpy(at, text.data(), text.size());
        return at;
    }

    size_t page_ = 0;
    char *area_ = nullptr;
};

constexpr size_t kPageLengths[] = {0, 1, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 1000, 4095};

TEST_F(PageEnd, StringWhoseZeroIsTheLastReadableByte)
{
    for (size_t length : kPageLengths) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::string text = Letters(length);
        ExpectCopies(placeAtEnd(std::string(text).append(1, '\0')), text);
    }
}

// No zero before the page ends: the bound stops the scan on the last readable byte.
TEST_F(PageEnd, UnterminatedSourceBoundedAtThePageEnd)
{
    for (size_t length : kPageLengths) {
        if (length == 0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::string text = Letters(length);
        const char *src = placeAtEnd(text);
        Dest tooShort;
        EXPECT_EQ(strcpy_s(tooShort.bytes, length, src), SEC_ERANGE_CLEARED);
        tooShort.expectEmptied();
        Dest prefix;
        EXPECT_EQ(strncpy_s(prefix.bytes, length + 1, src, length), SEC_OK);
        prefix.expectString(text);
    }
}

} // namespace

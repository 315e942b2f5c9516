/*
 * Runs the same tokenizer checks on char and wchar_t. The NextToken overloads pick strtok_s or
 * wcstok_s from the argument types, and Widen turns plain literals into strings of the tested
 * type. Split walks a whole text, while the later tests make single calls to look at the buffer
 * and the saved position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bounded/bounded.h"

namespace {

// Converts character by character, which is enough for the ASCII literals used here.
template <typename Char> std::basic_string<Char> Widen(const char *text)
{
    return std::basic_string<Char>(text, text + std::char_traits<char>::length(text));
}

char *NextToken(char *token, const char *delimiters, char **nextPos)
{
    return strtok_s(token, delimiters, nextPos);
}

wchar_t *NextToken(wchar_t *token, const wchar_t *delimiters, wchar_t **nextPos)
{
    return wcstok_s(token, delimiters, nextPos);
}

template <typename Char> class Tokens : public testing::Test {
protected:
    // Splits text completely; the position must end on the string's terminating zero.
    std::vector<std::basic_string<Char>> Split(const char *text, const char *delimiters)
    {
        // The tokenizer writes zeros into its input, so it works on a copy.
        buffer_ = Widen<Char>(text);
        auto set = Widen<Char>(delimiters);
        std::vector<std::basic_string<Char>> tokens;
        Char *nextPos = nullptr;
        // The first call gets the text; later ones pass null and resume from nextPos.
        for (Char *token = NextToken(buffer_.data(), set.c_str(), &nextPos); token != nullptr;
             token = NextToken(nullptr, set.c_str(), &nextPos)) {
            tokens.emplace_back(token);
        }
        EXPECT_EQ(nextPos, buffer_.data() + buffer_.size());
        return tokens;
    }

    std::basic_string<Char> buffer_;
};

using CharTypes = testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(Tokens, CharTypes);

TYPED_TEST(Tokens, SplitsOnEveryDelimiter)
{
    using S = std::basic_string<TypeParam>;
    EXPECT_EQ(this->Split(",,a,b", ","), (std::vector<S>{Widen<TypeParam>("a"), Widen<TypeParam>("b")}));
    EXPECT_EQ(this->Split(" x;y  z; ", "; "),
              (std::vector<S>{Widen<TypeParam>("x"), Widen<TypeParam>("y"), Widen<TypeParam>("z")}));
    // With no delimiters the whole text is one token.
    EXPECT_EQ(this->Split("a,b", ""), (std::vector<S>{Widen<TypeParam>("a,b")}));
    EXPECT_TRUE(this->Split("", ",").empty());
    EXPECT_TRUE(this->Split(",,,", ",").empty());
}

TYPED_TEST(Tokens, WritesZerosOnlyOverDelimiters)
{
    auto text = Widen<TypeParam>("ab,,cd");
    auto comma = Widen<TypeParam>(",");
    TypeParam *nextPos = nullptr;
    EXPECT_EQ(NextToken(text.data(), comma.c_str(), &nextPos), text.data());
    // The comma at index 2 becomes the zero that ends "ab", and the position moves to 3, the
    // second comma, which stays.
    EXPECT_EQ(nextPos, text.data() + 3);
    EXPECT_EQ(text, (std::basic_string<TypeParam>{'a', 'b', 0, ',', 'c', 'd'}));
}

TYPED_TEST(Tokens, NullArguments)
{
    auto text = Widen<TypeParam>("a,b");
    auto comma = Widen<TypeParam>(",");
    TypeParam *nextPos = nullptr;
    EXPECT_EQ(NextToken(text.data(), nullptr, &nextPos), nullptr);
    EXPECT_EQ(NextToken(text.data(), comma.c_str(), nullptr), nullptr);
    EXPECT_EQ(NextToken(nullptr, comma.c_str(), &nextPos), nullptr); // no position to resume from
    // None of the refused calls may have changed the text.
    EXPECT_EQ(text, Widen<TypeParam>("a,b"));
}

} // namespace

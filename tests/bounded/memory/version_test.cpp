/*
 * Checks the version text and number, including a call with no number wanted.
 */
#include <gtest/gtest.h>

#include "bounded/bounded.h"

TEST(Version, TextAndNumber)
{
    EXPECT_STREQ(GetQuvexVersion(nullptr), "1.1.16");
    unsigned short number = 0;
    EXPECT_STREQ(GetQuvexVersion(&number), "1.1.16");
    EXPECT_EQ(number, 0x510);
}

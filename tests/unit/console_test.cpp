// Number formatting of the console routines.
#include <gtest/gtest.h>

#include "base/console.h"

TEST(IntToString, FormatsInEveryBaseAndRejectsOthers) {
    struct Case { int32_t value, base; const char* text; };
    const Case cases[] = {
        {-305, 10, "-305"}, {0, 10, "0"}, {1920, 10, "1920"}, {255, 16, "ff"},
        {-255, 16, "-ff"}, {5, 2, "101"}, {INT32_MIN, 10, "-2147483648"},
        {INT32_MIN, 16, "-80000000"}, {5, 1, ""}, {5, 17, ""}, {5, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intToString(c.value, c.base), c.text) << c.value << " base " << c.base;
    }
}

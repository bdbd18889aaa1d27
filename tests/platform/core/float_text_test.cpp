// Whole-text float reading: the hand-checked form used where the C++ library has no
// floating-point from_chars must take and refuse exactly what from_chars does.
#include "platform/core/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// No outcome is listed beside a text: the test asks from_chars for it, so a new text needs no
// expected value. "1e40" is a well-formed number, yet too large for a float, so it belongs with
// the refused ones.
const char* const kTexts[] = {
    "40",        "12.5", ".5",   "5.",   "0",   "-3",  "1e2",  "1E-2",    "2.5e+3", "inf",
    "-Infinity", "NaN",  "1e40", "",     "+4",  " 4",  "4 ",   "4x",      ".",      "-",
    "e5",        "1e",   "1e+",  "0x10", "1,5", "--1", "1..2", "infinit",
};

TEST(FloatText, PortableFormAgreesWithFromChars) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        const std::string s(text);
        float expected = 7.0f;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
        // from_chars succeeds on a valid prefix, so the end must be checked too: "4x" gives 4 with
        // no error but stops one character early.
        const bool whole = ec == std::errc() && end == s.data() + s.size();
        float got = 7.0f;
        ASSERT_EQ(kv::parseFloatTextPortable(s, got), whole);
        if (!whole) {
            EXPECT_EQ(got, 7.0f) << "a refused text leaves the value alone";
        } else if (std::isnan(expected)) {
            // NaN compares unequal even to itself, so EXPECT_EQ would fail here.
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, expected);
        }
        float viaDefault = 7.0f;
        EXPECT_EQ(kv::parseFloatText(s, viaDefault), whole);
    }
}

}  // namespace

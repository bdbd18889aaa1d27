// Outside text in error lines: short, one line, never half a character.
#include "platform/core/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Quoted {
    const char* name;
    // A std::string, since some cases hold a NUL that would end a C string early.
    std::string text;
    size_t maxBytes;
    std::string expected;
};

// gtest calls this to print a failing case; the name alone keeps the five-million-byte text out of
// the output.
void PrintTo(const Quoted& c, std::ostream* os) {
    *os << c.name;
}

class QuotedExcerpt : public ::testing::TestWithParam<Quoted> {};

TEST_P(QuotedExcerpt, IsShortAndOnOneLine) {
    const Quoted& c = GetParam();
    EXPECT_EQ(kv::quotedExcerpt(c.text, c.maxBytes), c.expected);
}

// The bound counts bytes after escaping, without quotes or dots. "abc" plus a line break is 4 raw
// bytes but 5 once escaped, so a bound of 4 drops the whole escape and leaves "abc...".
INSTANTIATE_TEST_SUITE_P(
    Table, QuotedExcerpt,
    ::testing::Values(Quoted{"ShortTextAsItIs", "Nowhere", 40, "\"Nowhere\""},
                      Quoted{"Empty", "", 40, "\"\""},
                      Quoted{"LongTextCut", std::string(5'000'000, 'x'), 8, "\"xxxxxxxx...\""},
                      Quoted{"ExactlyTheBoundIsNotCut", "12345678", 8, "\"12345678\""},
                      Quoted{"LineBreaksEscaped", "a\nb\r\tc", 40, "\"a\\nb\\r\\tc\""},
                      Quoted{"OtherControlsAsHex", std::string("a\x01\x7f", 3), 40, "\"a\\x01\\x7f\""},
                      Quoted{"NulKept", std::string("a\0b", 3), 40, "\"a\\x00b\""},
                      // "é" is two bytes: a cut inside it drops it whole.
                      Quoted{"NoHalfCharacter", "abc\xc3\xa9", 4, "\"abc...\""},
                      Quoted{"WholeCharacterKept", "abc\xc3\xa9", 5, "\"abc\xc3\xa9\""},
                      Quoted{"EscapeNotSplit", "abc\n", 4, "\"abc...\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneLine, KeepsMessagesWholeButBoundedAndOnOneLine) {
    EXPECT_EQ(kv::oneLine("--prefs: /tmp/a\nb is a directory"), "--prefs: /tmp/a\\nb is a directory");
    const std::string cut = kv::oneLine(std::string(100'000, 'p'), 1000);
    // 1000 bytes of text plus three dots. Position 997 therefore starts at the last three p's,
    // followed by the dots.
    EXPECT_EQ(cut.size(), 1003u);
    EXPECT_EQ(cut.substr(997), "ppp...");
}

}  // namespace

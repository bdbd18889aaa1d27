// JSON from outside: nesting stops at its bound with the place it did, and the library's own faults
// (numbers out of range among them) come back as an offset and a short reason, never as a throw.
#include "platform/core/bounded_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;

std::string nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BoundedJson, NestingUpToTheBoundParsesAndOneMoreLevelIsAFaultAtItsBracket) {
    kv::JsonFault fault;
    const auto ok = kv::parseBoundedJson(nested(8), 8, fault);
    ASSERT_TRUE(ok) << fault.reason;
    EXPECT_EQ(ok->dump(), nested(8));

    const std::string deep = "{\"a\": \"[[[[\",\n \"b\": " + nested(100'000) + "}";
    EXPECT_FALSE(kv::parseBoundedJson(deep, 8, fault));
    EXPECT_THAT(fault.reason, HasSubstr("nested deeper than 8 levels"));
    // The brackets inside the string do not count; the ninth level opens at the 8th of b's brackets.
    EXPECT_EQ(fault.offset, deep.find("b\": ") + 4 + 7);
    EXPECT_EQ(kv::lineOfOffset(deep, fault.offset), 2);
}

struct Broken {
    const char* name;
    std::string text;
    size_t offset;
    const char* reason;
};

void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class BrokenJson : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenJson, IsAFaultWithItsPlaceAndAShortReason) {
    const Broken& c = GetParam();
    kv::JsonFault fault;
    EXPECT_FALSE(kv::parseBoundedJson(c.text, 64, fault));
    EXPECT_EQ(fault.offset, c.offset);
    EXPECT_THAT(fault.reason, HasSubstr(c.reason));
    EXPECT_LT(fault.reason.size(), 200u) << fault.reason.substr(0, 300);
    EXPECT_EQ(fault.reason.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenJson,
    ::testing::Values(Broken{"NumberOutOfRange", "{\"x\": 1e400}", 10, "number overflow parsing '1e400'"},
                      Broken{"TrailingJunk", "{} x", 3, "syntax error"},
                      Broken{"UnterminatedLongString", "[\"" + std::string(1'000'000, 's'), 1'000'002,
                             "missing closing quote"},
                      Broken{"LongNumberOutOfRange", "[1" + std::string(1'000, '0') + "]", 1'001,
                             "number overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedJson, RepeatedKeysKeepTheLastValueAsTheLibraryDoes) {
    kv::JsonFault fault;
    const auto doc =
        kv::parseBoundedJson(R"({"a": [1, {"b": 2}], "a": {"c": [true, null, "s", -1, 2.5]}})", 4, fault);
    ASSERT_TRUE(doc) << fault.reason;
    EXPECT_EQ(doc->dump(), R"({"a":{"c":[true,null,"s",-1,2.5]}})");
}

}  // namespace

// JSON written from values that hold bytes from outside.
#include "platform/data/json_text.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
const std::string kFffd = "\xEF\xBF\xBD";

TEST(JsonText, RepairsEveryStringAndKeyAtAnyDepth) {
    json j = {{"ok", "fine"},
              {"bad\xff", {{"list", {"a\x80", 1, true, nullptr, {{"k\xc3", "v\xc3"}}}}}},
              {"n", 2.5}};
    EXPECT_THROW((void)j.dump(), json::type_error);
    const std::string replaced = plat::JsonText(j);
    plat::RepairUtf8(j);
    EXPECT_EQ(j.dump(), replaced) << "repaired in place as the dump replaces";
    EXPECT_EQ(j["ok"], "fine");
    EXPECT_EQ(j["bad" + kFffd]["list"][0], "a" + kFffd);
    EXPECT_EQ(j["bad" + kFffd]["list"][4]["k" + kFffd], "v" + kFffd);
    EXPECT_EQ(j["n"], 2.5);
}

TEST(JsonText, KeysThatRepairToTheSameTextAreAllKept) {
    // "\x80" sorts before the three bytes of U+FFFD and "\xff" after them.
    json j = {{"a\x80", 1}, {"a" + kFffd, 2}, {"a\xff", 3}};
    plat::RepairUtf8(j);
    ASSERT_EQ(j.size(), 3u) << j.dump();
    EXPECT_EQ(j["a" + kFffd], 2) << "the key that was valid keeps its value";
    EXPECT_EQ(j["a" + kFffd + kFffd], 1);
    EXPECT_EQ(j["a" + kFffd + kFffd + kFffd], 3);
}

}  // namespace

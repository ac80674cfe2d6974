/*
 * Reads JSON into C++ records through the schema each record declares in its static Describe, and
 * checks both the values and the wording of the errors. Reading stops at a single error and gives
 * back a result that is either filled or failed, while the audit walks the same kind of schema and
 * lists its faults line by line. The first half sends text through Read into Sample; the second
 * edits a good document, dumps it to text and passes it to Audit. The last test joins audit faults
 * with those of a loader. No state is shared: each test builds its own input.
 */
#include "platform/data/json_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The defaults are deliberately not zero or empty. A field that was left alone (7, "unnamed") can
// then be told from one that was reset.
struct Inner {
    int id = 7;
    std::string name = "unnamed";
    std::vector<float> weights;
    static void Describe(plat::json::Schema<Inner>& d) {
        d.Field("id", &Inner::id);
        d.Field("name", &Inner::name);
        d.Field("weights", &Inner::weights);
    }
};

// Between them the fields cover the scalar kinds, arrays, arrays of arrays, a nested record and
// arrays of records. The array v starts as {9, 9}, so a test can see whether an array in the text
// replaces the default, adds to it or leaves it.
struct Sample {
    int a = 0;
    float b = 0;
    double c = 0;
    bool flag = false;
    std::uint32_t count = 0;
    std::int64_t big = 0;
    std::string s = "default";
    std::vector<int> v = {9, 9};
    std::vector<std::string> names;
    std::vector<bool> switches;
    std::vector<std::vector<int>> grid;
    Inner inner;
    std::vector<Inner> items;
    // The order of these calls matters: when several keys are bad, the error is about the field
    // declared first, whatever the order in the text. Moving "s" above "a" would change the
    // expected message for {"s": 1, "a": 2.5}.
    static void Describe(plat::json::Schema<Sample>& d) {
        d.Field("a", &Sample::a);
        d.Field("b", &Sample::b);
        d.Field("c", &Sample::c);
        d.Field("flag", &Sample::flag);
        d.Field("count", &Sample::count);
        d.Field("big", &Sample::big);
        d.Field("s", &Sample::s);
        d.Field("v", &Sample::v);
        d.Field("names", &Sample::names);
        d.Field("switches", &Sample::switches);
        d.Field("grid", &Sample::grid);
        d.Field("inner", &Sample::inner);
        d.Field("items", &Sample::items);
    }
};

// The name "T.json" is what the expected errors start with. Left at their defaults, the limits are
// 1 MiB of text and 64 levels of nesting, as the cap tests below confirm.
plat::json::Result<Sample> Read(const std::string& text, const plat::json::Limits& limits = {}) {
    return plat::json::ReadRecord<Sample>(text, "T.json", limits);
}

TEST(JsonRecord, FillsEveryFieldKind) {
    // Several numbers would not fit a narrower type: 4000000000 is over INT_MAX but fits 32
    // unsigned bits, -9000000000000000000 needs 64 bits, and 1e300 is far beyond a float. A field
    // read through the wrong type would show up here.
    auto r = Read(R"({
        "a": -12, "b": 1.5, "c": 1e300, "flag": true, "count": 4000000000,
        "big": -9000000000000000000, "s": "héllo", "v": [1, 2, 3], "names": ["x", ""],
        "switches": [true, false], "grid": [[1], [], [2, 3]],
        "inner": {"id": 3, "name": "in", "weights": [0.5, 2]},
        "items": [{"id": 1}, {"name": "second", "weights": []}]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    const Sample& s = r.value();
    EXPECT_EQ(s.a, -12);
    EXPECT_FLOAT_EQ(s.b, 1.5f);
    EXPECT_DOUBLE_EQ(s.c, 1e300);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.count, 4000000000u);
    EXPECT_EQ(s.big, -9000000000000000000LL);
    EXPECT_EQ(s.s, "héllo");
    EXPECT_EQ(s.v, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.names, (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(s.switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));
    EXPECT_EQ(s.inner.id, 3);
    EXPECT_EQ(s.inner.name, "in");
    EXPECT_EQ(s.inner.weights, (std::vector<float>{0.5f, 2.0f}));
    ASSERT_EQ(s.items.size(), 2u);
    // Keys absent inside an array element keep that record's own defaults.
    EXPECT_EQ(s.items[0].id, 1);
    EXPECT_EQ(s.items[0].name, "unnamed");
    EXPECT_EQ(s.items[1].id, 7);
    EXPECT_EQ(s.items[1].name, "second");
}

TEST(JsonRecord, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // Unknown keys are skipped whatever they hold; keys match case-sensitively.
    auto r = Read(R"({"A": 5, "extra": [[{"deep": null}]], "inner": {"unknown": "x"}, "b": 3})");
    ASSERT_TRUE(r.ok()) << r.error();
    const Sample& s = r.value();
    // The text has "A", not "a", so the field stays 0. The match is exact, and a key in the wrong
    // case counts as unknown.
    EXPECT_EQ(s.a, 0);
    EXPECT_FLOAT_EQ(s.b, 3.0f);  // a float field takes an integer literal
    EXPECT_EQ(s.s, "default");
    EXPECT_EQ(s.v, (std::vector<int>{9, 9}));
    EXPECT_EQ(s.inner.id, 7);
    EXPECT_EQ(s.inner.name, "unnamed");
    EXPECT_TRUE(s.items.empty());
}

TEST(JsonRecord, PresentArrayReplacesTheDefault) {
    // An empty array is a value and clears {9, 9}; only an absent key keeps the default.
    auto r = Read(R"({"v": []})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.value().v.empty());
}

TEST(JsonRecord, IntegerBoundsAreExact) {
    // The last values that fit. One step further, 2147483648 and -2147483649, is refused among the
    // bad cases below.
    auto r = Read(R"({"a": 2147483647, "count": 4294967295})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().a, INT_MAX);
    EXPECT_EQ(r.value().count, UINT32_MAX);
    auto low = Read(R"({"a": -2147483648})");
    ASSERT_TRUE(low.ok()) << low.error();
    EXPECT_EQ(low.value().a, INT_MIN);
}

struct BadCase {
    const char* text;
    const char* error;  // expected as a fragment of the message
};

TEST(JsonRecord, BadInputsNameTheFileAndKey) {
    const std::string longString(100, 'z');
    // An int field goes by how the number is written: 3.0 is refused although it is whole, and
    // 1e30 is a wrong type, without the "(out of range)" that 3000000000 gets. Paths join names
    // with dots and give array positions from 0, as in items[1].weights[1]. Parse errors count
    // columns from 1: in {"a": 1,} the stray brace is the ninth character.
    const std::vector<BadCase> cases = {
        {R"({"a": 2.5})", R"(T.json: key "a": expected an int, found 2.5)"},
        {R"({"a": 3.0})", R"(T.json: key "a": expected an int, found 3.0)"},
        {R"({"a": 3000000000})", R"(T.json: key "a": expected an int, found 3000000000 (out of range))"},
        {R"({"a": 2147483648})", R"(key "a": expected an int, found 2147483648 (out of range))"},
        {R"({"a": -2147483649})", R"(key "a": expected an int, found -2147483649 (out of range))"},
        {R"({"a": 1e30})", R"(key "a": expected an int, found 1e+30)"},
        {R"({"a": "3"})", R"(key "a": expected an int, found a string "3")"},
        {R"({"a": true})", R"(key "a": expected an int, found true)"},
        {R"({"a": null})", R"(key "a": expected an int, found null)"},
        {R"({"a": [1]})", R"(key "a": expected an int, found an array)"},
        {R"({"count": -1})", R"(key "count": expected an integer, found -1 (out of range))"},
        {R"({"big": 18446744073709551615})", R"(key "big": expected an integer, found 18446744073709551615 (out of range))"},
        {R"({"b": "1.5"})", R"(key "b": expected a float, found a string "1.5")"},
        {R"({"b": 1e39})", R"(key "b": expected a float, found 1e+39 (out of range))"},
        {R"({"b": -1e39})", R"(key "b": expected a float, found -1e+39 (out of range))"},
        {R"({"c": {}})", R"(key "c": expected a number, found an object)"},
        {R"({"flag": 1})", R"(key "flag": expected true or false, found 1)"},
        {R"({"flag": "true"})", R"(key "flag": expected true or false, found a string "true")"},
        {R"({"s": 5})", R"(key "s": expected a string, found 5)"},
        {R"({"v": 5})", R"(key "v": expected an array, found 5)"},
        {R"({"v": {"0": 1}})", R"(key "v": expected an array, found an object)"},
        {R"({"v": [1, 2, 3, 2.5]})", R"(T.json: key "v[3]": expected an int, found 2.5)"},
        {R"({"names": ["ok", 3]})", R"(key "names[1]": expected a string, found 3)"},
        {R"({"grid": [[1], [2, 1.5]]})", R"(key "grid[1][1]": expected an int, found 1.5)"},
        {R"({"inner": []})", R"(key "inner": expected an object, found an array)"},
        {R"({"inner": {"id": "x"}})", R"(key "inner.id": expected an int, found a string "x")"},
        {R"({"items": [{}, {"weights": [1, "w"]}]})",
         R"(T.json: key "items[1].weights[1]": expected a float, found a string "w")"},
        {R"({"items": [{}, 4]})", R"(key "items[1]": expected an object, found 4)"},
        {R"({"s": 1, "a": 2.5})", R"(key "a": expected an int)"},  // first declared field wins
        {R"([1, 2])", "T.json: the top level must be an object, found an array"},
        {"42", "T.json: the top level must be an object, found 42"},
        {R"("text")", R"(T.json: the top level must be an object, found a string "text")"},
        {"null", "T.json: the top level must be an object, found null"},
        {"", "T.json: malformed JSON"},
        {"   ", "T.json: malformed JSON"},
        {R"({"a": 1,})", "T.json: malformed JSON: parse error at line 1, column 9"},
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "T.json: malformed JSON: parse error at line 3, column 5"},
        {R"({"s": "unterminated)", "T.json: malformed JSON"},
        {R"({"a": 1} trailing)", "T.json: malformed JSON"},
        {R"({"a": 1 // note
        })", "T.json: malformed JSON"},
        {R"({"a": 01})", "T.json: malformed JSON"},
        {R"({"a": NaN})", "T.json: malformed JSON"},
        {"{\"s\": \"\xFF\"}", "T.json: malformed JSON"},
    };
    for (const auto& c : cases) {
        auto r = Read(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        // Checked apart from the fragment, because many fragments leave the file name out and
        // would match without it.
        EXPECT_THAT(r.error(), StartsWith("T.json: ")) << c.text;
        EXPECT_THAT(r.error(), HasSubstr(c.error)) << c.text;
    }

    // A long offending string is cut in the message rather than echoed whole.
    auto r = Read(R"({"a": ")" + longString + R"("})");
    ASSERT_FALSE(r.ok());
    // Of the 100 letters, 24 are quoted and then the dots.
    EXPECT_THAT(r.error(), HasSubstr("found a string \"" + std::string(24, 'z') + "...\""));
    EXPECT_LT(r.error().size(), 80u);

    // The cut never splits a UTF-8 sequence: "é" straddles byte 24 here.
    auto utf8 = Read(R"({"a": ")" + std::string(23, 'z') + "\xC3\xA9" + longString + R"("})");
    // The two bytes of the character sit at offsets 23 and 24. A plain cut at 24 would keep only
    // the first of them, so the cut has to move back to 23.
    ASSERT_FALSE(utf8.ok());
    EXPECT_THAT(utf8.error(), HasSubstr("found a string \"" + std::string(23, 'z') + "...\""));
    // By default dump throws on a string that is not valid UTF-8, so a half character left in the
    // message would be caught here.
    EXPECT_NO_THROW((void)nlohmann::json(utf8.error()).dump());
}

TEST(JsonRecord, FailedResultHoldsDefaults) {
    // The value of "s" is good and only v[1] is bad, yet neither field may show what was in the
    // text: a failed read never hands out a half-filled record.
    auto r = Read(R"({"s": "set", "v": [1, 2.5]})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.value().s, "default");
    EXPECT_EQ(r.value().v, (std::vector<int>{9, 9}));
}

TEST(JsonRecord, SizeCap) {
    // The limit itself is allowed: the 10 bytes of text are padded with spaces to exactly 32 and
    // pass, and one more space makes 33 and fails. Padding counts, as the cap is on the raw text.
    const plat::json::Limits small{.maxBytes = 32, .maxDepth = 64};
    std::string exact = R"({"s": "x"})";
    exact.resize(32, ' ');  // trailing whitespace is valid JSON
    EXPECT_TRUE(Read(exact, small).ok());

    auto over = Read(exact + " ", small);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "T.json: 33 bytes is over the 32-byte limit");

    // The default cap is 1 MiB.
    std::string big = R"({"s": ")" + std::string(std::size_t{1} << 20, 'x') + R"("})";
    // The string alone is 1048576 bytes, and the 9 characters around it take the text over the
    // cap.
    auto r = Read(big);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr("over the 1048576-byte limit"));
}

// Nested(3, true) is "[[[]]]", and with closed false only the three opening brackets remain.
std::string Nested(int levels, bool closed) {
    std::string text = std::string(static_cast<std::size_t>(levels), '[');
    if (closed) text += std::string(static_cast<std::size_t>(levels), ']');
    return text;
}

TEST(JsonRecord, DepthCap) {
    // The top-level object counts as one level.
    EXPECT_TRUE(Read(R"({"x": )" + Nested(63, true) + "}").ok());

    // Each text goes past the cap; the first does so by one level, 64 arrays inside the object.
    // The others are far deeper, and some are also unterminated or have an array on top. The depth
    // message must still win, so the depth has to be judged before either of those faults is
    // reported.
    const std::vector<std::string> tooDeep = {
        R"({"x": )" + Nested(64, true) + "}",
        R"({"x": )" + Nested(10000, true) + "}",
        R"({"x": )" + Nested(10000, false),  // unterminated as well: depth is reported first
        Nested(10000, true),
        [] {
            std::string objects;
            for (int i = 0; i < 10000; ++i) objects += R"({"a":)";
            return objects;
        }(),
    };
    for (const auto& text : tooDeep) {
        auto r = Read(text);
        ASSERT_FALSE(r.ok()) << text.substr(0, 80);
        EXPECT_EQ(r.error(), "T.json: nesting is deeper than the 64-level limit");
    }

    // Only objects and arrays count as levels: the object and its array make two, and the numbers
    // inside add nothing. The grid has an array in an array and makes three.
    const plat::json::Limits shallow{.maxBytes = 1024, .maxDepth = 2};
    EXPECT_TRUE(Read(R"({"v": [1, 2]})", shallow).ok());
    auto r = Read(R"({"grid": [[1]]})", shallow);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr("deeper than the 2-level limit"));
}

TEST(JsonRecord, FromJsonReadsAParsedDocument) {
    // The braces matter: the pair {"id", 2} makes an object in the next pair out, and the
    // outermost pair makes that object the one element of an array. With one pair fewer, "items"
    // would be an object and the read would fail.
    nlohmann::json doc = {{"a", 4}, {"items", {{{"id", 2}}}}};
    auto r = plat::json::FromJson<Sample>(doc, "mem.json");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().a, 4);
    ASSERT_EQ(r.value().items.size(), 1u);
    EXPECT_EQ(r.value().items[0].id, 2);

    // No text is parsed on this path, but the check on the top level still applies and the error
    // carries the name passed in.
    auto bad = plat::json::FromJson<Sample>(nlohmann::json::array(), "mem.json");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "mem.json: the top level must be an object, found an array");
}

}  // namespace

namespace {

// A schema that says what the data must be: required keys, stated defaults and ranges.
struct Part {
    std::string id;
    float weight = 1;
    static void Describe(plat::json::Schema<Part>& d) {
        d.Field("id", &Part::id);
        // Optional silences the audit when the key is absent; "id" has no such mark and is
        // therefore required. With a single argument, Above has no upper end and refuses 0 itself.
        d.Field("weight", &Part::weight).Optional().Above(0);
    }
};

struct Audited {
    int hits = 0;
    float grace = 0;
    std::vector<int> prices;
    bool loop = false;
    std::string note;
    std::vector<Part> parts;
    Part main;
    // The three kinds of range differ at their ends: Range takes both 1 and 10, Above refuses 0
    // but takes 60, and AtLeast takes 0. On an array such as prices the range holds for each
    // element, not for the length.
    static void Describe(plat::json::Schema<Audited>& d) {
        d.Field("hits", &Audited::hits).Range(1, 10);
        d.Field("grace", &Audited::grace).Above(0, 60);
        d.Field("prices", &Audited::prices).AtLeast(0);
        d.Field("loop", &Audited::loop).Optional();
        d.Field("note", &Audited::note).Optional();
        d.Field("parts", &Audited::parts);
        d.Field("main", &Audited::main);
    }
};

// Only the text of each fault is kept; the key it carries matters to MergeFaults, which is tested
// with faults of its own.
std::vector<std::string> Audit(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& f : plat::json::AuditRecord<Audited>(text, "A.json")) lines.push_back(f.line);
    return lines;
}

// The shape every case edits: good as it stands.
nlohmann::json GoodAudited() {
    // The optional keys loop and note are left out, as is the weight of the first part, so the
    // unedited document also shows that optional keys may be absent.
    return nlohmann::json::parse(
        R"({"hits": 3, "grace": 4.5, "prices": [0, 10], "parts": [{"id": "a"}, {"id": "b", "weight": 2}],
            "main": {"id": "m"}})");
}

TEST(JsonRecordAudit, NamesEveryUnknownMissingAndOutOfRangeKey) {
    using J = nlohmann::json;
    // A near miss takes the place of the missing key: "grce" without "grace" gives one line, not
    // two. When the right key is there as well, as with "hitss" beside "hits", the extra key is
    // still reported. Faults in declared fields come in the order of Describe with unknown keys
    // after them, so "extra" is last even though other faults sit in nested values.
    const struct {
        const char* what;
        std::function<void(J&)> edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"good as it stands", [](J&) {}, {}},
        {"optional keys given", [](J& j) { j["loop"] = true; j["note"] = "x"; }, {}},
        {"range ends are inclusive", [](J& j) { j["hits"] = 10; j["grace"] = 60; j["prices"] = {0}; }, {}},
        {"required scalar left out", [](J& j) { j.erase("grace"); },
         {R"(A.json: key "grace": missing (expected a float above 0 and at most 60))"}},
        {"required array left out", [](J& j) { j.erase("prices"); },
         {R"(A.json: key "prices": missing (expected an array of ints of 0 or more))"}},
        {"required record left out", [](J& j) { j.erase("main"); },
         {R"(A.json: key "main": missing (expected an object))"}},
        {"misspelt key is one fault, not also a missing one",
         [](J& j) { j["grce"] = j["grace"]; j.erase("grace"); },
         {R"(A.json: key "grce": no such key (did you mean "grace"?))"}},
        {"case and swapped letters are near", [](J& j) { j["Note"] = "x"; j["lopo"] = true; },
         {R"(A.json: key "Note": no such key (did you mean "note"?))",
          R"(A.json: key "lopo": no such key (did you mean "loop"?))"}},
        {"unknown key beside the right one", [](J& j) { j["hitss"] = 2; },
         {R"(A.json: key "hitss": no such key (did you mean "hits"?))"}},
        {"unknown key inside an array element", [](J& j) { j["parts"][1]["wieght"] = 2; },
         {R"(A.json: key "parts[1].wieght": no such key (did you mean "weight"?))"}},
        {"missing key inside a record", [](J& j) { j["main"].erase("id"); },
         {R"(A.json: key "main.id": missing (expected a string))"}},
        {"below the range", [](J& j) { j["hits"] = 0; },
         {R"(A.json: key "hits": expected an int from 1 to 10, found 0)"}},
        {"above the range", [](J& j) { j["grace"] = 60.5; },
         {R"(A.json: key "grace": expected a float above 0 and at most 60, found 60.5)"}},
        {"an open end excludes its bound", [](J& j) { j["parts"][0]["weight"] = 0; },
         {R"(A.json: key "parts[0].weight": expected a float above 0, found 0)"}},
        {"each array element has the range", [](J& j) { j["prices"] = {5, -1, 7, -2}; },
         {R"(A.json: key "prices[1]": expected an int of 0 or more, found -1)",
          R"(A.json: key "prices[3]": expected an int of 0 or more, found -2)"}},
        {"a wrong type is named once, not also as out of range", [](J& j) { j["hits"] = -2.5; },
         {R"(A.json: key "hits": expected an int, found -2.5)"}},
        {"every fault, not only the first",
         [](J& j) { j["hits"] = "3"; j.erase("grace"); j["prices"][0] = -4; j["extra"] = 1; },
         {R"(A.json: key "hits": expected an int, found a string "3")",
          R"(A.json: key "grace": missing (expected a float above 0 and at most 60))",
          R"(A.json: key "prices[0]": expected an int of 0 or more, found -4)",
          R"(A.json: key "extra": no such key (did you mean "hits"?))"}},  // a tie: the first declared
        {"a hostile key is cut and escaped",
         [](J& j) { j[std::string("a\"b\n") + std::string(60, 'z')] = 1; },
         {R"(A.json: key "a\"b\nzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...": no such key (did you mean "hits"?))"}},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, so that one edit cannot leak into the next.
        J j = GoodAudited();
        c.edit(j);
        // Whole lists are compared, so a surplus line or a changed order fails just as a missing
        // line does.
        EXPECT_EQ(Audit(j.dump()), c.lines) << c.what;
    }

    EXPECT_EQ(Audit("[1]"), std::vector<std::string>{"A.json: the top level must be an object, found an array"});
    // Text that does not parse leaves no document to check against the schema, so this is the only
    // line, with no missing keys after it.
    const auto malformed = Audit("{\"hits\": ");
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_THAT(malformed[0], StartsWith("A.json: malformed JSON"));
}

TEST(JsonRecordAudit, AFloodOfFaultsIsCapped) {
    nlohmann::json j = GoodAudited();
    for (int i = 0; i < 500; ++i) j["extra" + std::to_string(i)] = i;
    const auto lines = Audit(j.dump());
    // The 500 unknown keys give 100 lines and one closing line that counts the other 400.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.back(), "A.json: 400 more problems not listed");
}

TEST(JsonRecordAudit, ReadingStaysLenient) {
    // The game plays on with what the audit would refuse: out of range, unknown and absent keys.
    auto r = plat::json::ReadRecord<Audited>(R"({"hits": 99, "grce": 1, "prices": [-1]})", "A.json");
    // The audit would object to hits, which is over 10, to the misspelt "grce", to the price of -1
    // and to the absent records. The read still succeeds: it stores 99 and -1 as they are and
    // leaves grace at its default.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().hits, 99);
    EXPECT_EQ(r.value().grace, 0.0f);
    EXPECT_EQ(r.value().prices, std::vector<int>{-1});
}

TEST(JsonRecordAudit, MergeNamesEachFaultOnce) {
    using plat::json::Fault;
    // Each entry tries one rule of the merge. The loader's line replaces the audit's for the same
    // key, gunRange[4], and for an element of a key it names, rgba[1] under rgba. Sharing the
    // first letters is not enough: gunRanges is another key than gunRange[4] and stays. So does
    // pieces[0].x, a field deeper inside pieces.
    const std::vector<Fault> audit = {
        {"gunRange[4]", "audit: gunRange[4] out of range"},
        {"rgba[1]", "audit: rgba[1] out of range"},
        {"gunRanges", "audit: gunRanges unknown"},
        {"pieces[0].x", "audit: pieces[0].x unknown"},
        {"hitz", "audit: hitz unknown", "hits"},
        {"", "T.json: malformed JSON"},
    };
    // "hits" is dropped from this list because the audit already names "hitz" as its misspelling:
    // the empty entry is a result of that fault. The line with no key is the same in both lists
    // and must come out once.
    const std::vector<Fault> loader = {
        {"gunRange[4]", "loader: gunRange[4] must be above 0"},
        {"rgba", "loader: rgba each from 0 to 1"},
        {"pieces", "loader: pieces needs two"},
        {"hits", "loader: hits has 0 entries"},
        {"", "T.json: malformed JSON"},
    };
    // The audit's remaining lines come first and the loader's follow, each in the order of its own
    // list.
    EXPECT_EQ(plat::json::MergeFaults(audit, loader),
              (std::vector<std::string>{"audit: gunRanges unknown", "audit: pieces[0].x unknown",
                                        "audit: hitz unknown", "loader: gunRange[4] must be above 0",
                                        "loader: rgba each from 0 to 1", "loader: pieces needs two",
                                        "T.json: malformed JSON"}));
    // The key is the quoted text after the word key, with its whole path. A line without one gives
    // an empty string, the same key that the malformed JSON faults above carry.
    EXPECT_EQ(plat::json::KeyOfLine(R"(anim/Gun: key "states[0].name": a state needs a name)"), "states[0].name");
    EXPECT_EQ(plat::json::KeyOfLine("Guns.json: level_0: has 0 entries"), "");
}

}  // namespace

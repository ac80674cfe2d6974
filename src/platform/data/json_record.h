#pragma once
// Fills plain structs from JSON objects. A record declares its fields once:
//
//   struct Sample {
//       int a = 0;
//       std::vector<Inner> items;
//       static void Describe(plat::json::Schema<Sample>& d) {
//           d.Field("a", &Sample::a);
//           d.Field("items", &Sample::items);
//       }
//   };
//   auto r = plat::json::ReadRecord<Sample>(text, "Sample.json");
//
// A JSON key fills the field of the same name. Reading is lenient, as the game needs it:
// unknown keys are ignored, absent keys leave the field's default and values outside their
// range are taken as written, so data with a slip still plays as it always has. Only a
// value of the wrong type (or a malformed file) stops a read.
//
// A schema also says what the data must be, and AuditRecord holds a file to that: every
// key is required unless declared Optional (its default is then the stated one), numbers
// keep to their Range, and an unknown key is a fault that names the nearest known one.
//
//   d.Field("speed", &State::speed).Optional().AtLeast(0);
//   d.Field("hits", &Gun::hits).Range(1, 100);  // a vector of numbers: each element
//
// Every problem comes back as a value naming the file and the key path; nothing throws
// out of here.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace plat::json {

struct Limits {
    std::size_t maxBytes = std::size_t{1} << 20;
    int maxDepth = 64;  // containers inside containers, the top-level object included
};

// A value or an error message. A failed result still holds a default-constructed
// value, so reading value() by mistake is wrong but never undefined.
template <class T>
class [[nodiscard]] Result {
public:
    static Result Success(T value) { return Result(std::move(value), {}); }
    static Result Failure(std::string error) {
        if (error.empty()) error = "unknown error";
        return Result(T{}, std::move(error));
    }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return value_; }
    T& value() & { return value_; }
    T&& value() && { return std::move(value_); }
    const std::string& error() const { return error_; }

private:
    Result(T value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    T value_;
    std::string error_;
};

template <class T>
class Schema;

// One thing wrong with a file: the key path it concerns ("states[0].loop"; empty for the
// file as a whole) and the line that says so ("<file>: key \"states[0].loop\": ...").
struct Fault {
    std::string key;
    std::string line;
    // For an unknown key that stands in for a missing one: the missing key's path, so
    // whatever else follows from its absence is not named again.
    std::string means = {};
};

// Where a number must lie; both ends are inclusive unless `lowOpen`.
struct Bounds {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool lowOpen = false;

    bool Holds(double v) const { return (lowOpen ? v > low : v >= low) && v <= high; }
    // "from 1 to 100", "above 0 and at most 60", "of 0 or more", ...
    std::string Describe() const;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
concept Record = std::is_class_v<T> && requires(Schema<T>& s) { T::Describe(s); };

// Character types are left out: a JSON number is no way to write a character.
template <class T>
constexpr bool kCharType = std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                           std::is_same_v<T, unsigned char> || std::is_same_v<T, wchar_t> ||
                           std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
                           std::is_same_v<T, char32_t>;

template <class T>
constexpr bool kNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !kCharType<T>;

// A number, or a vector of numbers whose every element is held to the range.
template <class T>
constexpr bool kRangeable = [] {
    if constexpr (IsVector<T>::value) return kNumber<typename T::value_type>;
    else return kNumber<T>;
}();

template <class T>
constexpr bool kReadable = [] {
    if constexpr ((std::is_arithmetic_v<T> && !kCharType<T>) || std::is_same_v<T, std::string> ||
                  Record<T>) {
        return true;
    } else if constexpr (IsVector<T>::value) {
        return kReadable<typename T::value_type>;
    } else {
        return false;
    }
}();

// Carries the file name and the first error down the tree. With `faults` set it audits
// instead: every problem is added there and reading goes on past it.
struct Context {
    std::string_view file;
    std::string error;
    std::vector<Fault>* faults = nullptr;
    std::size_t dropped = 0;  // faults past the cap, counted but not kept

    bool auditing() const { return faults != nullptr; }

    // Records "<file>: key "<path>": expected <what>, found <value><note>". Returns whether
    // reading goes on (only when auditing), so callers can `return ctx.Fail(...)`.
    bool Fail(const std::string& path, std::string_view expected, const nlohmann::json& found,
              std::string_view note = {});
    // Records "<file>: key "<path>": <what>" (auditing only).
    void Note(const std::string& path, std::string_view what, std::string means = {});
};

// The known key nearest to `key` by edit distance (ignoring case; a swap of two
// neighbouring letters counts one), the first declared on a tie; "" when there is none.
std::string_view NearestKey(std::string_view key, const std::vector<std::string>& known);

// `key` as it goes into a key path: cut when long, quotes and control characters escaped,
// so one hostile key cannot flood the output or break its one line.
std::string ShownKey(std::string_view key);

// "2.5", "a string \"abc\"", "an array", ... for error messages.
std::string DescribeValue(const nlohmann::json& value);

template <class T>
std::string_view TypeName() {
    if constexpr (std::is_same_v<T, int>) return "an int";
    else if constexpr (std::is_integral_v<T>) return "an integer";
    else if constexpr (std::is_same_v<T, float>) return "a float";
    else return "a number";
}

template <class M>
bool ReadValue(const nlohmann::json& j, M& out, const std::string& path, Context& ctx);

// What a field holds, for "missing (expected ...)": "an int from 1 to 100", "an array of
// floats above 0", "an object".
template <class M>
std::string Expected(const Bounds* bounds) {
    const std::string range = bounds ? " " + bounds->Describe() : "";
    if constexpr (std::is_same_v<M, bool>) {
        return "true or false";
    } else if constexpr (kNumber<M>) {
        return std::string(TypeName<M>()) + range;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return "a string";
    } else if constexpr (IsVector<M>::value) {
        using E = typename M::value_type;
        if constexpr (kNumber<E>) {
            // "an int" -> "int"
            std::string_view each = TypeName<E>();
            each.remove_prefix(each.find(' ') + 1);
            return "an array of " + std::string(each) + "s" + range;
        } else if constexpr (std::is_same_v<E, std::string>) {
            return "an array of strings";
        } else if constexpr (IsVector<E>::value) {
            return "an array of arrays";
        } else {
            return "an array of objects";
        }
    } else {
        return "an object";
    }
}

// Holds a present value (or each element of a present array) to `bounds`; values of the
// wrong type are left to the reader, which has named them already.
template <class M>
void CheckBounds(const nlohmann::json& j, const Bounds& bounds, const std::string& path,
                 Context& ctx) {
    if constexpr (IsVector<M>::value) {
        if (!j.is_array()) return;
        for (std::size_t i = 0; i < j.size(); ++i)
            CheckBounds<typename M::value_type>(j[i], bounds, path + "[" + std::to_string(i) + "]",
                                                ctx);
    } else if constexpr (kNumber<M>) {
        const bool typed = std::is_integral_v<M> ? j.is_number_integer() : j.is_number();
        if (typed && !bounds.Holds(j.get<double>()))
            ctx.Fail(path, std::string(TypeName<M>()) + " " + bounds.Describe(), j);
    }
}

}  // namespace detail

template <class T>
class Schema {
    struct Entry;

public:
    // Returned by Field to say more about the field: `d.Field(...).Optional().Range(0, 1)`.
    template <class M>
    class FieldSpec {
    public:
        FieldSpec(Schema& schema, std::size_t index) : schema_(schema), index_(index) {}

        // The key may be left out; the field then keeps the value the record starts with.
        FieldSpec& Optional() {
            entry().required = false;
            return *this;
        }
        FieldSpec& Range(double low, double high) { return Within({low, high, false}); }
        FieldSpec& AtLeast(double low) { return Within({low, kInf, false}); }
        FieldSpec& Above(double low) { return Within({low, kInf, true}); }
        FieldSpec& Above(double low, double high) { return Within({low, high, true}); }

    private:
        static constexpr double kInf = std::numeric_limits<double>::infinity();
        FieldSpec& Within(Bounds b) {
            static_assert(detail::kRangeable<M>,
                          "a range applies to a number or a std::vector of numbers");
            entry().bounds = b;
            entry().ranged = true;
            return *this;
        }
        Entry& entry() { return schema_.fields_[index_]; }
        Schema& schema_;
        std::size_t index_;
    };

    template <class M>
    FieldSpec<M> Field(std::string name, M T::*member) {
        static_assert(detail::kReadable<M>,
                      "field type must be a number (not a character type), bool, std::string, "
                      "a record with Describe, or a std::vector of those");
        Entry e;
        e.name = std::move(name);
        e.read = [member](const nlohmann::json& j, T& record, const std::string& path,
                          detail::Context& ctx) {
            return detail::ReadValue(j, record.*member, path, ctx);
        };
        e.checkBounds = &detail::CheckBounds<M>;
        e.expected = &detail::Expected<M>;
        fields_.push_back(std::move(e));
        return FieldSpec<M>(*this, fields_.size() - 1);
    }

    // Fills the declared fields present in `object` (which must be a JSON object). When
    // auditing, also names missing required keys, values out of range and unknown keys.
    bool Read(const nlohmann::json& object, T& record, const std::string& prefix,
              detail::Context& ctx) const {
        auto pathOf = [&](std::string_view name) {
            return prefix.empty() ? std::string(name) : prefix + "." + std::string(name);
        };
        // A misspelt key is named once, as unknown, not a second time as the missing one.
        std::vector<std::pair<std::string, std::string_view>> unknown;  // key, nearest
        if (ctx.auditing()) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (!Declares(it.key())) unknown.emplace_back(it.key(), detail::NearestKey(it.key(), names_));
            }
        }
        auto standsIn = [&](std::string_view name) {
            return object.find(name) == object.end() &&
                   std::any_of(unknown.begin(), unknown.end(), [&](const auto& u) { return u.second == name; });
        };
        for (const auto& field : fields_) {
            auto it = object.find(field.name);
            const std::string path = pathOf(field.name);
            if (it == object.end()) {
                if (ctx.auditing() && field.required && !standsIn(field.name))
                    ctx.Note(path, "missing (expected " +
                                       field.expected(field.ranged ? &field.bounds : nullptr) + ")");
                continue;
            }
            if (!field.read(*it, record, path, ctx)) return false;
            if (ctx.auditing() && field.ranged) field.checkBounds(*it, field.bounds, path, ctx);
        }
        for (const auto& [key, nearest] : unknown) {
            std::string what = "no such key";
            if (!nearest.empty()) what += " (did you mean \"" + std::string(nearest) + "\"?)";
            ctx.Note(pathOf(detail::ShownKey(key)), what, standsIn(nearest) ? pathOf(nearest) : std::string());
        }
        return true;
    }

    // One schema per record type, built on first use.
    static const Schema& Get() {
        static const Schema schema = [] {
            Schema s;
            T::Describe(s);
            s.Seal();
            return s;
        }();
        return schema;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool(const nlohmann::json&, T&, const std::string&, detail::Context&)> read;
        void (*checkBounds)(const nlohmann::json&, const Bounds&, const std::string&, detail::Context&) = nullptr;
        std::string (*expected)(const Bounds*) = nullptr;
        bool required = true;
        bool ranged = false;
        Bounds bounds;
    };

    bool Declares(std::string_view key) const {
        return std::find(names_.begin(), names_.end(), key) != names_.end();
    }

    // Called once, after Describe: the names stay put from here on.
    void Seal() {
        for (const auto& f : fields_) names_.push_back(f.name);
    }

    std::vector<Entry> fields_;
    std::vector<std::string> names_;  // the declared keys, in order
};

namespace detail {

template <class M>
bool ReadValue(const nlohmann::json& j, M& out, const std::string& path, Context& ctx) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) return ctx.Fail(path, "true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        // A float literal is refused even when whole: an int field wants an int in the file.
        if (!j.is_number_integer()) return ctx.Fail(path, TypeName<M>(), j);
        bool fits = j.is_number_unsigned() ? std::in_range<M>(j.get<std::uint64_t>())
                                           : std::in_range<M>(j.get<std::int64_t>());
        if (!fits) return ctx.Fail(path, TypeName<M>(), j, " (out of range)");
        out = j.is_number_unsigned() ? static_cast<M>(j.get<std::uint64_t>())
                                     : static_cast<M>(j.get<std::int64_t>());
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) return ctx.Fail(path, TypeName<M>(), j);
        double d = j.get<double>();
        if (d > static_cast<double>(std::numeric_limits<M>::max()) ||
            d < static_cast<double>(std::numeric_limits<M>::lowest())) {
            return ctx.Fail(path, TypeName<M>(), j, " (out of range)");
        }
        out = static_cast<M>(d);
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) return ctx.Fail(path, "a string", j);
        out = j.get<std::string>();
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) return ctx.Fail(path, "an array", j);
        M items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename M::value_type item{};  // a local, so std::vector<bool> works too
            if (!ReadValue(j[i], item, path + "[" + std::to_string(i) + "]", ctx)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else {
        if (!j.is_object()) return ctx.Fail(path, "an object", j);
        M record{};
        if (!Schema<M>::Get().Read(j, record, path, ctx)) return false;
        out = std::move(record);
    }
    return true;
}

}  // namespace detail

// Checks the size cap, parses, checks the depth cap and that the top level is an object.
Result<nlohmann::json> ParseDocument(std::string_view text, std::string_view fileName,
                                     const Limits& limits = {});

// Fills a record from an already parsed JSON object; `fileName` only labels errors.
template <class T>
Result<T> FromJson(const nlohmann::json& object, std::string_view fileName) {
    static_assert(detail::Record<T>, "FromJson needs a struct with a static Describe(Schema<T>&)");
    detail::Context ctx{fileName, {}};
    if (!object.is_object()) {
        return Result<T>::Failure(std::string(fileName) +
                                  ": the top level must be an object, found " +
                                  detail::DescribeValue(object));
    }
    T record{};
    if (!Schema<T>::Get().Read(object, record, "", ctx)) return Result<T>::Failure(ctx.error);
    return Result<T>::Success(std::move(record));
}

template <class T>
Result<T> ReadRecord(std::string_view text, std::string_view fileName, const Limits& limits = {}) {
    auto doc = ParseDocument(text, fileName, limits);
    if (!doc.ok()) return Result<T>::Failure(doc.error());
    return FromJson<T>(doc.value(), fileName);
}

namespace detail {
// Past this many faults in one file the rest are only counted: a hostile file must not
// flood the output, and a hundred lines are plenty to start fixing.
inline constexpr std::size_t kMaxFaults = 100;
void AddDroppedLine(Context& ctx);
}  // namespace detail

// Holds an already parsed object to T's schema: every value of the wrong type, every
// required key that is missing, every value out of its range and every unknown key, in
// one line each. Empty when the object is what the schema asks for.
template <class T>
std::vector<Fault> AuditJson(const nlohmann::json& object, std::string_view fileName) {
    static_assert(detail::Record<T>, "AuditJson needs a struct with a static Describe(Schema<T>&)");
    std::vector<Fault> faults;
    detail::Context ctx{fileName, {}, &faults};
    if (!object.is_object()) {
        faults.push_back({{}, std::string(fileName) + ": the top level must be an object, found " +
                                  detail::DescribeValue(object)});
        return faults;
    }
    T record{};
    (void)Schema<T>::Get().Read(object, record, "", ctx);
    detail::AddDroppedLine(ctx);
    return faults;
}

// The same for a file's text; a file that does not parse is one fault.
template <class T>
std::vector<Fault> AuditRecord(std::string_view text, std::string_view fileName,
                               const Limits& limits = {}) {
    auto doc = ParseDocument(text, fileName, limits);
    if (!doc.ok()) return {Fault{{}, doc.error()}};
    return AuditJson<T>(doc.value(), fileName);
}

// The key a line of the form `<file>: key "<key>": ...` names; empty for any other line.
std::string KeyOfLine(std::string_view line);

// A loader's own lines as faults, each at the key it names.
std::vector<Fault> FaultsOfLines(const std::vector<std::string>& lines);

// The audit's lines, then the loader's, each fault once: an audit fault at a key the loader
// names (or at an element of it) is left to the loader, whose words for a value are the
// more telling ones, and the loader's word on a key the file misspelt is left to the
// audit, which names the misspelling.
std::vector<std::string> MergeFaults(const std::vector<Fault>& audit, const std::vector<Fault>& loader);

}  // namespace plat::json

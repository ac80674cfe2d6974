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
// A JSON key fills the field of the same name, unknown keys are ignored and absent keys
// leave the field's default. Every problem comes back as an error value naming the file
// and the key path; nothing throws out of here.
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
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

// Carries the file name and the first error down the tree.
struct Context {
    std::string_view file;
    std::string error;

    // Records "<file>: key "<path>": expected <what>, found <value><note>"; returns false
    // so callers can `return ctx.Fail(...)`.
    bool Fail(const std::string& path, std::string_view expected, const nlohmann::json& found,
              std::string_view note = {});
};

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

}  // namespace detail

template <class T>
class Schema {
public:
    template <class M>
    void Field(std::string name, M T::*member) {
        static_assert(detail::kReadable<M>,
                      "field type must be a number (not a character type), bool, std::string, "
                      "a record with Describe, or a std::vector of those");
        fields_.push_back({std::move(name), [member](const nlohmann::json& j, T& record,
                                                     const std::string& path, detail::Context& ctx) {
                               return detail::ReadValue(j, record.*member, path, ctx);
                           }});
    }

    // Fills the declared fields present in `object` (which must be a JSON object).
    bool Read(const nlohmann::json& object, T& record, const std::string& prefix,
              detail::Context& ctx) const {
        for (const auto& field : fields_) {
            auto it = object.find(field.name);
            if (it == object.end()) continue;
            std::string path = prefix.empty() ? field.name : prefix + "." + field.name;
            if (!field.read(*it, record, path, ctx)) return false;
        }
        return true;
    }

    // One schema per record type, built on first use.
    static const Schema& Get() {
        static const Schema schema = [] {
            Schema s;
            T::Describe(s);
            return s;
        }();
        return schema;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool(const nlohmann::json&, T&, const std::string&, detail::Context&)> read;
    };
    std::vector<Entry> fields_;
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

}  // namespace plat::json

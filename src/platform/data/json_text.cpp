/*
 * Deals with bytes that are not UTF-8 in JSON: JsonText replaces them in the output alone, while
 * RepairUtf8 walks a value and changes its strings and keys in place.
 */
#include "platform/data/json_text.h"

#include "platform/core/utf8.h"

namespace plat {

std::string JsonText(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RepairUtf8(nlohmann::json& value) {
    if (value.is_string()) {
        auto& s = value.get_ref<std::string&>();
        if (!utf8::IsValid(s)) s = utf8::Repair(s);
    } else if (value.is_array()) {
        for (auto& item : value) RepairUtf8(item);
    } else if (value.is_object()) {
        bool keysValid = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            RepairUtf8(it.value());
            keysValid = keysValid && utf8::IsValid(it.key());
        }
        // Keys cannot be changed inside an object, so a bad one means building a new object.
        if (keysValid) return;
        // Valid keys first, so a repaired key never takes the place of one written as is.
        nlohmann::json repaired = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            if (utf8::IsValid(it.key())) repaired[it.key()] = std::move(it.value());
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (utf8::IsValid(it.key())) continue;
            // Keys "a\xFF" and "a\xFE" repair to the same text; the second gains another U+FFFD,
            // so both values survive.
            std::string key = utf8::Repair(it.key());
            while (repaired.contains(key)) key += "\xEF\xBF\xBD";
            repaired[key] = std::move(it.value());
        }
        value = std::move(repaired);
    }
}

}  // namespace plat

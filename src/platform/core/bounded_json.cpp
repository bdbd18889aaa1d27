// A SAX builder that stops at a nesting bound, and the library's error texts cut down to one short line.
#include "platform/core/bounded_json.h"

#include <algorithm>
#include <vector>

#include "platform/core/text_excerpt.h"

namespace kv {
namespace {

using nlohmann::json;

class BoundedBuilder final : public nlohmann::json_sax<json> {
  public:
    BoundedBuilder(json& root, size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool tooDeep = false;
    std::optional<JsonFault> fault;

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::value_t::object); }
    bool key(string_t& name) override {
        // A repeated key keeps its last value, as the library's own parser does.
        slot_ = &(*open_.back())[name];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) override {
        fault = JsonFault{position > 0 ? position - 1 : 0, shortReason(e.what())};
        return false;
    }

  private:
    // The library's text minus its "[json.exception...] " tag and repeated position, with the token it
    // quotes at the end cut to a short excerpt.
    static std::string shortReason(std::string what) {
        if (what.rfind("[json.exception.", 0) == 0)
            if (const size_t tagEnd = what.find("] "); tagEnd != std::string::npos) what.erase(0, tagEnd + 2);
        if (what.rfind("parse error", 0) == 0)
            if (const size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        for (const std::string_view marker :
             {std::string_view("last read: '"), std::string_view("parsing '")}) {
            const size_t at = what.rfind(marker);
            if (at == std::string::npos || what.back() != '\'') continue;
            const size_t from = at + marker.size();
            const std::string token = what.substr(from, what.size() - 1 - from);
            what = what.substr(0, from) + oneLine(token, 40) + "'";
            break;
        }
        return oneLine(what, 200);
    }

    bool put(json&& value) {
        slotFor() = std::move(value);
        return true;
    }
    json& slotFor() {
        if (open_.empty()) return root_;
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(nullptr);
            return parent.back();
        }
        return *slot_;
    }
    bool open(json::value_t type) {
        if (open_.size() >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        json& made = slotFor();
        made = json(type);
        // The array or object being filled is the last element of its parent, which grows only after
        // this one is closed, so the pointer stays good while it is on the stack.
        open_.push_back(&made);
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    size_t maxDepth_;
    std::vector<json*> open_;
    json* slot_ = nullptr;
};

// The bracket at which the nesting first goes past `maxDepth`, skipping strings.
size_t offsetPastDepth(std::string_view text, size_t maxDepth) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

std::optional<nlohmann::json> parseBoundedJson(std::string_view text, size_t maxDepth, JsonFault& fault) {
    json doc;
    BoundedBuilder builder(doc, maxDepth);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return doc;
    if (builder.tooDeep)
        fault = {offsetPastDepth(text, maxDepth),
                 "nested deeper than " + std::to_string(maxDepth) + " levels of objects and arrays"};
    else if (builder.fault)
        fault = *builder.fault;
    else
        fault = {0, "not a JSON document"};
    return std::nullopt;
}

int lineOfOffset(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace kv

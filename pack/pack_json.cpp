/*
 * Converts a version_A to JSON text and back, with PackValues as the middle form both ways.
 * Writing takes values_of and assembles the text by hand, which keeps each channel and band on one
 * line. Reading goes in stages: DocumentBuilder turns parser events into a json tree, JsonReader
 * checks the tree's form while copying it into PackValues, and check_values judges the values. A
 * text that fails one stage goes no further, except that repeated keys still let the form be
 * checked. Problems from each stage end up in the caller's list, and pack_of runs only when none
 * were added.
 */
#include "pack/pack_json.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <set>

#include "pack/pack_values.h"

using nlohmann::json;

namespace {

// Quotes and escapes a UTF-8 string as a JSON literal. dump throws on invalid UTF-8, so callers
// pass converted labels or strings the parser has already accepted.
std::string jsonText(const std::string& utf8) {
    return json(utf8).dump();
}

// Pairs fields[i] with values[i] by position, so both must be in the same order. Names go out
// unescaped, which holds while they are plain identifiers. A band gives {"low": 1600000, "high":
// 1800000}.
template <class Fields, class Values>
std::string objectLine(const Fields& fields, const Values& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + std::string(fields[i].name) + "\": " + std::to_string(values[i]);
    }
    return out + "}";
}

// Leaves out the comma after the last item, since JSON allows none there. The closing bracket has
// no line break after it; the caller adds what fits its place.
template <class Items, class Line>
std::string arrayLines(const Items& items, Line line) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "    " + line(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "  ]";
}

}  // namespace

// The keys written here must match the list in JsonReader::read, which refuses both a missing and
// an unknown key. The version goes out as a character code, so kind '1' appears as 49.
std::string pack_to_json(const version_A& pack) {
    const PackValues v = values_of(pack);
    std::string out = "{\n";
    out += "  \"version\": " + std::to_string(v.version) + ",\n";
    out += "  \"statics\": " + objectLine(statics_fields, v.statics) + ",\n";
    out += "  \"locks\": " + objectLine(locks_fields, v.locks) + ",\n";
    out += "  \"labels\": " +
           arrayLines(v.labels, [](const std::string& l) { return jsonText(label_to_utf8(l)); }) +
           ",\n";
    out += "  \"channels\": " +
           arrayLines(v.channels, [](const auto& c) { return objectLine(channel_fields, c); }) +
           ",\n";
    out += "  \"txbands\": " +
           arrayLines(v.txbands, [](const auto& b) { return objectLine(band_fields, b); }) + "\n";
    return out + "}\n";
}

namespace {

// Reads the parsed document into values, reporting every place that is not in the form.
class JsonReader {
  public:
    explicit JsonReader(std::vector<std::string>& problems) : problems_(problems) {}

    // Goes on after a problem, so one pass reports the faults of several parts. When it returns
    // false, v may be only partly filled and must not be used.
    bool read(const json& root, PackValues& v) {
        if (!root.is_object()) {
            problem("the pack", "must be a JSON object");
            return false;
        }
        checkKeys(root, "", {"version", "statics", "locks", "labels", "channels", "txbands"});
        // The contains tests are needed because operator[] on a const json with an absent key is
        // undefined behaviour; checkKeys has already reported the missing key.
        if (root.contains("version")) integer(root["version"], "version", v.version);
        if (root.contains("statics")) record(root["statics"], "statics", statics_fields, v.statics);
        if (root.contains("locks")) record(root["locks"], "locks", locks_fields, v.locks);
        if (root.contains("labels")) labels(root["labels"], v.labels);
        if (root.contains("channels"))
            list(root["channels"], "channels", channel_fields, v.channels);
        if (root.contains("txbands")) list(root["txbands"], "txbands", band_fields, v.txbands);
        return ok_;
    }

  private:
    // The one place that clears ok_, so a refusal that bypassed it would let read return true for
    // a bad document.
    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(where + ": " + what);
        ok_ = false;
    }

    // Top-level keys have an empty path and get no leading dot; channels[3] and rx_freq give
    // channels[3].rx_freq.
    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    void checkKeys(const json& obj, const std::string& path,
                   std::initializer_list<const char*> keys) {
        std::set<std::string> known(keys.begin(), keys.end());
        for (const char* key : keys)
            if (!obj.contains(key)) problem(join(path, key), "missing");
        for (const auto& [key, value] : obj.items())
            if (!known.count(key)) problem(join(path, key), "unknown field");
    }

    // The parser stores a number above LLONG_MAX as unsigned, and reading it as long long would
    // wrap, so 9223372036854775808 is caught first. is_number_integer is false for floats, so 5.0
    // is refused just like 5.5. On refusal out keeps its old value.
    void integer(const json& j, const std::string& path, long long& out) {
        if (j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX)
            problem(path, std::to_string(j.get<unsigned long long>()) + " is out of range");
        else if (j.is_number_integer())
            out = j.get<long long>();
        else
            problem(path, "must be a whole number");
    }

    // Fills out[i] from the key fields[i].name, so keys may come in any order in the text, but out
    // must be laid out like the table.
    template <class Fields, class Values>
    void record(const json& j, const std::string& path, const Fields& fields, Values& out) {
        if (!j.is_object()) {
            problem(path, "must be an object");
            return;
        }
        std::set<std::string> known;
        for (const PackField& f : fields) {
            known.insert(f.name);
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string where = join(path, fields[i].name);
            if (j.contains(fields[i].name))
                integer(j[fields[i].name], where, out[i]);
            else
                problem(where, "missing");
        }
        for (const auto& [key, value] : j.items())
            if (!known.count(key)) problem(join(path, key), "unknown field");
    }

    template <class Fields, class Items>
    void list(const json& j, const std::string& path, const Fields& fields, Items& out) {
        if (!j.is_array()) {
            problem(path, "must be an array");
            return;
        }
        // The number of items is not limited here; check_values does that.
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            record(j[i], path + "[" + std::to_string(i) + "]", fields, out[i]);
    }

    void labels(const json& j, std::vector<std::string>& out) {
        if (!j.is_array()) {
            problem("labels", "must be an array");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string where = "labels[" + std::to_string(i) + "]";
            std::string label, why;
            if (!j[i].is_string())
                problem(where, "must be a text");
            else if (!label_from_utf8(j[i].get<std::string>(), label, why))
                problem(where, jsonText(j[i].get<std::string>()) + " " + why);
            // Appended even when the text was refused, so that positions in out stay equal to
            // positions in the array.
            out.push_back(label);
        }
    }

    std::vector<std::string>& problems_;
    bool ok_ = true;
};

// Builds the document from the parser's events, noting keys given twice in one object (which a
// plain parse would silently reduce to the last) and where the text stops being readable. The
// library reports a number too big for it (1e400) as an exception without a place; here every
// error gets its line and column.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(const std::string& text) : text_(text) {}

    // Returning true from an event tells the parser to go on. Containers start empty and are
    // filled by the events that follow.
    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(json::number_integer_t v) { return value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value(v); }
    bool number_float(json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) { return value(std::move(v)); }
    bool binary(json::binary_t& v) { return value(std::move(v)); }
    bool start_object(std::size_t) { return open(json::object(), false); }
    bool start_array(std::size_t) { return open(json::array(), true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& k) {
        Frame& top = frames_.back();
        // Stored before path() is called, because path() ends with the current key. A repeat is
        // only noted and the parse goes on, so later repeats are reported too.
        top.key = k;
        if (!top.keys.insert(k).second) duplicates.push_back(path() + ": given more than once");
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // A parse_error already names line and column in its text, so only the bracketed library
        // prefix is cut off. Other exceptions get their place from place().
        if (dynamic_cast<const json::parse_error*>(&e) != nullptr) {
            // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
            std::string what = e.what();
            if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
            error = "not valid JSON: " + what;
        } else if (dynamic_cast<const json::out_of_range*>(&e) == nullptr) {
            error = "not valid JSON at " + place(position) + ": " + e.what();
        } else {
            // Shown as typed, shortened: a number of thousands of digits says nothing more.
            const std::string shown =
                token.size() > 24
                    ? token.substr(0, 20) + "... (" + std::to_string(token.size()) + " characters)"
                    : token;
            // position counts the bytes up to the token's end, so its length is taken off: 1e400
            // ending at byte 12 of the first line starts at offset 7, column 8. std::min keeps the
            // unsigned subtraction from wrapping.
            error = "number out of range at " + place(position - std::min(position, token.size())) +
                    ": " + shown;
        }
        return false;
    }

    json root;
    std::vector<std::string> duplicates;
    std::string error;  // empty when the whole text was read

  private:
    struct Frame {
        // Points into root. It stays valid because a container gains no element while one of its
        // children is open, so an open child is never moved.
        json* node;
        bool array;
        std::size_t next = 0;  // index of the array's next element
        std::string key;       // the object's current key
        std::set<std::string> keys;
    };

    // "line 2, column 8" for the byte at `offset` (from 0; the parser's position is the count
    // of bytes read, so a token starts at that count less its length).
    std::string place(std::size_t offset) const {
        const std::size_t end = std::min(offset, text_.size());
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < end; ++i)
            if (text_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        // Columns count bytes, so a two-byte UTF-8 character moves the column by two.
        return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
    }

    // Puts the value where the parser stands: as the root, as the next array element or under the
    // current key. Returns its address inside the tree, which open() keeps for a container.
    json* insert(json&& v) {
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = frames_.back();
        if (top.array) {
            // Counted as the element begins, so next - 1 is the index of the element being read,
            // as path() relies on.
            ++top.next;
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        // A repeated key overwrites the earlier value, but key() has noted it and pack_from_json
        // then refuses the text.
        json& slot = (*top.node)[top.key];
        slot = std::move(v);
        return &slot;
    }

    bool value(json&& v) {
        insert(std::move(v));
        return true;
    }

    bool open(json&& container, bool array) {
        json* node = insert(std::move(container));
        frames_.push_back(Frame{node, array, 0, {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    // Joins the open frames from the outside in: key channels, an array with four elements begun,
    // and key number give channels[3].number.
    std::string path() const {
        std::string out;
        for (const Frame& f : frames_) {
            if (f.array)
                out += "[" + std::to_string(f.next - 1) + "]";
            else
                out += (out.empty() ? "" : ".") + f.key;
        }
        return out;
    }

    const std::string& text_;
    std::vector<Frame> frames_;
};

}  // namespace

std::unique_ptr<version_A> pack_from_json(const std::string& text,
                                          std::vector<std::string>& problems) {
    DocumentBuilder document(text);
    try {
        // The two flags make the parser refuse text after the document and skip comments. The
        // result is not needed, since a failure leaves document.error set.
        json::sax_parse(text, &document, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        // The builder takes every error the parser reports; this is for one it throws.
        document.error = std::string("not valid JSON: ") + e.what();
    }
    if (!document.error.empty()) {
        problems.push_back(document.error);
        return nullptr;
    }
    const json& root = document.root;
    problems.insert(problems.end(), document.duplicates.begin(), document.duplicates.end());
    PackValues values;
    JsonReader reader(problems);
    // read stands first in the condition, so form problems are reported even when repeated keys
    // already rule the text out.
    if (!reader.read(root, values) || !document.duplicates.empty()) return nullptr;
    // The caller's list may already hold entries, so success means that it did not grow, not that
    // it is empty.
    const std::size_t before = problems.size();
    check_values(
        values,
        [](const char* part, int index, const char* field) {
            std::string where = part;
            if (index >= 0) where += "[" + std::to_string(index) + "]";
            if (field != nullptr) where += std::string(".") + field;
            return where;
        },
        problems);
    return problems.size() == before ? pack_of(values) : nullptr;
}

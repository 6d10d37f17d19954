/*
 * Turns a DataBase into JSON or CSV and builds one from such a text. The exports walk the records
 * and write the fields in the order of kFields. Both imports bring a source record into a
 * RawRecord, where each field is absent, text, whole or bad, and pass it to Builder::add, which
 * checks the values and inserts through DataBase::add_record. Importer and Builder append to one
 * shared list of problems, and Builder::result, called after the last add, gives the database only
 * while that list is empty.
 */
#include "database/database_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "core/commands.h"
#include "core/cp437.h"
#include "core/csv.h"
#include "core/decider.h"

namespace {

using json = nlohmann::ordered_json;

// The values index kFields and RawRecord::fields, give the columns of the CSV export and sort the
// problems of a record. A new field needs its row in kFields at the same position and its value in
// both exports; fCount stays last, as it is the size of the arrays.
enum Field {
    fClient,
    fSerial,
    fSelcall,
    fPackVersion,
    fVersion,
    fCreated,
    fModified,
    fCreatedUtc,
    fModifiedUtc,
    fCount
};

struct FieldSpec {
    const char* name;
    bool required;
    bool text;  // a text, else a whole number
};

constexpr std::array<FieldSpec, fCount> kFields = {{
    {"client", true, true},
    {"serial_no", true, false},
    {"selcall_id", true, false},
    {"pack_version", false, true},
    {"version", false, false},
    {"created", false, false},
    {"modified", false, false},
    {"created_utc", false, true},
    {"modified_utc", false, true},
}};

constexpr std::uint32_t kSerialMax = 9999999;
constexpr std::uint16_t kSelcallMax = 9999;

std::string utcText(std::int64_t seconds) {
    const std::time_t t = seconds;
    std::tm utc{};
    char text[32];
    gmtime_r(&t, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// "1994-03-07T00:26:40Z" as calendar seconds; false for any other form or a date that does
// not exist.
bool parseUtc(const std::string& text, std::int64_t& seconds) {
    static constexpr std::string_view form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                           : text[i] != form[i])
            return false;
    // Cannot throw: the form check above left only digits, at most four at a time.
    auto num = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    // Works in UTC whatever the time zone of the machine. 1994-02-30 becomes March 2nd here, and
    // 24:00:00 or a second 60 moves on as well, so their texts do not come back.
    seconds = timegm(&tm);
    // timegm carries a day 31 of a 30-day month into the next: the text must come back.
    return utcText(seconds) == text;
}

// The name of the code page 437 bytes as the user typed them.
std::string shown(const std::string& utf8) {
    return "\"" + utf8 + "\"";
}

// One field as the source gave it.
struct Raw {
    // An empty CSV number or a blank CSV text other than the name stays absent, and so does a JSON
    // key that is not given. `number` counts only for whole, `value` only for text and bad.
    enum State { absent, text, whole, bad } state = absent;
    std::string value;  // text, or why it is bad
    long long number = 0;
};

// One record as the source gave it; `place` names it ("line 4", "[3]"), `separator` joins a
// field's name to it.
struct RawRecord {
    std::string place;
    const char* separator;
    std::array<Raw, fCount> fields;
};

// Takes every message the database's rule gives; answers a question No, as nothing is edited
// again here.
class CollectingDecider : public Decider {
  public:
    ushort ask(const std::string& message, ushort options) override {
        text = plainMessageText(message);
        return (options & mfNoButton) ? cmNo : cmOK;
    }
    std::string text;
};

// Checks each record as the record dialog checks it and adds it by add_record.
class Builder {
  public:
    Builder(std::int32_t now, std::vector<std::string>& problems)
        : now_(now), problems_(problems), db_(std::make_unique<DataBase>(10, 10)) {}

    // Checks the fields, reports in field order, then tries the insertion if the identity was
    // readable. There is no return value: a refusal shows only as an entry in the problem list.
    void add(const RawRecord& raw) {
        auto where = [&](Field f) { return raw.place + raw.separator + kFields[f].name; };
        // In the order of the fields, whatever check finds them.
        std::vector<std::pair<Field, std::string>> found;
        auto problem = [&](Field f, const std::string& what) {
            found.emplace_back(f, where(f) + ": " + what);
        };
        // Bad and missing fields are reported here once, so client() and number() return false for
        // them without a message. The exception is an absent name, which client() reports with the
        // same words as an empty one.
        for (int f = 0; f < fCount; ++f) {
            const Raw& r = raw.fields[f];
            if (r.state == Raw::bad) problem(static_cast<Field>(f), r.value);
            if (r.state == Raw::absent && kFields[f].required && f != fClient)
                problem(static_cast<Field>(f), "missing");
        }
        _dbase_record rec;
        bool keyed = client(raw, problem, rec);
        // Read into plain values: the record is packed, so its fields take no references.
        std::uint32_t serial = 0;
        std::uint16_t selcall = 0;
        std::uint8_t version = defaultRadioVersion;
        // The call stands before `&& keyed` so that it always runs; the other way round a bad name
        // would hide a bad serial number.
        keyed = number(raw, fSerial, 1, kSerialMax, problem, serial) && keyed;
        keyed = number(raw, fSelcall, 0, kSelcallMax, problem, selcall) && keyed;
        rec.serial_no = serial;
        rec.selcall_id = selcall;

        rec.pack_version = defaultPackVersion;
        if (const Raw& r = raw.fields[fPackVersion];
            r.state == Raw::text && r.value != std::string(1, defaultPackVersion))
            problem(fPackVersion, shown(r.value) + " is not a pack version this program knows (1)");
        number(raw, fVersion, 0, 255, problem, version);
        rec.version = version;
        std::int64_t created = now_;
        // time() writes only a value that fits 32 bits and otherwise leaves `created` at the
        // import time, so the cast loses nothing.
        time(raw, fCreated, fCreatedUtc, problem, created);
        rec.created = static_cast<std::int32_t>(created);
        // Set after created, because a record without a modification time counts as modified when
        // it was created.
        std::int64_t modified = rec.created;
        time(raw, fModified, fModifiedUtc, problem, modified);
        rec.modified = static_cast<std::int32_t>(modified);

        // The loop over all fields ran first, so a missing serial_no was found before an empty
        // client; sorting puts client (0) ahead of serial_no (1). Being stable, it keeps two
        // messages of one field in the order found.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [f, text] : found)
            problems_.push_back(std::move(text));
        found.clear();

        // A record whose identity could be read takes part in the uniqueness rule even when
        // another of its fields is wrong, so that one run lists every problem.
        if (!keyed) return;
        CollectingDecider decider;
        int index = 0;
        // The collection itself decides on duplicates; the two maps only tell where the earlier
        // record stood.
        const ushort answer = db_->add_record(rec, index, decider);
        const std::string name = cp437ToUtf8(rec.client);
        const auto key = std::make_pair(std::string(rec.client), std::uint16_t{rec.selcall_id});
        if (answer == cmOK) {
            serialAt_[serial] = raw.place;
            nameAt_[key] = raw.place;
        } else if (auto s = serialAt_.find(serial); s != serialAt_.end()) {
            problem(fSerial, "serial number " + std::to_string(rec.serial_no) + " is also at " +
                                 s->second + " (" + firstLine(decider.text) + ")");
        } else if (auto n = nameAt_.find(key); n != nameAt_.end()) {
            char selcall[8];
            std::snprintf(selcall, sizeof selcall, "%04u", unsigned{rec.selcall_id});
            problems_.push_back(raw.place + ": client " + shown(name) + " with selcall " + selcall +
                                " is also at " + n->second + " (" + firstLine(decider.text) + ")");
        } else {
            problems_.push_back(raw.place + ": " + firstLine(decider.text));
        }
        for (auto& [f, text] : found)
            problems_.push_back(std::move(text));
    }

    DataBaseImport result() {
        DataBaseImport out;
        out.problems = problems_;
        // Moves the database out, so this is the last call on a Builder. One problem in any record
        // withholds the whole database.
        if (problems_.empty()) out.dataBase = std::move(db_);
        return out;
    }

  private:
    // The rule's message without its question and blanks: "Record already exists !".
    static std::string firstLine(const std::string& text) {
        const std::string line = text.substr(0, text.find('\n'));
        const auto first = line.find_first_not_of(' ');
        return first == std::string::npos ? line : line.substr(first);
    }

    template <class Problem>
    bool client(const RawRecord& raw, Problem& problem, _dbase_record& rec) {
        const Raw& r = raw.fields[fClient];
        if (r.state == Raw::bad) return false;
        if (r.state == Raw::absent || !client_has_name(r.value.c_str(), r.value.size())) {
            problem(fClient, "the name is empty (a record must have a name)");
            return false;
        }
        std::string name;
        char32_t bad = 0;
        switch (utf8ToCp437(r.value, name, bad)) {
            case Utf8Convert::ok:
                break;
            case Utf8Convert::malformed:
                problem(fClient, "is not valid UTF-8 text");
                return false;
            case Utf8Convert::unmapped:
                problem(fClient, shown(r.value) + " has a character the database cannot hold (" +
                                     codePointName(bad) + ")");
                return false;
        }
        // Counted after the conversion, in code page 437 bytes, one per character: "é" takes two
        // bytes in UTF-8 and one here. The last byte of the field is left for the NUL.
        if (name.size() > sizeof rec.client - 1) {
            problem(fClient, shown(r.value) + " is longer than 29 characters");
            return false;
        }
        std::copy(name.begin(), name.end(), rec.client);
        return true;
    }

    template <class Problem, class T>
    static bool number(const RawRecord& raw, Field f, long long min, long long max,
                       Problem& problem, T& out) {
        const Raw& r = raw.fields[f];
        // `out` is written only on success, so the caller's default survives every false.
        if (r.state != Raw::whole) return false;
        if (r.number < min || r.number > max) {
            problem(f, std::to_string(r.number) + " is outside " + std::to_string(min) + ".." +
                           std::to_string(max));
            return false;
        }
        // Narrowed only after the range check: 70000 cast straight to 16 bits would pass as 4464.
        out = static_cast<T>(r.number);
        return true;
    }

    // A time from its seconds or its UTC text; when both are given they must agree.
    template <class Problem>
    static bool time(const RawRecord& raw, Field seconds, Field utc, Problem& problem,
                     std::int64_t& out) {
        const Raw& s = raw.fields[seconds];
        const Raw& u = raw.fields[utc];
        std::int64_t fromText = 0;
        const bool hasText = u.state == Raw::text;
        if (hasText && !parseUtc(u.value, fromText)) {
            problem(utc, shown(u.value) + " is not a UTC time like 1994-03-07T00:26:40Z");
            return false;
        }
        const bool hasSeconds = s.state == Raw::whole;
        const std::int64_t value = hasSeconds ? s.number : fromText;
        if (!hasSeconds && !hasText) return false;
        // Tested in 64 bits, before add() casts to 32. The range runs from 1901-12-13T20:45:52Z to
        // 2038-01-19T03:14:07Z.
        if (value < INT32_MIN || value > INT32_MAX) {
            problem(hasSeconds ? seconds : utc,
                    (hasSeconds ? std::to_string(value) : shown(u.value)) +
                        " is outside the times a record can hold (" + utcText(INT32_MIN) + ".." +
                        utcText(INT32_MAX) + ")");
            return false;
        }
        // 1994-03-07T00:26:40Z goes with 763000000; one second more or less is reported.
        if (hasSeconds && hasText && fromText != value) {
            problem(utc, shown(u.value) + " is not the time " + std::to_string(value) + " (" +
                             utcText(value) + ")");
            return false;
        }
        out = value;
        return true;
    }

    std::int32_t now_;
    std::vector<std::string>& problems_;
    std::unique_ptr<DataBase> db_;
    std::map<std::uint32_t, std::string> serialAt_;
    std::map<std::pair<std::string, std::uint16_t>, std::string> nameAt_;
};

// The character the code stands for; a code that is no character is given as its number.
std::string packVersionText(std::int16_t code) {
    if (code < 1 || code > 255) return std::to_string(code);
    return cp437ToUtf8(std::string(1, static_cast<char>(code)));
}

// A whole number as typed in a CSV field; a long one shortened in the message.
Raw csvNumber(const std::string& text) {
    Raw r;
    const std::string t = csvTrimmed(text);
    // An empty field stays absent: a required one is then reported as missing, an optional one
    // gets its default.
    if (t.empty()) return r;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), r.number);
    const std::string typed = csvTyped(t);
    // from_chars stops at the first character that does not belong, so "12a" ends early. A number
    // too long for 64 bits is consumed to its end and gets the other message below; one that fits
    // but exceeds the limits of its field is left to Builder.
    if (end != t.data() + t.size() || ec == std::errc::invalid_argument) {
        r.state = Raw::bad;
        r.value = typed + " is not a whole number";
    } else if (ec != std::errc{}) {
        r.state = Raw::bad;
        r.value = typed + " is out of range";
    } else {
        r.state = Raw::whole;
    }
    return r;
}

}  // namespace

std::string database_to_json(const DataBase& db) {
    auto records = json::array();
    db.forEach([&](const _dbase_record* item) {
        // The fields are copied out: the record is packed, and json takes its values by
        // reference.
        const _dbase_record& rec = *item;
        json j;
        j["client"] = cp437ToUtf8(rec.client);
        j["serial_no"] = std::uint32_t{rec.serial_no};
        j["selcall_id"] = std::uint16_t{rec.selcall_id};
        j["pack_version"] = packVersionText(rec.pack_version);
        j["version"] = std::uint8_t{rec.version};
        j["created"] = std::int32_t{rec.created};
        j["modified"] = std::int32_t{rec.modified};
        j["created_utc"] = utcText(rec.created);
        j["modified_utc"] = utcText(rec.modified);
        records.push_back(std::move(j));
    });
    return records.dump(2) + "\n";
}

std::string database_to_csv(const DataBase& db) {
    std::string out;
    for (int f = 0; f < fCount; ++f)
        out += std::string(f ? "," : "") + kFields[f].name;
    out += "\r\n";
    db.forEach([&](const _dbase_record* item) {
        const _dbase_record& rec = *item;
        // The values follow the header by hand, so they must stay in the order of Field. Only the
        // two texts that can hold other characters go through csvField; numbers and UTC times
        // contain no comma or quote.
        out += csvField(cp437ToUtf8(rec.client)) + "," + std::to_string(rec.serial_no) + "," +
               std::to_string(rec.selcall_id) + "," + csvField(packVersionText(rec.pack_version)) +
               "," + std::to_string(rec.version) + "," + std::to_string(rec.created) + "," +
               std::to_string(rec.modified) + "," + utcText(rec.created) + "," +
               utcText(rec.modified) + "\r\n";
    });
    return out;
}

DataBaseImport database_from_csv(const std::string& text, std::int32_t now) {
    std::vector<std::string> problems;
    const std::vector<std::string> lines = csvLines(text);
    std::vector<int> order;  // the field of each column, -1 for none
    {
        std::vector<const char*> names;
        std::vector<bool> required;
        // Given in the order of Field, so the indices that come back in `order` are Field values.
        for (const FieldSpec& f : kFields) {
            names.push_back(f.name);
            required.push_back(f.required);
        }
        readCsvHeader(lines[0], names, required, "client,serial_no,...", order, problems);
    }
    std::string why;
    if (!problems.empty()) return {nullptr, std::move(problems)};

    Builder builder(now, problems);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (csvTrimmed(lines[n]).empty()) continue;
        const std::string place = "line " + std::to_string(n + 1);
        std::vector<std::string> fields;
        if (!splitCsvLine(lines[n], fields, why)) {
            problems.push_back(place + ": " + why);
            continue;
        }
        // Checked before the columns are matched: one comma too few would shift the later values
        // into the wrong fields, and one too many would run past the end of `order`.
        if (fields.size() != order.size()) {
            problems.push_back(place + ": " + std::to_string(fields.size()) +
                               " fields where the header has " + std::to_string(order.size()));
            continue;
        }
        RawRecord raw{place, ", ", {}};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (order[i] < 0) continue;
            Raw& r = raw.fields[order[i]];
            if (!kFields[order[i]].text) {
                r = csvNumber(fields[i]);
            } else if (order[i] == fClient) {
                // A name keeps its blanks, as the export quotes them.
                r = {Raw::text, fields[i]};
            } else if (const std::string t = csvTrimmed(fields[i]); !t.empty()) {
                r = {Raw::text, t};
            }
        }
        builder.add(raw);
    }
    return builder.result();
}

DataBaseImport database_from_json(const std::string& text, std::int32_t now) {
    std::vector<std::string> problems;
    // A plain parse keeps the last of a key given twice: such keys are noted on the way. Every
    // element of the array counts for the place named, an object or not.
    std::vector<std::set<std::string>> keys;
    // Becomes 0 at the first element and must count as the loop over root does, so that "[2]"
    // names the same element in both kinds of message.
    int record = -1;
    // Runs during the parse. Depth 1 is an element of the outer array, depth 2 a key of a record
    // in it. Each open object has its own set in `keys`, so a key inside a nested object is never
    // taken for a repeat of the record's.
    auto note = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                keys.emplace_back();
                if (depth == 1) ++record;
                break;
            case json::parse_event_t::array_start:
                if (depth == 1) ++record;
                break;
            case json::parse_event_t::value:
                if (depth == 1) ++record;
                break;
            case json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case json::parse_event_t::key:
                if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second &&
                    depth == 2)
                    problems.push_back("[" + std::to_string(record) + "]." +
                                       parsed.get<std::string>() + ": given more than once");
                break;
            default:
                break;
        }
        return true;
    };
    json root;
    try {
        root = json::parse(text, note, true, true);
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        return {nullptr, {"not valid JSON: " + what}};
    }
    if (!root.is_array()) return {nullptr, {"the records: must be a JSON array of objects"}};

    // `problems` may already hold repeated keys from the parse; they too keep result() from giving
    // a database.
    Builder builder(now, problems);
    for (std::size_t i = 0; i < root.size(); ++i) {
        const std::string place = "[" + std::to_string(i) + "]";
        const json& item = root[i];
        if (!item.is_object()) {
            problems.push_back(place + ": must be an object");
            continue;
        }
        RawRecord raw{place, ".", {}};
        for (const auto& entry : item.items()) {
            const std::string& key = entry.key();
            const json& value = entry.value();
            auto it = std::find_if(kFields.begin(), kFields.end(),
                                   [&](const FieldSpec& f) { return key == f.name; });
            if (it == kFields.end()) {
                // Refused rather than ignored, so that a misspelled optional field does not
                // silently fall back to its default.
                problems.push_back(place + "." + key + ": unknown field");
                continue;
            }
            Raw& r = raw.fields[it - kFields.begin()];
            if (it->text) {
                // Unlike a blank CSV field, an empty string counts as given, so an empty
                // "created_utc" is reported as no UTC time.
                if (value.is_string())
                    r = {Raw::text, value.get<std::string>()};
                else
                    r = {Raw::bad, "must be a text"};
            } else if (value.is_number_integer() &&
                       (!value.is_number_unsigned() ||
                        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(LLONG_MAX))) {
                // is_number_integer also holds for unsigned values; those above LLONG_MAX would
                // turn negative here, so the condition leaves them to the next branch.
                r = {Raw::whole, "", value.get<long long>()};
            } else if (value.is_number_unsigned()) {
                r = {Raw::bad, std::to_string(value.get<std::uint64_t>()) + " is out of range"};
            } else {
                // Takes in 5.0 and numbers beyond 64 bits too, as the parser stores both as
                // floating point.
                r = {Raw::bad, "must be a whole number"};
            }
        }
        builder.add(raw);
    }
    return builder.result();
}

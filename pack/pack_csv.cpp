/*
 * Turns the channels of a pack into CSV text and reads such text back into a new pack. Both
 * directions go through PackValues, where a channel is an array of eight numbers, and the name
 * tables translate between a stored number and its word by position. On reading, CsvReader checks
 * the header, parses the lines and notes where channels and labels came from; check_values then
 * judges the whole set and uses those notes to place a problem. A pack is built only when no
 * problem was found.
 */
#include "pack/pack_csv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/csv.h"
#include "pack/pack_values.h"

namespace {

// The order must match kColumns, since these values index both that table and the sorted fields of
// a line. cColumns stands last and so gives the number of columns.
enum Column {
    cNumber,
    cRx,
    cTx,
    cMode,
    cLabel,
    cAlarm,
    cScan,
    cType,
    cPreprogrammed,
    cAllModes,
    cPower,
    cColumns
};

constexpr std::array<const char*, cColumns> kColumns = {
    "number", "rx_khz", "tx_khz",        "mode",      "label", "alarm",
    "scan",   "type",   "preprogrammed", "all_modes", "power"};

// A name's position is the number the pack stores, so "USB" is mode 1 and reordering a list would
// change what packs mean. kYesNo and kPower are indexed by one option bit, the word for a clear
// bit first.
const std::vector<std::string> kModes = {"LSB", "USB", "AM"};
const std::vector<std::string> kAlarms = {"None", "Marine", "RFDS", "User"};
const std::vector<std::string> kTypes = {"Land", "Marine", "Selcall"};
const std::vector<std::string> kYesNo = {"N", "Y"};
const std::vector<std::string> kPower = {"High", "Low"};

// The column of a channel field; the options come from Y/N columns and cannot be wrong.
const char* columnOf(const char* field) {
    if (std::strcmp(field, "rx_freq") == 0) return "rx_khz";
    if (std::strcmp(field, "tx_freq") == 0) return "tx_khz";
    return field;
}

// A value without a name comes out as its number: mode 7 gives "7" and does not read past the
// list.
std::string nameOf(const std::vector<std::string>& names, long long v) {
    return v >= 0 && v < static_cast<long long>(names.size()) ? names[v] : std::to_string(v);
}

}  // namespace

std::string pack_to_csv(const version_A& pack) {
    std::string out;
    for (int c = 0; c < cColumns; ++c)
        out += std::string(c ? "," : "") + kColumns[c];
    out += "\r\n";
    const PackValues v = values_of(pack);
    for (const auto& ch : v.channels) {
        // Slots of a channel: 0 number, 1 rx, 2 tx, 3 label, 4 mode, 5 alarm, 6 option bits, 7
        // type. The file's columns run in another order, so the indexes below jump;
        // CsvReader::channel() fills the same slots.
        const long long label = ch[3];
        const long long options = ch[6];
        const std::string labelText = label > 0 && label < static_cast<long long>(v.labels.size())
                                          ? label_to_utf8(v.labels[label])
                                          : "";
        // The label is the one free text, so it alone needs csvField. Comparing a masked option
        // with 0 gives index 0 or 1, whatever the bit's place.
        out += std::to_string(ch[0]) + "," + khz_text(ch[1]) + "," +
               (ch[2] ? khz_text(ch[2]) : "0") + "," + nameOf(kModes, ch[4]) + "," +
               csvField(labelText) + "," + nameOf(kAlarms, ch[5]) + "," +
               kYesNo[(options & opt_scan) != 0] + "," + nameOf(kTypes, ch[7]) + "," +
               kYesNo[(options & opt_preprogrammed) != 0] + "," +
               kYesNo[(options & opt_all_modes) != 0] + "," +
               kPower[(options & opt_low_power) != 0] + "\r\n";
    }
    return out;
}

namespace {

// Three names give "LSB, USB or AM", two give "N or Y".
std::string listOf(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

// Reads the CSV into values; channelLine and labelLine keep the line each item came from.
class CsvReader {
  public:
    explicit CsvReader(std::vector<std::string>& problems) : problems_(problems) {}

    // False when the header is not right; otherwise every line is read.
    bool read(const std::string& text, PackValues& values) {
        const std::vector<std::string> lines = csvLines(text);
        if (!header(lines[0])) return false;
        for (std::size_t n = 1; n < lines.size(); ++n)
            if (!csvTrimmed(lines[n]).empty()) channel(lines[n], static_cast<int>(n + 1), values);
        return true;
    }

    // Runs parallel to values.channels: channel() appends to both together, and only for a line
    // whose fields were all read.
    std::vector<int> channelLine;
    // Runs parallel to values.labels, with 0 for a label of the base pack. It must be sized to the
    // base's labels before read(), or the lines that label() appends would stand at the wrong
    // index.
    std::vector<int> labelLine{0};

  private:
    void problem(int line, const char* column, const std::string& what) {
        problems_.push_back("line " + std::to_string(line) +
                            (column ? std::string(", ") + column : "") + ": " + what);
        ok_ = false;
    }

    bool header(const std::string& line) {
        const std::vector<const char*> names(kColumns.begin(), kColumns.end());
        const std::vector<bool> required(names.size(), true);
        if (!readCsvHeader(line, names, required, "number,...", order_, problems_)) ok_ = false;
        return ok_;
    }

    void channel(const std::string& line, int n, PackValues& values) {
        std::vector<std::string> fields;
        std::string why;
        if (!splitCsvLine(line, fields, why)) {
            problem(n, nullptr, why);
            return;
        }
        // order_ has one entry for each header field, so a longer line would index past its end
        // below, and a shorter one would leave columns empty.
        if (fields.size() != order_.size()) {
            problem(n, nullptr,
                    std::to_string(fields.size()) + " fields where the header has " +
                        std::to_string(order_.size()));
            return;
        }
        std::array<std::string, cColumns> f;
        for (std::size_t i = 0; i < fields.size(); ++i)
            f[order_[i]] = fields[i];

        // Every field is read, so that each bad one is reported.
        std::array<long long, 8> c{};
        long long scan = 0, pre = 0, all = 0, power = 0;
        // Kept one by one because the range check below may only look at numbers that were read.
        // The braces evaluate all three calls, where && would stop at the first failure.
        const bool parsed[3] = {whole(f[cNumber], n, c[0]), khz(f[cRx], n, kColumns[cRx], c[1]),
                                khz(f[cTx], n, kColumns[cTx], c[2])};
        bool good = parsed[0] && parsed[1] && parsed[2];
        // The call stands left of && so that it runs even when good is already false.
        good = name(f[cMode], n, cMode, kModes, c[4]) && good;
        good = label(f[cLabel], n, values, c[3]) && good;
        good = name(f[cAlarm], n, cAlarm, kAlarms, c[5]) && good;
        good = name(f[cScan], n, cScan, kYesNo, scan) && good;
        good = name(f[cType], n, cType, kTypes, c[7]) && good;
        good = name(f[cPreprogrammed], n, cPreprogrammed, kYesNo, pre) && good;
        good = name(f[cAllModes], n, cAllModes, kYesNo, all) && good;
        good = name(f[cPower], n, cPower, kPower, power) && good;
        c[6] = (pre ? opt_preprogrammed : 0) | (all ? opt_all_modes : 0) | (scan ? opt_scan : 0) |
               (power ? opt_low_power : 0);
        // A line dropped here does not reach values.channels, so check_values will not see it and
        // its numbers are checked now. A good line is left to check_values, which keeps its
        // problems from being listed twice.
        if (!good) {
            // The fields that could be read are checked too, so one run lists every problem.
            for (int k : {0, 1, 2})
                if (parsed[k])
                    if (std::string why = field_problem(channel_fields[k], c[k]); !why.empty())
                        problem(n, columnOf(channel_fields[k].name), why);
            return;
        }
        values.channels.push_back(c);
        channelLine.push_back(n);
    }

    bool whole(const std::string& text, int n, long long& out) {
        const std::string t = csvTrimmed(text);
        // Takes a leading minus but no plus, and stops at the first character that does not fit,
        // so "12a" is caught by end falling short. A number too large for long long still uses up
        // its digits and is reported as out of range further down.
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        if (t.empty() || end != t.data() + t.size() || ec == std::errc::invalid_argument) {
            problem(n, kColumns[cNumber], "\"" + text + "\" is not a whole number");
            return false;
        }
        if (ec != std::errc{}) {
            problem(n, kColumns[cNumber], csvTyped(t) + " is out of range");
            return false;
        }
        return true;
    }

    // kHz with up to three decimals, into hertz.
    bool khz(const std::string& text, int n, const char* column, long long& hz) {
        const std::string t = csvTrimmed(text);
        const auto dot = t.find('.');
        const std::string whole = t.substr(0, dot);
        const std::string frac = dot == std::string::npos ? "" : t.substr(dot + 1);
        const auto digits = [](const std::string& s) {
            return std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        };
        // Refuses ".5", "2182." and "2182.1234". A sign fails the digit test, so the result cannot
        // be negative.
        if (whole.empty() || !digits(whole) || !digits(frac) || frac.size() > 3 ||
            (dot != std::string::npos && frac.empty())) {
            problem(n, column, "\"" + text + "\" is not a frequency in kHz (like 2182.00)");
            return false;
        }
        // Beyond 12 digits of kHz (leading zeros aside) no value fits; said as typed, since the
        // number cannot be held to be shown.
        const std::size_t significant = whole.find_first_not_of('0');
        // Twelve digits times 1000 stay well inside long long, and stoll cannot throw on them.
        if (significant != std::string::npos && whole.size() - significant > 12) {
            problem(n, column, csvTyped(t) + " is out of range");
            return false;
        }
        // Pads the decimals to three digits: "2182.5" has "5", which becomes "5000" and is cut to
        // "500", so 2182 * 1000 + 500 = 2182500 Hz. A whole part of zeros only counts as 0.
        hz = (significant == std::string::npos ? 0 : std::stoll(whole.substr(significant))) * 1000 +
             std::stoll((frac + "000").substr(0, 3));
        return true;
    }

    bool name(const std::string& text, int n, Column column, const std::vector<std::string>& names,
              long long& out) {
        const std::string t = csvTrimmed(text);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (csvSameName(t, names[i])) {
                out = static_cast<long long>(i);
                return true;
            }
        problem(n, kColumns[column], "\"" + text + "\" is not " + listOf(names));
        return false;
    }

    // Gives the label's index in values.labels and appends the text when it is not there, so lines
    // with the same new label share one entry. The entry stays even when another field of the line
    // is bad, which lets check_values judge it too.
    bool label(const std::string& text, int n, PackValues& values, long long& out) {
        std::string label, why;
        if (!label_from_utf8(text, label, why)) {
            problem(n, kColumns[cLabel], "\"" + text + "\" " + why);
            return false;
        }
        if (label.empty()) label = va_no_label;
        auto it = std::find(values.labels.begin(), values.labels.end(), label);
        out = it - values.labels.begin();
        if (it == values.labels.end()) {
            values.labels.push_back(label);
            labelLine.push_back(n);
        }
        return true;
    }

    std::vector<std::string>& problems_;
    std::vector<int> order_;  // the column of each field
    bool ok_ = true;
};

}  // namespace

std::unique_ptr<version_A> pack_from_csv(const std::string& text,
                                         std::vector<std::string>& problems,
                                         const version_A* base) {
    const version_A fresh;
    PackValues values = values_of(base ? *base : fresh);
    values.channels.clear();
    std::vector<std::string> found;
    CsvReader reader(found);
    reader.labelLine.assign(values.labels.size(), 0);
    if (reader.read(text, values)) {
        // The lines that could be read are checked too, so one run lists every problem.
        check_values(
            values,
            [&](const char* part, int index, const char* field) {
                const std::string p = part;
                const auto& lines = reader.labelLine;
                if (p == "channels" && index >= 0)
                    return "line " + std::to_string(reader.channelLine[index]) +
                           (field ? std::string(", ") + columnOf(field) : "");
                if (p == "labels" && index >= 0 && index < static_cast<int>(lines.size()) &&
                    lines[index] > 0)
                    return "line " + std::to_string(lines[index]) + ", label";
                // What the base pack holds.
                std::string where = "base pack, " + p;
                if (index >= 0) where += "[" + std::to_string(index) + "]";
                if (field != nullptr) where += std::string(".") + field;
                return where;
            },
            found);
    }
    // In the order of the lines; every problem begins with "line N".
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        // Reads the number after the five characters of "line ". A text starting with "base pack"
        // has no digit there, so it counts as 0 and comes first. The stable sort keeps the order
        // of problems within a line.
        return std::atoi(a.c_str() + 5) < std::atoi(b.c_str() + 5);
    });
    // Gathered apart from problems, so that entries the caller already had are neither sorted nor
    // taken for a failure of this text.
    problems.insert(problems.end(), found.begin(), found.end());
    return found.empty() ? pack_of(values) : nullptr;
}

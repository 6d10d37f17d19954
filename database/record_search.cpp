#include "database/record_search.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Code page 437's capitals and their small letters.
constexpr uchar capitals[] = {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0xA5};
constexpr uchar smalls[] = {0x87, 0x84, 0x86, 0x82, 0x91, 0x94, 0x81, 0xA4};

// The bytes that fold to the same letter as `c`: one or two.
int variants(uchar c, uchar (&out)[2]) {
    const uchar small = fold_cp437(c);
    out[0] = small;
    if (small >= 'a' && small <= 'z') {
        out[1] = static_cast<uchar>(small - 'a' + 'A');
        return 2;
    }
    for (std::size_t i = 0; i < sizeof smalls; ++i)
        if (smalls[i] == small) {
            out[1] = capitals[i];
            return 2;
        }
    return 1;
}

// Byte `at` of a record's name, 0 past its end.
uchar nameByte(const _dbase_record& rec, std::size_t at) {
    const std::size_t length = strnlen(rec.client, sizeof rec.client);
    return at < length ? static_cast<uchar>(rec.client[at]) : 0;
}

// `text` folded into `out`, whose room is kept from one call to the next.
const std::string& foldInto(std::string_view text, std::string& out) {
    out.assign(text);
    for (char& c : out)
        c = static_cast<char>(fold_cp437(static_cast<uchar>(c)));
    return out;
}

std::string folded(std::string_view text) {
    std::string out;
    return foldInto(text, out);
}

// The record's name folded into `out`.
const std::string& foldedName(const _dbase_record& rec, std::string& out) {
    return foldInto(std::string_view(rec.client, strnlen(rec.client, sizeof rec.client)), out);
}

// A run of records [lo, hi) whose names all start with the same bytes.
struct Run {
    int lo;
    int hi;
};

}  // namespace

uchar fold_cp437(uchar c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uchar>(c - 'A' + 'a');
    for (std::size_t i = 0; i < sizeof capitals; ++i)
        if (capitals[i] == c) return smalls[i];
    return c;
}

bool in_name_order(const DataBase& db) {
    for (ccIndex i = 1; i < db.getCount(); ++i)
        if (std::strncmp(db.record(i - 1)->client, db.record(i)->client,
                         sizeof db.record(i)->client) > 0)
            return false;
    return true;
}

int first_name_match(const DataBase& db, std::string_view prefix, bool inNameOrder) {
    const int count = db.getCount();
    if (count == 0) return -1;
    if (!inNameOrder) {
        const std::string wanted = folded(prefix);
        std::string name;
        for (ccIndex i = 0; i < count; ++i)
            if (foldedName(*db.record(i), name).starts_with(wanted)) return i;
        return -1;
    }
    // The names that start with a way of writing the first k characters form runs of the
    // sorted list; each next character splits every run by the byte at position k, which is
    // in order within a run.
    std::vector<Run> runs{{0, count}};
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        uchar bytes[2];
        const int n = variants(static_cast<uchar>(prefix[k]), bytes);
        std::vector<Run> next;
        for (const Run& run : runs)
            for (int v = 0; v < n; ++v) {
                const auto byteAt = [&](int i) { return nameByte(*db.record(i), k); };
                int lo = run.lo, hi = run.hi;
                while (lo < hi) {  // the first record whose byte is not below bytes[v]
                    const int mid = lo + (hi - lo) / 2;
                    if (byteAt(mid) < bytes[v])
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                int end = lo;
                hi = run.hi;
                while (end < hi) {  // the first record whose byte is above it
                    const int mid = end + (hi - end) / 2;
                    if (byteAt(mid) <= bytes[v])
                        end = mid + 1;
                    else
                        hi = mid;
                }
                if (lo < end) next.push_back({lo, end});
            }
        if (next.empty()) return -1;
        runs = std::move(next);
    }
    return std::min_element(runs.begin(), runs.end(),
                            [](const Run& a, const Run& b) { return a.lo < b.lo; })
        ->lo;
}

std::vector<RecordMatch> find_records(const DataBase& db, std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const std::string wanted = folded(text);
    // A number as the fields hold them: serial numbers have at most 7 digits, beyond any
    // leading zeros.
    long number = -1;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::size_t digits = text.find_first_not_of('0');
        if (digits == std::string_view::npos)
            number = 0;
        else if (text.size() - digits <= 7)
            number = std::stol(std::string(text.substr(digits)));
    }
    std::vector<RecordMatch> out;
    std::string name;
    for (ccIndex i = 0; i < db.getCount(); ++i) {
        const _dbase_record& rec = *db.record(i);
        RecordMatch m{i};
        m.name = foldedName(rec, name).find(wanted) != std::string::npos;
        m.serial = number >= 0 && rec.serial_no == static_cast<unsigned long>(number);
        m.selcall = number >= 0 && rec.selcall_id == static_cast<unsigned long>(number);
        if (m.name || m.serial || m.selcall) out.push_back(m);
    }
    // A radio's own numbers first: a number is in many names.
    const auto rank = [](const RecordMatch& m) { return m.serial ? 0 : m.selcall ? 1 : 2; };
    std::stable_sort(out.begin(), out.end(),
                     [&](const RecordMatch& a, const RecordMatch& b) { return rank(a) < rank(b); });
    return out;
}

/*
 * Copies a version_A into PackValues, checks such values, and builds a version_A from them. The
 * field tables drive the checks: field_problem judges one value by its table entry, and
 * check_values applies it to the blocks, channels and bands, then adds rules that span items, such
 * as unique channel numbers and bands that do not overlap. The value arrays carry no names, so the
 * tables, values_of and pack_of are tied together by position alone. pack_of narrows the numbers
 * without looking, so check_values must run first and find nothing.
 */
#include "pack/pack_values.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>

#include "core/cp437.h"
#include "pack/radio_image.h"

// Entry i describes element i of PackValues::statics. Adding or moving a field needs the same
// change in values_of, in pack_of and in the array sizes.
const std::array<PackField, 10> statics_fields{{
    {"config", PackField::bits, 0, cfg_all_bits},
    {"display", PackField::range, 0, 3},
    {"auto_tuner", PackField::range, 0, 2},
    {"clarifier", PackField::range, 0, 3},
    {"backlight", PackField::range, 0, 3},
    {"mute", PackField::range, 0, 3},
    {"scan_rate", PackField::range, 1, 8},
    {"scan_dwell", PackField::range, 1, 10},
    {"selcall_preamble", PackField::range, 1, 10},
    {"ssl_level", PackField::range, 1, 10},
}};

const std::array<PackField, 5> locks_fields{{
    // As a receive keeps them, so that a received pack's export reads back.
    {"key_locks", PackField::bits, 0, va_image_key_bits},
    {"menu_locks", PackField::bits, 0, va_image_menu_bits},
    {"mode_locks", PackField::bits, 0, mode_all_bits},
    {"selcall_locks", PackField::bits, 0, selcall_all_bits},
    {"mute_locks", PackField::bits, 0, mute_all_bits},
}};

// number must stay first, because check_values takes element 0 as the channel number when it looks
// for duplicates. The frequency entries give no min or max; field_problem takes their limits from
// constants.
const std::array<PackField, 8> channel_fields{{
    {"number", PackField::range, va_channel_min, va_channel_max},
    {"rx_freq", PackField::rx_freq},
    {"tx_freq", PackField::tx_freq},
    // Any position the field holds: a channel keeps a label position beyond the list (a
    // received channel without a label has 128) and shows it as " No Label".
    {"label", PackField::range, SHRT_MIN, SHRT_MAX},
    {"mode", PackField::range, 0, 2},
    {"alarm", PackField::range, 0, 3},
    {"options", PackField::bits, 0, opt_preprogrammed | opt_all_modes | opt_scan | opt_low_power},
    {"type", PackField::range, 0, 2},
}};

// The band checks read low as element 0 and high as element 1.
const std::array<PackField, 2> band_fields{{
    {"low", PackField::band_edge},
    {"high", PackField::band_edge},
}};

namespace {
// khz_text splits the number with / and %, which both keep the sign, so -1230 would come out as
// -1.-23. Negative values are therefore shown in plain hertz.
std::string freqText(long long hz) {
    return hz < 0 ? std::to_string(hz) + " Hz" : khz_text(hz) + " kHz";
}

// The range is tested before the step, so a value gets one message at most. The lower limit
// depends on the kind of field; the upper one is shared.
std::string freqProblem(long long hz, long long min) {
    if (hz < min || hz > va_freq_max)
        return freqText(hz) + " is outside " + khz_text(min) + ".." + khz_text(va_freq_max) +
               " kHz";
    if (hz % 10 != 0) return std::to_string(hz) + " Hz is not on a 10 Hz step";
    return {};
}

}  // namespace

std::string field_problem(const PackField& f, long long v) {
    switch (f.kind) {
        case PackField::range:
            if (v < f.min || v > f.max)
                return std::to_string(v) + " is outside " + std::to_string(f.min) + ".." +
                       std::to_string(f.max);
            return {};
        case PackField::bits:
            // Refuses any bit outside max: with max 3, the value 5 leaves 5 & ~3 = 4. Negative
            // numbers are refused because pack_of stores bit sets as ushort.
            if (v < 0 || (v & ~f.max) != 0) {
                char allowed[16];
                std::snprintf(allowed, sizeof allowed, "0x%04llX", f.max);
                return std::to_string(v) + " sets bits that have no meaning (only " + allowed +
                       " may be set)";
            }
            return {};
        case PackField::rx_freq:
            return freqProblem(v, va_rx_freq_min);
        case PackField::tx_freq:
            // The hint about 0 is added only to a range problem. A value in range but off the 10
            // Hz step falls through to the plain message below.
            if (v != 0 && (v < va_tx_freq_min || v > va_freq_max))
                return freqProblem(v, va_tx_freq_min) + " (0 = receive only)";
            return v == 0 ? std::string() : freqProblem(v, va_tx_freq_min);
        case PackField::band_edge:
            return freqProblem(v, va_band_min);
    }
    // Reached only if kind is none of the listed values. With no default label, compilers can warn
    // when a new Kind is not handled above.
    return {};
}

std::string khz_text(long long hz) {
    char text[32];
    // The remainder below 1000 Hz becomes the decimals: 2182340 gives 340 / 10 = 34, so 2182.34,
    // while 2182005 keeps all three digits as 2182.005. Without the zero padding 2182050 would
    // read 2182.5 instead of 2182.05.
    if (hz % 10 == 0)
        std::snprintf(text, sizeof text, "%lld.%02lld", hz / 1000, hz % 1000 / 10);
    else
        std::snprintf(text, sizeof text, "%lld.%03lld", hz / 1000, hz % 1000);
    return text;
}

// The pack must have its blocks and lists in place, since they are dereferenced without a test.
PackValues values_of(const version_A& pack) {
    PackValues v;
    v.version = pack.version;
    const _vastatics_record& s = *pack.statics;
    // In the order of statics_fields. Two swapped members would still compile and would file
    // values under the wrong names.
    v.statics = {s.config, s.display,   s.auto_tuner, s.clarifier,        s.backlight,
                 s.mute,   s.scan_rate, s.scan_dwell, s.selcall_preamble, s.ssl_level};
    const _valocks_record& l = *pack.locks;
    v.locks = {l.key_locks, l.menu_locks, l.mode_locks, l.selcall_locks, l.mute_locks};
    for (ccIndex i = 0; i < pack.labels->getCount(); ++i)
        v.labels.emplace_back(pack.labels->label(i)->text);
    for (ccIndex i = 0; i < pack.channels->getCount(); ++i) {
        const _vachan_record& c = *pack.channels->channel(i);
        v.channels.push_back(
            {c.number, c.rx_freq, c.tx_freq, c.label, c.mode, c.alarm, c.options, c.type});
    }
    for (ccIndex i = 0; i < pack.txbands->getCount(); ++i)
        v.txbands.push_back({pack.txbands->band(i)->low, pack.txbands->band(i)->high});
    return v;
}

// Goes on after a problem, so one import shows the faults of several items together. It only
// appends, which lets pack_from_json judge success by the size of the list.
void check_values(const PackValues& values, const PackLocator& where,
                  std::vector<std::string>& problems) {
    auto report = [&](const char* part, int index, const char* field, const std::string& what) {
        problems.push_back(where(part, index, field) + ": " + what);
    };
    auto checkFields = [&](const char* part, int index, const auto& fields, const auto& items) {
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (std::string why = field_problem(fields[f], items[f]); !why.empty())
                report(part, index, fields[f].name, why);
    };

    // The version is a character code: '1' is 49, the number the message names.
    if (values.version != '1')
        report("version", -1, nullptr,
               std::to_string(values.version) + " is not a pack kind this program knows (49)");
    checkFields("statics", -1, statics_fields, values.statics);
    checkFields("locks", -1, locks_fields, values.locks);

    const std::vector<std::string>& labels = values.labels;
    // The empty test must come first, as labels[0] does not exist in an empty list.
    if (labels.empty())
        report("labels", -1, nullptr, "entry 0 \" No Label\" is missing");
    else if (labels[0] != va_no_label)
        report("labels", 0, nullptr, "entry 0 must be \" No Label\"");
    // Entry 0 does not count towards the limit, so 100 entries pass and a longer list is reported
    // at index 100, the first one too many.
    if (labels.size() > VA_MAX_LABELS + 1)
        report("labels", VA_MAX_LABELS + 1, nullptr, "more than 99 labels besides entry 0");
    std::map<std::string, int> labelAt;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int at = static_cast<int>(i);
        // Entry 0 is left out because its exact text is checked above. The length counts code page
        // 437 bytes, one per character, so é counts once although UTF-8 needs two bytes for it.
        if (i > 0 && labels[i].size() > VA_LABEL_CHARS)
            report("labels", at, nullptr,
                   "\"" + label_to_utf8(labels[i]) + "\" is longer than 10 characters");
        // emplace keeps the existing entry, so the map holds the first position of each text:
        // equal labels at 3, 7 and 9 give two problems, both pointing to 3.
        if (auto [it, fresh] = labelAt.emplace(labels[i], at); !fresh)
            report("labels", at, nullptr,
                   "\"" + label_to_utf8(labels[i]) + "\" is also at " +
                       where("labels", it->second, nullptr));
    }

    if (values.channels.size() > VA_MAX_CHANNELS)
        report("channels", VA_MAX_CHANNELS, nullptr, "more than 500 channels");
    std::map<long long, int> channelAt;
    for (std::size_t i = 0; i < values.channels.size(); ++i) {
        const int at = static_cast<int>(i);
        checkFields("channels", at, channel_fields, values.channels[i]);
        const long long number = values.channels[i][0];
        if (auto [it, fresh] = channelAt.emplace(number, at); !fresh)
            report("channels", at, "number",
                   "channel " + std::to_string(number) + " is also at " +
                       where("channels", it->second, nullptr));
    }

    const auto& bands = values.txbands;
    if (bands.size() > VA_MAX_BANDS)
        report("txbands", VA_MAX_BANDS, nullptr, "more than 12 transmit bands");
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int at = static_cast<int>(i);
        checkFields("txbands", at, band_fields, bands[i]);
        // Equal edges pass; only a reversed pair is reported.
        if (bands[i][0] > bands[i][1])
            report("txbands", at, nullptr,
                   "low edge " + freqText(bands[i][0]) + " is above high edge " +
                       freqText(bands[i][1]));
    }
    // Bands that only touch are both kept, as the band rules keep them. A reversed band is
    // taken with its edges swapped, as the band rules would take it.
    auto edges = [&](std::size_t i) { return std::minmax(bands[i][0], bands[i][1]); };
    // Pairs are compared only while the count is within the limit, which keeps this quadratic loop
    // short: 12 bands make 66 pairs.
    for (std::size_t j = 0; j < bands.size() && bands.size() <= VA_MAX_BANDS; ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const auto [li, hi] = edges(i);
            const auto [lj, hj] = edges(j);
            // The strict comparisons let bands touch: 1600-1800 and 1800-2000 pass since 1800 <
            // 1800 is false, while 1600-1800 and 1700-1900 overlap. The equality test catches what
            // they miss, a band of zero width that starts where another starts.
            if (li == lj || (li < hj && lj < hi))
                report("txbands", static_cast<int>(j), nullptr,
                       "overlaps " + where("txbands", static_cast<int>(i), nullptr));
        }
}

// The casts rely on check_values having accepted the values; unchecked, 70000 would typically
// become 4464 as a short.
std::unique_ptr<version_A> pack_of(const PackValues& values) {
    auto pack = std::make_unique<version_A>();
    pack->version = static_cast<short>(values.version);
    const auto& s = values.statics;
    *pack->statics = {static_cast<ushort>(s[0]), static_cast<short>(s[1]), static_cast<short>(s[2]),
                      static_cast<short>(s[3]),  static_cast<short>(s[4]), static_cast<short>(s[5]),
                      static_cast<short>(s[6]),  static_cast<short>(s[7]), static_cast<short>(s[8]),
                      static_cast<short>(s[9])};
    const auto& l = values.locks;
    *pack->locks = {static_cast<ushort>(l[0]), static_cast<ushort>(l[1]), static_cast<ushort>(l[2]),
                    static_cast<ushort>(l[3]), static_cast<ushort>(l[4])};
    // Emptied first, because values.labels brings its own entry 0.
    pack->labels->freeAll();
    // The order must be kept, since channels refer to labels by position.
    for (const std::string& label : values.labels)
        pack->labels->append(label.c_str());
    for (const auto& c : values.channels)
        pack->channels->insert(std::make_unique<_vachan_record>(_vachan_record{
            static_cast<short>(c[0]), static_cast<ulong32>(c[1]), static_cast<ulong32>(c[2]),
            static_cast<short>(c[3]), static_cast<short>(c[4]), static_cast<short>(c[5]),
            static_cast<ushort>(c[6]), static_cast<short>(c[7])}));
    // Emptied so that the pack holds just the bands given in values.
    pack->txbands->freeAll();
    for (const auto& b : values.txbands)
        pack->txbands->insert(std::make_unique<vatxband_record_>(
            vatxband_record_{static_cast<ulong32>(b[0]), static_cast<ulong32>(b[1])}));
    return pack;
}

std::string label_to_utf8(const std::string& label) {
    return cp437ToUtf8(label);
}

// why is set only on failure and is worded to follow the quoted label, as JsonReader::labels does
// when it builds its message.
bool label_from_utf8(const std::string& text, std::string& label, std::string& why) {
    char32_t bad = 0;
    switch (utf8ToCp437(text, label, bad)) {
        case Utf8Convert::ok:
            return true;
        case Utf8Convert::malformed:
            why = "is not valid UTF-8 text";
            break;
        case Utf8Convert::unmapped:
            why = "has a character the radio cannot show (" + codePointName(bad) + ")";
            break;
    }
    return false;
}

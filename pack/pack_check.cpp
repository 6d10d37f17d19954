/*
 * Walks a pack's channels, labels, bands and settings and collects a list of problems, errors
 * before notes. Checker gathers them in one vector, which run sorts and hands over. Values are
 * tested against field tables by field_problem, whose empty answer means a good value; the tables
 * are read by index, so the value arrays here must keep the tables' order. The transmit band
 * functions at the end need only a band list, so a single frequency can be tested without checking
 * a whole pack.
 */
#include "pack/pack_check.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "pack/pack_values.h"
#include "pack/va_blocks.h"
#include "pack/va_names.h"

namespace {

using Severity = PackProblem::Severity;
using Rule = PackProblem::Rule;

// A channel's fields as the editors call them, in channel_fields order.
constexpr const char* channelFieldNames[] = {
    "number", "receive frequency", "transmit frequency", "label", "mode", "alarm", "options",
    "type",
};
// This index and the next count into channelFieldNames and channel_fields alike, so they must move
// when a field is inserted before them.
constexpr std::size_t labelField = 3;
constexpr std::size_t txField = 2;

// Label positions a channel may hold without a label: entry 0, and 128, which a received
// channel without a label has (both go to the radio as the same byte).
constexpr int receivedNoLabel = 128;

// The label's bytes pass through unconverted, and a quote inside the label is not escaped.
std::string quoted(const char* cp437) {
    return std::string("\"") + cp437 + "\"";
}

class Checker {
  public:
    explicit Checker(const version_A& pack) : pack_(pack) {}

    std::vector<PackProblem> run() {
        channels();
        labels();
        bands();
        settings();
        // Errors first; within each severity the order found.
        std::stable_sort(out_.begin(), out_.end(), [](const PackProblem& a, const PackProblem& b) {
            // Two problems of the same severity compare as equal, so the stable sort leaves them
            // in the order the four passes found them.
            return a.error() && !b.error();
        });
        // A member is not moved by a plain return, hence the std::move. It empties the Checker's
        // list, so run is meant to be called once.
        return std::move(out_);
    }

  private:
    void add(Severity severity, Rule rule, std::string where, std::string what,
             std::optional<int> channel = std::nullopt) {
        out_.push_back({severity, rule, std::move(where), std::move(what), channel});
    }

    void channels() {
        const VAChan_List& list = *pack_.channels;
        // The first channel of each receive frequency, transmit frequency and mode.
        std::map<std::tuple<ulong32, ulong32, short>, int> firstOf;
        // One channel marked for scan is enough to suppress the Scan key note.
        bool anyScan = false;
        for (ccIndex i = 0; i < list.getCount(); ++i) {
            const _vachan_record& c = *list.channel(i);
            // The record is packed: its fields are copied, never bound to references.
            const int number = c.number;
            const ulong32 rx = c.rx_freq, tx = c.tx_freq;
            const short mode = c.mode;
            const std::string where = "channel " + std::to_string(number);
            anyScan = anyScan || (c.options & opt_scan) != 0;

            // long long holds the signed shorts and the unsigned 32-bit frequencies alike without
            // changing their value, so a negative position stays negative when tested.
            const long long values[] = {c.number, c.rx_freq, c.tx_freq, c.label,
                                        c.mode,   c.alarm,   c.options, c.type};
            // A transmit frequency already reported as a bad value is not reported again as
            // outside the bands.
            bool txValueBad = false;
            for (std::size_t f = 0; f < channel_fields.size(); ++f) {
                if (f == labelField) continue;  // the label rule's
                const std::string why = field_problem(channel_fields[f], values[f]);
                if (why.empty()) continue;
                txValueBad = txValueBad || f == txField;
                add(Severity::error, Rule::badValue, where,
                    std::string(channelFieldNames[f]) + " " + why, number);
            }
            if (!txValueBad) {
                if (std::string why = tx_band_problem(*pack_.txbands, tx); !why.empty())
                    add(Severity::error, Rule::txOutsideBands, where, std::move(why), number);
            }
            label(c, where);

            // emplace leaves an existing entry alone, so each repeat names the first channel: if
            // 5, 9 and 12 are alike, both 9 and 12 are noted as the same as channel 5.
            if (auto [it, fresh] = firstOf.emplace(std::make_tuple(rx, tx, mode), number); !fresh)
                add(Severity::note, Rule::sameChannel, where,
                    "the same receive and transmit frequencies and mode as channel " +
                        std::to_string(it->second),
                    number);
        }
        // With the Scan key free, the radio offers a scan that finds nothing.
        if (list.getCount() > 0 && !anyScan && !(pack_.locks->key_locks & key_scan))
            add(Severity::note, Rule::noScanChannel, "Scan key",
                "no channel is marked for scan, but the Scan key is not locked");
    }

    void label(const _vachan_record& c, const std::string& where) {
        const int count = pack_.labels->getCount();
        // The count includes entry 0. With a count of 4, positions 0 to 3 and 128 pass, 7 is
        // reported as not in the list (labels 1..3), and -1 or 200 as not fitting the radio's
        // field.
        if (c.label == receivedNoLabel || (c.label >= 0 && c.label < count)) return;
        // 1..127 reach the radio as a position among its labels, which it does not have.
        const std::string what =
            c.label > 0 && c.label < receivedNoLabel
                ? "label position " + std::to_string(c.label) + " is not in the label list (" +
                      (count > 1 ? "labels 1.." + std::to_string(count - 1) : "no labels") + ")"
                : "label position " + std::to_string(c.label) +
                      " does not fit the radio's field (0.." + std::to_string(receivedNoLabel) +
                      ")";
        // The braces copy the packed field into an int; passed directly, it would have to bind to
        // a reference in the optional's constructor.
        add(Severity::error, Rule::labelOutsideList, where, what, int{c.number});
    }

    void labels() {
        const VALabel_List& list = *pack_.labels;
        // Entry 0 is the fixed text for no label, so it is never reported as unused.
        for (ccIndex k = 1; k < list.getCount(); ++k)
            if (pack_.label_used(k) == 0)
                add(Severity::note, Rule::unusedLabel,
                    "label " + std::to_string(k) + " " + quoted(list.label(k)->text),
                    "no channel uses it");
    }

    void bands() {
        const VATXBands_List& list = *pack_.txbands;
        for (ccIndex j = 0; j < list.getCount(); ++j) {
            const vatxband_record_& b = *list.band(j);
            const std::string where = "transmit band " + std::to_string(j + 1);
            // Both edges are tested against the same field description, band_fields[0].
            const auto edge = [&](const char* name, ulong32 hz) {
                if (std::string why = field_problem(band_fields[0], hz); !why.empty())
                    add(Severity::error, Rule::badValue, where, std::string(name) + " " + why);
            };
            edge("lower edge", b.low);
            edge("upper edge", b.high);
            // Equal edges pass, since both are included and such a band still allows one
            // frequency. This test is independent of the two above, so one band can give three
            // problems.
            if (b.low > b.high)
                add(Severity::error, Rule::badValue, where,
                    "lower edge " + khz_text(b.low) + " kHz is above upper edge " +
                        khz_text(b.high) + " kHz, so it allows no frequency");
        }
    }

    void settings() {
        const _vastatics_record& s = *pack_.statics;
        // The loop below reads one entry for each of statics_fields, so a field added there needs
        // its value here at the same position.
        const long long statics[] = {s.config,           s.display,  s.auto_tuner, s.clarifier,
                                     s.backlight,        s.mute,     s.scan_rate,  s.scan_dwell,
                                     s.selcall_preamble, s.ssl_level};
        for (std::size_t f = 0; f < statics_fields.size(); ++f) {
            // The configuration has a name of its own, so the setting names start at the second
            // field: the scan rate, at index 6, takes va_setting_names[5].
            const char* name = f == 0 ? va_config_name.name : va_setting_names[f - 1].name;
            if (std::string why = field_problem(statics_fields[f], statics[f]); !why.empty())
                add(Severity::error, Rule::badValue, name, std::move(why));
        }
        const _valocks_record& l = *pack_.locks;
        const long long locks[] = {l.key_locks, l.menu_locks, l.mode_locks, l.selcall_locks,
                                   l.mute_locks};
        for (std::size_t f = 0; f < locks_fields.size(); ++f)
            if (std::string why = field_problem(locks_fields[f], locks[f]); !why.empty())
                add(Severity::error, Rule::badValue, va_lock_names[f].name, std::move(why));
    }

    // Held by reference, so the pack must outlive the Checker.
    const version_A& pack_;
    std::vector<PackProblem> out_;
};

}  // namespace

const char* severity_name(PackProblem::Severity severity) {
    return severity == Severity::error ? "error" : "note";
}

const char* rule_name(PackProblem::Rule rule) {
    // Without a default case, compilers that warn about unhandled enumerators point out a Rule
    // added without a name. The empty text below answers a value that no case names.
    switch (rule) {
        case Rule::txOutsideBands:
            return "tx-outside-bands";
        case Rule::labelOutsideList:
            return "label-outside-list";
        case Rule::badValue:
            return "bad-value";
        case Rule::sameChannel:
            return "same-channel";
        case Rule::unusedLabel:
            return "unused-label";
        case Rule::noScanChannel:
            return "no-scan-channel";
    }
    return "";
}

std::vector<PackProblem> check_pack(const version_A& pack) {
    return Checker(pack).run();
}

std::size_t error_count(const std::vector<PackProblem>& problems) {
    return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(),
                                                  [](const PackProblem& p) { return p.error(); }));
}

// The pointer leads into the list itself and is good only while that band stays there.
const vatxband_record_* nearest_band(const VATXBands_List& bands, ulong32 freq) {
    const vatxband_record_* nearest = nullptr;
    ulong32 best = 0;
    for (ccIndex j = 0; j < bands.getCount(); ++j) {
        const vatxband_record_& b = *bands.band(j);
        // The distance is 0 inside a band. Each subtraction takes the smaller value from the
        // larger, so the unsigned result cannot wrap: 27000000 Hz against a band of 1600000 to
        // 26000000 gives 1000000.
        const ulong32 distance = freq < b.low ? b.low - freq : (freq > b.high ? freq - b.high : 0);
        // The null test lets the first band in, as no distance is less than the initial best of 0.
        if (nearest == nullptr || distance < best) {
            nearest = &b;
            best = distance;
        }
    }
    return nearest;
}

std::string band_text(const vatxband_record_& band) {
    return khz_text(band.low) + "-" + khz_text(band.high) + " kHz";
}

std::string tx_band_problem(const VATXBands_List& bands, ulong32 tx) {
    // valid_TX accepts 0, so a receive-only channel leaves here even when the pack has no band.
    if (bands.valid_TX(tx)) return {};
    const vatxband_record_* nearest = nearest_band(bands, tx);
    return "transmit frequency " + khz_text(tx) + " kHz lies outside every transmit band (" +
           (nearest != nullptr ? "the nearest is " + band_text(*nearest)
                               : std::string("the pack has no transmit band")) +
           ")";
}

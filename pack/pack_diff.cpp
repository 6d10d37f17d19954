/*
 * Compares two packs and lists their differences as ready texts, which can then be counted and
 * summed up in one sentence. compare_packs takes the values of both packs and hands them to a
 * Comparison, whose run() lets one step after another append to a shared list. The channels step
 * depends on the labels step, which records in renamed_ the label texts that were replaced.
 * summarize_differences and summary_text work from the finished list alone and need no pack.
 */
#include "pack/pack_diff.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "pack/pack_values.h"
#include "pack/va_names.h"

namespace {

using Block = PackDifference::Block;
using Kind = PackDifference::Kind;
using Channel = std::array<long long, 8>;  // as PackValues holds it
using Band = std::array<long long, 2>;

// Indexes into a channel's array, so the order is that of the stored values, with the label before
// the mode.
enum ChannelField { fNumber, fRx, fTx, fLabel, fMode, fAlarm, fOptions, fType };

const std::vector<const char*> kModes = {"LSB", "USB", "AM"};
const std::vector<const char*> kAlarms = {"None", "Marine", "RFDS", "User"};
const std::vector<const char*> kTypes = {"Land", "Marine", "Selcall"};
// The channel editor's option check boxes, bit 0 first.
const VABitsName kOptions{"Options", {"Preprogrammed", "All Modes", "Scan", "Low power"}};

// Falls back to the number for a value without a name, so mode 5 shows as "5".
std::string nameOf(const std::vector<const char*>& names, long long v) {
    return v >= 0 && v < static_cast<long long>(names.size()) ? names[v] : std::to_string(v);
}

std::string kHz(long long hz) {
    return khz_text(hz) + " kHz";
}

std::string txText(long long hz) {
    return hz == 0 ? "receive only" : kHz(hz);
}

std::string bandText(const Band& b) {
    return khz_text(b[0]) + "-" + khz_text(b[1]) + " kHz";
}

// Labels are turned into UTF-8 only for showing; the comparisons work on the stored CP437 bytes.
std::string quoted(const std::string& cp437) {
    return "\"" + label_to_utf8(cp437) + "\"";
}

// The label a channel shows: entry 0 and a position outside the list show no label.
class LabelTexts {
  public:
    explicit LabelTexts(const std::vector<std::string>& labels) : labels_(labels) {}
    bool none(long long index) const {
        return index <= 0 || index >= static_cast<long long>(labels_.size());
    }
    // For comparing: no label gives an empty string. shown() is for display and puts a real label
    // in quotes, so a label whose text is No Label can be told from having none.
    std::string raw(long long index) const { return none(index) ? std::string() : labels_[index]; }
    std::string shown(long long index) const {
        return none(index) ? "No Label" : quoted(labels_[index]);
    }

  private:
    // Refers to the caller's list, which must outlive this object.
    const std::vector<std::string>& labels_;
};

// Good for one run: run() moves the list out of the object. It keeps references to both sets of
// values, which compare_packs holds as locals until run() has returned.
class Comparison {
  public:
    Comparison(const PackValues& a, const PackValues& b)
        : a_(a), b_(b), labelsA_(a.labels), labelsB_(b.labels) {}

    std::vector<PackDifference> run() {
        if (a_.version != b_.version)
            add(Block::version, Kind::changed, "pack version", "", std::to_string(a_.version),
                std::to_string(b_.version));
        // The labels are compared first, as the channels leave out what a label's new text
        // explains, and listed after the channels.
        const std::size_t mark = out_.size();
        labels();
        const std::vector<PackDifference> labelDiffs(out_.begin() + mark, out_.end());
        out_.resize(mark);
        channels();
        out_.insert(out_.end(), labelDiffs.begin(), labelDiffs.end());
        bands();
        statics();
        locks();
        return std::move(out_);
    }

  private:
    void add(Block block, Kind kind, std::string item, std::string field, std::string before,
             std::string after, int channel = 0) {
        out_.push_back(PackDifference{block, kind, std::move(item), std::move(field),
                                      std::move(before), std::move(after), channel});
    }

    // Labels by their text; a label whose text is new at a place whose old text is gone has
    // been given a new text there.
    void labels() {
        const std::size_t mark = out_.size();
        const std::vector<std::string>& a = a_.labels;
        const std::vector<std::string>& b = b_.labels;
        // Entry 0 is the place for no label and is left out. The min keeps begin() + 1 from
        // passing the end of an empty list.
        const std::set<std::string> inA(a.begin() + std::min<std::size_t>(1, a.size()), a.end());
        const std::set<std::string> inB(b.begin() + std::min<std::size_t>(1, b.size()), b.end());
        std::set<std::string> renamedFrom, renamedTo;
        // With CALL, SHIP before and BASE, SHIP after, place 1 pairs CALL with BASE, as CALL is
        // nowhere in the new list and BASE nowhere in the old. If BASE had stood elsewhere in the
        // old list, it would have moved there from another place and no pair is made. The two
        // renamed sets let a text take part in one pair only, even when it occurs twice.
        for (std::size_t i = 1; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i] && !inB.count(a[i]) && !inA.count(b[i]) && !renamedFrom.count(a[i]) &&
                !renamedTo.count(b[i])) {
                renamed_[a[i]] = b[i];
                renamedFrom.insert(a[i]);
                renamedTo.insert(b[i]);
                add(Block::labels, Kind::changed, "label " + std::to_string(i), "", quoted(a[i]),
                    quoted(b[i]));
            }
        // Texts not paired above are plain removals and additions. Walking the sets lists them in
        // text order, each once, whatever their places were.
        for (const std::string& t : inA)
            if (!inB.count(t) && !renamedFrom.count(t))
                add(Block::labels, Kind::removed, "label " + quoted(t), "", "", "");
        for (const std::string& t : inB)
            if (!inA.count(t) && !renamedTo.count(t))
                add(Block::labels, Kind::added, "label " + quoted(t), "", "", "");
        if (out_.size() == mark && a != b) {
            // The same texts in another order: the channels show the same, the radio's list
            // does not.
            auto list = [](const std::vector<std::string>& l) {
                std::string s;
                for (std::size_t i = 1; i < l.size(); ++i)
                    s += (i > 1 ? ", " : "") + quoted(l[i]);
                return s;
            };
            add(Block::labels, Kind::changed, "label order", "", list(a), list(b));
        }
    }

    std::string channelText(const Channel& c, const LabelTexts& labels) const {
        std::string s =
            "Rx " + kHz(c[fRx]) + ", Tx " + txText(c[fTx]) + ", " + nameOf(kModes, c[fMode]) +
            ", " + (labels.none(c[fLabel]) ? "no label" : "label " + labels.shown(c[fLabel])) +
            ", alarm " + nameOf(kAlarms, c[fAlarm]) + ", type " + nameOf(kTypes, c[fType]);
        // The shift binds tighter than &, so this tests one bit at a time: options of 5 have bits
        // 0 and 2 set, Preprogrammed and Scan.
        for (int bit = 0; bit < 16; ++bit)
            if (c[fOptions] >> bit & 1) s += ", " + va_bit_text(kOptions, bit);
        return s;
    }

    void channels() {
        // The maps point into the two channel lists without copying. emplace keeps the first
        // channel when a number occurs twice. The set of numbers from both sides then gives
        // ascending order and visits a number held by both packs once.
        std::map<long long, const Channel*> byNumber;
        for (const Channel& c : a_.channels)
            byNumber.emplace(c[fNumber], &c);
        std::map<long long, const Channel*> inB;
        for (const Channel& c : b_.channels)
            inB.emplace(c[fNumber], &c);
        std::set<long long> numbers;
        for (const auto& [n, c] : byNumber)
            numbers.insert(n);
        for (const auto& [n, c] : inB)
            numbers.insert(n);
        for (long long n : numbers) {
            const std::string item = "channel " + std::to_string(n);
            const int number = static_cast<int>(n);
            auto ia = byNumber.find(n);
            auto ib = inB.find(n);
            if (ib == inB.end()) {
                add(Block::channels, Kind::removed, item, "", channelText(*ia->second, labelsA_),
                    "", number);
            } else if (ia == byNumber.end()) {
                add(Block::channels, Kind::added, item, "", "", channelText(*ib->second, labelsB_),
                    number);
            } else {
                changedChannel(item, number, *ia->second, *ib->second);
            }
        }
    }

    void changedChannel(const std::string& item, int number, const Channel& a, const Channel& b) {
        // Compares the texts as shown, so two values that read the same give no entry.
        auto field = [&](const char* name, std::string before, std::string after) {
            if (before != after)
                add(Block::channels, Kind::changed, item, name, std::move(before), std::move(after),
                    number);
        };
        field("Rx Freq.", kHz(a[fRx]), kHz(b[fRx]));
        field("Tx Freq.", txText(a[fTx]), txText(b[fTx]));
        const std::string la = labelsA_.raw(a[fLabel]), lb = labelsB_.raw(b[fLabel]);
        // Texts are compared, not indexes, since a label may stand at another index in the new
        // pack. A change that labels() already lists is left out: if CALL became BASE at its
        // place, a channel going from CALL to BASE gives no entry, while one going from CALL to
        // SHIP does.
        const auto renamed = renamed_.find(la);
        if (la != lb && !(renamed != renamed_.end() && renamed->second == lb))
            field("Label", labelsA_.shown(a[fLabel]), labelsB_.shown(b[fLabel]));
        field("Mode", nameOf(kModes, a[fMode]), nameOf(kModes, b[fMode]));
        field("Alarms", nameOf(kAlarms, a[fAlarm]), nameOf(kAlarms, b[fAlarm]));
        // The options are one number, but each bit is listed by itself, so switching on two
        // options gives two entries with the same channel number.
        for (int bit = 0; bit < 16; ++bit) {
            const bool was = a[fOptions] >> bit & 1, is = b[fOptions] >> bit & 1;
            if (was != is)
                add(Block::channels, Kind::changed, item, va_bit_text(kOptions, bit),
                    was ? "on" : "off", is ? "on" : "off", number);
        }
        field("Type", nameOf(kTypes, a[fType]), nameOf(kTypes, b[fType]));
    }

    // Bands by their edges; a band gone and a new one that overlaps it are one changed band.
    void bands() {
        // Hold the bands found in one pack only, matched on both edges. A band that merely moved
        // in the list is in neither.
        std::vector<Band> gone, fresh;
        for (const Band& band : a_.txbands)
            if (std::find(b_.txbands.begin(), b_.txbands.end(), band) == b_.txbands.end())
                gone.push_back(band);
        for (const Band& band : b_.txbands)
            if (std::find(a_.txbands.begin(), a_.txbands.end(), band) == a_.txbands.end())
                fresh.push_back(band);
        for (const Band& old : gone) {
            auto match = std::find_if(fresh.begin(), fresh.end(), [&](const Band& n) {
                // Touching edges count as overlap. 2000-3000 and 2500-3500 pair, as 2500 <= 3000
                // and 2000 <= 3500; 2000-3000 and 3100-3500 do not, as 3100 is above 3000.
                return n[0] <= old[1] && old[0] <= n[1];
            });
            if (match == fresh.end()) {
                add(Block::txbands, Kind::removed, "transmit band " + bandText(old), "", "", "");
            } else {
                add(Block::txbands, Kind::changed, "transmit band", "", bandText(old),
                    bandText(*match));
                // Each new band is used for one pair, so a second old band that overlaps it must
                // find another or is listed as removed. What stays in fresh was added. The erase
                // comes last because it makes match invalid.
                fresh.erase(match);
            }
        }
        for (const Band& band : fresh)
            add(Block::txbands, Kind::added, "transmit band " + bandText(band), "", "", "");
    }

    // Gives an entry for each of the low 16 bits that differs, with the word's name as the item
    // and the bit's name as the field. set and clear are the texts for a bit of 1 and of 0.
    void bits(Block block, const VABitsName& names, long long a, long long b, const char* set,
              const char* clear) {
        for (int bit = 0; bit < 16; ++bit) {
            const bool was = a >> bit & 1, is = b >> bit & 1;
            if (was != is)
                add(block, Kind::changed, names.name, va_bit_text(names, bit), was ? set : clear,
                    is ? set : clear);
        }
    }

    void statics() {
        // Value 0 is a word of check box bits and is compared bit by bit. The settings follow it,
        // so the one named at i has its value at i + 1.
        bits(Block::statics, va_config_name, a_.statics[0], b_.statics[0], "on", "off");
        for (std::size_t i = 0; i < va_setting_names.size(); ++i) {
            const VASettingName& s = va_setting_names[i];
            const long long was = a_.statics[i + 1], is = b_.statics[i + 1];
            if (was != is)
                add(Block::statics, Kind::changed, s.name, "", va_setting_text(s, was),
                    va_setting_text(s, is));
        }
    }

    void locks() {
        // Lock words and their names are matched by position, so both must keep the same order.
        for (std::size_t i = 0; i < va_lock_names.size(); ++i)
            bits(Block::locks, va_lock_names[i], a_.locks[i], b_.locks[i], "locked", "unlocked");
    }

    const PackValues& a_;
    const PackValues& b_;
    LabelTexts labelsA_, labelsB_;
    std::map<std::string, std::string> renamed_;  // old text -> new text at the same place
    std::vector<PackDifference> out_;
};

}  // namespace

std::string PackDifference::text() const {
    switch (kind) {
        case Kind::added:
            // Labels and bands are added without details and so end at "added"; a channel brings
            // its description after the colon.
            return item + " added" + (after.empty() ? "" : ": " + after);
        case Kind::removed:
            return item + " removed" + (before.empty() ? "" : ": " + before);
        case Kind::changed:
            break;
    }
    return item + (field.empty() ? "" : ", " + field) + ": " + before + " -> " + after;
}

std::vector<PackDifference> compare_packs(const version_A& before, const version_A& after) {
    const PackValues a = values_of(before);
    const PackValues b = values_of(after);
    return Comparison(a, b).run();
}

PackDiffSummary summarize_differences(const std::vector<PackDifference>& differences) {
    PackDiffSummary s;
    // A channel with three changed fields has three entries, so its number goes into a set. An
    // added or removed channel has a single entry and is counted directly.
    std::set<int> changedChannels;
    for (const PackDifference& d : differences) {
        switch (d.block) {
            case Block::channels:
                if (d.kind == Kind::added)
                    ++s.channelsAdded;
                else if (d.kind == Kind::removed)
                    ++s.channelsRemoved;
                else
                    changedChannels.insert(d.channel);
                break;
            case Block::labels:
                ++s.labels;
                break;
            case Block::txbands:
                ++s.bands;
                break;
            case Block::version:
            case Block::statics:
            case Block::locks:
                ++s.settings;
                break;
        }
    }
    s.channelsChanged = static_cast<int>(changedChannels.size());
    return s;
}

std::string summary_text(const PackDiffSummary& s) {
    if (s.empty()) return "No changes";
    std::vector<std::string> parts;
    auto count = [&](int n, const char* one, const char* many) {
        // A kind with no changes leaves no part. As s.empty() was ruled out above, at least one
        // part is there to join.
        if (n > 0) parts.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
    };
    count(s.channels(), "channel", "channels");
    count(s.labels, "label", "labels");
    count(s.bands, "transmit band", "transmit bands");
    count(s.settings, "setting", "settings");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text + " changed";
}

// A version A pack as plain values, the form that radpack-tool's JSON and CSV carry, and the
// checks an imported pack must pass: the limits and ranges the editors enforce, widened where a
// receive keeps more (label positions beyond the list, the lock bits the radio sends), so that
// what export writes of a received pack reads back. Values are held wider than the pack's
// fields so that a value out of range is reported, never wrapped.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pack/version_a.h"

// One field of a block or record: its name in the exchange formats and its allowed values.
struct PackField {
    enum Kind {
        range,      // min..max
        bits,       // only the bits of `max` may be set
        rx_freq,    // va_rx_freq_min..va_freq_max Hz on 10 Hz steps
        tx_freq,    // 0, or va_tx_freq_min..va_freq_max Hz on 10 Hz steps
        band_edge,  // va_band_min..va_band_max Hz on 10 Hz steps
    };
    const char* name;
    Kind kind;
    long long min = 0;
    long long max = 0;
};

// In the order of the blocks' and records' fields.
extern const std::array<PackField, 10> statics_fields;
extern const std::array<PackField, 5> locks_fields;
extern const std::array<PackField, 8> channel_fields;
extern const std::array<PackField, 2> band_fields;

struct PackValues {
    long long version = '1';
    std::array<long long, 10> statics{};
    std::array<long long, 5> locks{};
    std::vector<std::string> labels;  // code page 437 bytes, entry 0 included
    std::vector<std::array<long long, 8>> channels;
    std::vector<std::array<long long, 2>> txbands;
};

// What is wrong with `v` as a value of `f` ("27000.00 kHz is outside 500.00..26000.00 kHz"),
// or "" when nothing is.
std::string field_problem(const PackField& f, long long v);

// The values of a pack, in its lists' order.
PackValues values_of(const version_A& pack);

// Where a problem lies, as the format names it: `part` is "version", "statics", "locks",
// "labels", "channels" or "txbands", `index` the item (-1 for none), `field` the field's
// name (null for the whole item or part). JSON gives "channels[3].rx_freq", CSV a line.
using PackLocator = std::function<std::string(const char* part, int index, const char* field)>;

// Appends "<where>: <what>" for every problem; none when the values make a sound pack.
void check_values(const PackValues& values, const PackLocator& where,
                  std::vector<std::string>& problems);

// The pack of values that passed check_values.
std::unique_ptr<version_A> pack_of(const PackValues& values);

// Label text between the pack's code page 437 and UTF-8. Import fails (false, `why` says
// which character) for invalid UTF-8 and characters the radio cannot show.
std::string label_to_utf8(const std::string& label);
bool label_from_utf8(const std::string& text, std::string& label, std::string& why);

// "2182.00 kHz": the form frequencies are shown in (a third decimal only off the 10 Hz steps).
std::string khz_text(long long hz);

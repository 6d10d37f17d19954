// What the editors call the settings of a version A pack, for texts outside the editors (the
// pack comparison): the configuration options and locks by the names of their check boxes,
// radio buttons and bars, the groups by their labels without the hot-key marks.
#pragma once

#include <string>
#include <vector>

// A block field shown as one of a fixed set of texts (radio buttons, a bar's value text), or as
// its number when `values` is empty.
struct VASettingName {
    const char* name;                 // "Scan Rate"
    std::vector<const char*> values;  // indexed by the value
    int first = 0;                    // the value of values[0]
};

// A bit set shown as check boxes: bit n is items[n].
struct VABitsName {
    const char* name;                // "Key Locks"
    std::vector<const char*> items;  // "Mode", "Mute", ...
};

// The texts of the configuration block's scan rate (1 to 8) and of its times in seconds (scan
// dwell and selcall preamble, 1 to 10), entry 0 for the value 1: the one table that the
// editor's bars, the report and the pack comparison name these values by.
extern const std::vector<const char*> va_scan_rate_texts;  // "100 ms" .. "5 sec"
extern const std::vector<const char*> va_seconds_texts;    // "1 sec", "2 secs" .. "10 secs"
// The text of `value` (counted from 1) in one of these tables, null for a value outside it.
const char* va_value_text(const std::vector<const char*>& texts, long value);

// The configuration block: `config` as check boxes, then display .. ssl_level, in the block's
// field order.
extern const VABitsName va_config_name;
extern const std::vector<VASettingName> va_setting_names;  // display, auto_tuner, ... ssl_level
// The lock block's five bit sets, in its field order.
extern const std::vector<VABitsName> va_lock_names;

// A setting's value as the editor shows it: the text for the value, else the number.
std::string va_setting_text(const VASettingName& setting, long long value);
// A bit's name: the check box's text, else "bit N" for a bit without one.
std::string va_bit_text(const VABitsName& bits, int bit);

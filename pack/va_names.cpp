/*
 * Holds the texts for the configuration and lock blocks of a pack and looks them up by value or
 * bit number. A text is found by its position alone, so the order of each table has to follow the
 * values, bits and fields declared in va_blocks.h. The lookups check the range first: one gives
 * null for a value outside its table, the others fall back to the number.
 */
#include "pack/va_names.h"

const VABitsName va_config_name{
    "Configuration",
    {"TX FCY programming", "PrePGMD overwrite", "Marine", "Auto Tuning", "Noise blanker",
     "Scrambler", "Low power on", "Pulsed EXT. Alarm"}};

// These two tables stand above va_setting_names because it copies them during static
// initialisation, which runs in order of definition within a file.
const std::vector<const char*> va_scan_rate_texts = {"100 ms", "200 ms",  "500 ms", "700 ms",
                                                     "1 sec",  "1.5 sec", "2 sec",  "5 sec"};
const std::vector<const char*> va_seconds_texts = {"1 sec",  "2 secs", "3 secs", "4 secs",
                                                   "5 secs", "6 secs", "7 secs", "8 secs",
                                                   "9 secs", "10 secs"};

// Testing for at least 1 first keeps a negative value from becoming a huge index in the cast. In
// the scan rate table 4 gives "700 ms", while 0 and 9 give null.
const char* va_value_text(const std::vector<const char*>& texts, long value) {
    return value >= 1 && static_cast<std::size_t>(value) <= texts.size() ? texts[value - 1]
                                                                         : nullptr;
}

const std::vector<VASettingName> va_setting_names = {
    {"Display",
     {"RX Normal TX Normal", "RX SSL    TX Normal", "RX Normal TX Fwd Pwr",
      "RX SSL    TX Fwd Pwr"}},
    {"Auto Antenna", {"Base Station", "Haldren 836", "Haldren 837"}},
    {"Clarifier", {"No clarifier", "50Hz Limit", "150Hz Limit", "1kHz Limit"}},
    {"Backlight", {"Always Off", "Short Duration", "Long Duration", "Always On"}},
    {"Mute", {"No mute", "Audio", "SSL", "Selcall"}},
    {"Scan Rate", va_scan_rate_texts, 1},
    {"Scan Dwell", va_seconds_texts, 1},
    {"Selcall Preamble", va_seconds_texts, 1},
    {"SSL Level", {}},
};

// An entry's place is its bit number: "Alarm" is items[3] of the key locks, the bit key_alarm =
// 0x0008.
const std::vector<VABitsName> va_lock_names = {
    {"Key Locks",
     {"Mode", "Mute", "Scan", "Alarm", "Menus", "Auto tuning", "Tune", "Channel", "TX Frequency",
      "FREQ. scroll", "CHN scroll", "Power", "Programming", "2182 Freq."}},
    {"Menu Locks",
     {"Display Options", "Backlight Options", "Scan Rate", "Scan Dwell", "SSL Level",
      "Auto Ant. Options", "Noise Blanker", "Scrambler", "Clarifier", "Cloning", "Service"}},
    {"Mode Locks", {"LSB mode", "USB mode", "AM mode", "CW mode", "FSK mode"}},
    {"Selcall Locks", {"Sub-group", "Group", "All Calls"}},
    {"Mute Locks", {"Audio Mute", "SSL Mute"}},
};

std::string va_setting_text(const VASettingName& setting, long long value) {
    // With first = 1, a scan dwell of 3 gives index 2, "3 secs". An empty table, as for "SSL
    // Level", lets no index through, so the number is shown.
    const long long at = value - setting.first;
    if (at >= 0 && at < static_cast<long long>(setting.values.size())) return setting.values[at];
    return std::to_string(value);
}

std::string va_bit_text(const VABitsName& bits, int bit) {
    if (bit >= 0 && bit < static_cast<int>(bits.items.size())) return bits.items[bit];
    return "bit " + std::to_string(bit);
}

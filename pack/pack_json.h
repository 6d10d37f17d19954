// The whole pack as JSON, with the pack's own names as keys and the stored numbers as values
// (hertz, bit sets as integers; labels as UTF-8 text):
//   {"version": 49,
//    "statics": {"config", "display", "auto_tuner", "clarifier", "backlight", "mute",
//                "scan_rate", "scan_dwell", "selcall_preamble", "ssl_level"},
//    "locks": {"key_locks", "menu_locks", "mode_locks", "selcall_locks", "mute_locks"},
//    "labels": [" No Label", ...],
//    "channels": [{"number", "rx_freq", "tx_freq", "label", "mode", "alarm", "options",
//                  "type"}, ...],
//    "txbands": [{"low", "high"}, ...]}
// Every key is required and no other is taken. Comments (// and /* */) are allowed on reading,
// so hand-kept sources can say why they hold what they hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pack/version_a.h"

// One channel and one band a line, so a pack reads like a table.
std::string pack_to_json(const version_A& pack);

// The pack the text describes, or null with every problem appended, each naming its place
// ("channels[12].rx_freq: ..."). The form is checked first, then the values.
std::unique_ptr<version_A> pack_from_json(const std::string& text,
                                          std::vector<std::string>& problems);

// The two fixed blocks of a version A pack: the 10-byte lock block and the 20-byte
// configuration block, held and stored byte for byte (little-endian). They are also the data
// records of the locks and configuration editors. A set lock bit locks the function on the radio.
#pragma once

#include <bit>

#include "core/types.h"

static_assert(std::endian::native == std::endian::little, "pack records are little-endian");

#pragma pack(push, 1)
struct _valocks_record {
    ushort key_locks;
    ushort menu_locks;
    ushort mode_locks;
    ushort selcall_locks;
    ushort mute_locks;
};

struct _vastatics_record {
    ushort config;           // cfg_* bits
    short display;           // 0 normal, 1 RX signal level, 2 TX forward power, 3 both
    short auto_tuner;        // 0 base station type, 1 model 836, 2 model 837
    short clarifier;         // 0 fixed, 1 50 Hz, 2 150 Hz, 3 1 kHz limit
    short backlight;         // 0 off, 1 short, 2 long, 3 always on
    short mute;              // 0 none, 1 audio, 2 signal strength, 3 selcall
    short scan_rate;         // 1..8 = 100 ms .. 5 s
    short scan_dwell;        // 1..10 s
    short selcall_preamble;  // 1..10 s
    short ssl_level;         // 1..10
};
#pragma pack(pop)
static_assert(sizeof(_valocks_record) == 10);
static_assert(sizeof(_vastatics_record) == 20);

// `config` bits.
constexpr ushort cfg_tx_freq_prog = 0x0001;
constexpr ushort cfg_prepgmd_overwrite = 0x0002;
constexpr ushort cfg_marine = 0x0004;
constexpr ushort cfg_auto_tuning = 0x0008;
constexpr ushort cfg_noise_blanker = 0x0010;
constexpr ushort cfg_scrambler = 0x0020;
constexpr ushort cfg_low_power = 0x0040;
constexpr ushort cfg_pulsed_alarm = 0x0080;

// `key_locks` bits.
constexpr ushort key_mode = 0x0001;
constexpr ushort key_mute = 0x0002;
constexpr ushort key_scan = 0x0004;
constexpr ushort key_alarm = 0x0008;
constexpr ushort key_menus = 0x0010;
constexpr ushort key_auto_tune = 0x0020;
constexpr ushort key_tune = 0x0040;
constexpr ushort key_channel = 0x0080;
constexpr ushort key_tx_freq = 0x0100;
constexpr ushort key_freq_scroll = 0x0200;
constexpr ushort key_chan_scroll = 0x0400;
constexpr ushort key_power = 0x0800;
constexpr ushort key_program = 0x1000;
constexpr ushort key_2182 = 0x2000;

// `menu_locks` bits.
constexpr ushort menu_display = 0x0001;
constexpr ushort menu_backlight = 0x0002;
constexpr ushort menu_scan_rate = 0x0004;
constexpr ushort menu_scan_dwell = 0x0008;
constexpr ushort menu_ssl_level = 0x0010;
constexpr ushort menu_auto_ant = 0x0020;
constexpr ushort menu_noise_blanker = 0x0040;
constexpr ushort menu_scrambler = 0x0080;
constexpr ushort menu_clarifier = 0x0100;
constexpr ushort menu_cloning = 0x0200;
constexpr ushort menu_service = 0x0400;

// `mode_locks` bits.
constexpr ushort mode_lsb = 0x0001;
constexpr ushort mode_usb = 0x0002;
constexpr ushort mode_am = 0x0004;
constexpr ushort mode_cw = 0x0008;
constexpr ushort mode_fsk = 0x0010;

// `selcall_locks` bits.
constexpr ushort selcall_sub_group = 0x0001;
constexpr ushort selcall_group = 0x0002;
constexpr ushort selcall_all_calls = 0x0004;

// `mute_locks` bits.
constexpr ushort mute_audio = 0x0001;
constexpr ushort mute_ssl = 0x0002;

// The bits that carry a meaning in each bit set; the others are always 0.
constexpr ushort cfg_all_bits = 0x00FF;
constexpr ushort key_all_bits = 0x3FFF;
constexpr ushort menu_all_bits = 0x07FF;
constexpr ushort mode_all_bits = 0x001F;
constexpr ushort selcall_all_bits = 0x0007;
constexpr ushort mute_all_bits = 0x0003;

// The radio to the pack: version_A::data_from_radio checks the two memory images a radio sent
// and rebuilds the pack from them. Received data is cut to the limits, never rejected, and
// nothing outside the two buffers is read whatever the lengths and the bytes say.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "core/commands.h"
#include "core/decider.h"
#include "pack/radio_image.h"
#include "pack/version_a.h"

namespace {

constexpr ushort scan_rates[] = {10, 20, 50, 70, 100, 150, 200, 500};

unsigned get16(const uchar* at) {
    return at[0] | at[1] << 8;
}

ulong32 get32(const uchar* at) {
    return get16(at) | static_cast<ulong32>(get16(at + 2)) << 16;
}

bool bit(uchar byte, int position) {
    return byte >> position & 1;
}

// Sets or clears `mask` in `bits`.
void put_bit(ushort& bits, ushort mask, bool set) {
    bits = static_cast<ushort>(set ? bits | mask : bits & ~mask);
}

ushort ask(Decider& decider, const char* problem) {
    return decider.ask(std::string("\x03") + problem + "\n\x03" + "Continue with conversion ?",
                       mfError | mfYesButton | mfNoButton | mfCancelButton);
}

short scan_rate_of(unsigned word) {
    for (short p = 0; p < 8; ++p)
        if (scan_rates[p] >= word) return static_cast<short>(p + 1);
    return 1;
}

ulong32 frequency_of(ulong32 field) {
    return static_cast<ulong32>(bcdtoli((field & 0x03FFFFFF) << 4));
}

void read_configuration(const uchar* first, _vastatics_record& s, _valocks_record& l) {
    ushort cfg = s.config;
    put_bit(cfg, cfg_tx_freq_prog, bit(first[2], 7));
    put_bit(cfg, cfg_prepgmd_overwrite, bit(first[2], 6));
    put_bit(cfg, cfg_marine, bit(first[2], 4));
    put_bit(cfg, cfg_pulsed_alarm, bit(first[3], 1));
    put_bit(cfg, cfg_auto_tuning, bit(first[7], 7));
    put_bit(cfg, cfg_low_power, !bit(first[7], 4));
    put_bit(cfg, cfg_noise_blanker, bit(first[7], 3));
    put_bit(cfg, cfg_scrambler, bit(first[7], 0));
    s.config = cfg;
    const int tuner = first[2] >> 2 & 3;
    s.auto_tuner = static_cast<short>(tuner == 1 ? 1 : tuner == 2 ? 2 : 0);
    s.backlight = static_cast<short>(first[2] & 3);
    s.clarifier = static_cast<short>(first[5] >> 6);
    s.mute = static_cast<short>(first[7] >> 5 & 3);
    s.display = static_cast<short>(first[7] >> 1 & 3);
    s.scan_rate = scan_rate_of(get16(first + 11));
    s.scan_dwell = static_cast<short>(get16(first + 13) / 100);
    s.ssl_level = first[15];
    s.selcall_preamble = static_cast<short>(get16(first + 35) / 100);

    // Both lock words are kept as the radio has them: the key locks as the whole word, whose
    // top two bits are the clarifier's, and all five upper bits of byte 10 as the menu locks.
    l.key_locks = static_cast<ushort>(get16(first + 4));
    l.menu_locks = static_cast<ushort>(first[9] | (first[10] >> 3) << 8);
    put_bit(l.mode_locks, mode_lsb, !bit(first[6], 7));
    put_bit(l.mode_locks, mode_usb, !bit(first[6], 6));
    put_bit(l.mode_locks, mode_am, !bit(first[6], 5));
    put_bit(l.mode_locks, mode_cw, !bit(first[6], 4));
    put_bit(l.mode_locks, mode_fsk, !bit(first[6], 3));
    put_bit(l.mute_locks, mute_ssl, !bit(first[6], 2));
    put_bit(l.mute_locks, mute_audio, !bit(first[6], 1));
    put_bit(l.selcall_locks, selcall_all_calls, !bit(first[8], 4));
    put_bit(l.selcall_locks, selcall_group, !bit(first[8], 3));
    put_bit(l.selcall_locks, selcall_sub_group, !bit(first[8], 2));
}

std::unique_ptr<VALabel_List> read_labels(const uchar* first, int first_length) {
    const int count = std::min<int>(first[32], VA_MAX_LABELS);
    auto list = std::make_unique<VALabel_List>(count, 10);
    list->append(va_no_label);
    int remaining = first_length - (va_first_fixed + 1);
    for (int k = 1; k <= count && remaining >= va_label_slot; ++k, remaining -= va_label_slot) {
        const uchar* slot = first + va_first_fixed + va_label_slot * (k - 1);
        int length = 0;
        while (length < va_label_slot && slot[length] < 0x80)
            ++length;
        char text[16] = {};  // a slot's 10 bytes, or "Label 99"
        if (length > 0)
            std::copy(slot, slot + length, text);  // up to its first zero byte
        else
            std::snprintf(text, sizeof text, "Label %d", k);
        list->append(text);
    }
    return list;
}

// The bands of the first slots that the count names; a band outside the range of band edges is
// dropped. `remaining` (of the received length) drops by the 12 slots, as far as they were
// received.
std::unique_ptr<VATXBands_List> read_bands(const uchar* second, int& remaining) {
    auto list = std::make_unique<VATXBands_List>(VA_MAX_BANDS, VA_MAX_BANDS);
    const int count = std::min<int>(second[0], VA_MAX_BANDS);
    for (int j = 0; j < VA_MAX_BANDS && remaining >= va_band_slot; ++j, remaining -= va_band_slot) {
        if (j >= count) continue;
        const uchar* slot = second + 1 + va_band_slot * j;
        const auto low = static_cast<ulong32>(bcdtoli(get32(slot)));
        const auto high = static_cast<ulong32>(bcdtoli(get32(slot + 4)));
        const auto inside = [](ulong32 f) { return f >= va_band_min && f <= va_band_max; };
        if (!inside(low) || !inside(high)) continue;
        list->insert(std::make_unique<vatxband_record_>(vatxband_record_{low, high}));
    }
    return list;
}

std::unique_ptr<VAChan_List> read_channels(const uchar* second, unsigned slots, int remaining) {
    const int count = static_cast<int>(std::min<unsigned>(slots, VA_MAX_CHANNELS));
    auto list = std::make_unique<VAChan_List>(count, 10);
    for (int i = 0; i < count && remaining >= va_channel_slot; ++i, remaining -= va_channel_slot) {
        const uchar* slot = second + va_second_fixed + va_channel_slot * i;
        const unsigned number = get16(slot + 2);
        if (number >= 0x9999) continue;  // an empty slot
        auto c = std::make_unique<_vachan_record>();
        c->number = bcdtosi(static_cast<ushort>(number));
        c->label = static_cast<short>((slot[0] & 0x7F) + 1);
        ushort options = 0;
        put_bit(options, opt_preprogrammed, bit(slot[0], 7));
        put_bit(options, opt_scan, bit(slot[7], 6));
        put_bit(options, opt_low_power, !bit(slot[7], 2));
        put_bit(options, opt_all_modes, bit(slot[11], 5));
        c->options = options;
        const int mode = slot[11] >> 6;
        c->mode = static_cast<short>(mode == 1 ? 1 : mode == 2 ? 2 : 0);
        c->type = static_cast<short>(bit(slot[11], 4) ? 1 : bit(slot[7], 7) ? 2 : 0);
        c->alarm = static_cast<short>(slot[11] >> 2 & 3);
        c->rx_freq = frequency_of(get32(slot + 4));
        c->tx_freq = frequency_of(get32(slot + 8));
        list->insert(std::move(c));  // a number already there keeps the first
    }
    return list;
}

}  // namespace

ushort version_A::data_from_radio(const uchar* first, const uchar* second, short first_length,
                                  short second_length, RadioIdentity& radio, Decider& decider) {
    const unsigned slots = get16(first + 30);
    const long checked = std::min<long>(va_second_fixed + 12L * slots, va_second_image_size);
    uchar check = va_checksum_seed;
    for (long i = 0; i < checked; ++i)
        check ^= second[i];

    ushort result = cmYes;
    if (check != first[0]) result = ask(decider, "ERROR: Checksum incorrect");
    if (result == cmYes && (first[1] & 0xF0) != (va_radio_type & 0xF0))
        result = ask(decider, "ERROR: Radio type incorrect");
    if (result != cmYes) return result;

    // Everything is built aside and put in place at the end, so running out of memory half way
    // leaves the pack and the record as they were.
    const int firstLength = std::clamp<int>(first_length, 0, va_first_image_size);
    int remaining = std::clamp<int>(second_length, 0, va_second_image_size) - 1;
    try {
        _vastatics_record newStatics = *statics;
        _valocks_record newLocks = *locks;
        read_configuration(first, newStatics, newLocks);
        auto newLabels = read_labels(first, firstLength);
        auto newBands = read_bands(second, remaining);
        auto newChannels = read_channels(second, slots, remaining);

        *statics = newStatics;
        *locks = newLocks;
        labels = std::move(newLabels);
        channels = std::move(newChannels);
        txbands = std::move(newBands);
        radio.version = first[1];
        radio.selcall_id = static_cast<ushort>(bcdtosi(static_cast<ushort>(get16(first + 33))));
    } catch (const std::bad_alloc&) {
        decider.ask("\003Not enough memory available to complete operation.", mfError | mfOKButton);
        return cmCancel;
    }
    return cmYes;
}

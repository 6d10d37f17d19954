// The pack to the radio: version_A::data_to_radio fills the two memory images.
#include <algorithm>
#include <cstring>

#include "pack/pack_values.h"
#include "pack/radio_image.h"
#include "pack/version_a.h"

namespace {

// The scan rates the radio knows, in 10 ms, for scan_rate 1..8.
constexpr ushort scan_rates[] = {10, 20, 50, 70, 100, 150, 200, 500};

void put16(uchar* at, unsigned value) {
    at[0] = static_cast<uchar>(value);
    at[1] = static_cast<uchar>(value >> 8);
}

void put32(uchar* at, ulong32 value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

uchar bit(bool set, int position) {
    return static_cast<uchar>(set ? 1u << position : 0u);
}

// The frequency as seven BCD digits of 10 Hz in bits 0-25; the caller adds the flags above.
ulong32 frequency_field(ulong32 hz) {
    return litobcd(hz) >> 4 & 0x03FFFFFF;
}

void fill_configuration(uchar* first, const _vastatics_record& s, const _valocks_record& l) {
    const ushort cfg = s.config;
    first[1] = va_radio_type;
    first[2] =
        static_cast<uchar>(bit(cfg & cfg_tx_freq_prog, 7) | bit(cfg & cfg_prepgmd_overwrite, 6) |
                           bit(cfg & cfg_marine, 4) | bit(s.auto_tuner == 1, 2) |
                           bit(s.auto_tuner == 2, 3) | (s.backlight & 3));
    first[3] = bit(cfg & cfg_pulsed_alarm, 1);
    first[4] = static_cast<uchar>(l.key_locks);
    first[5] = static_cast<uchar>((l.key_locks >> 8 & 0x3F) | (s.clarifier & 3) << 6);
    const ushort mode = l.mode_locks;
    first[6] = static_cast<uchar>(bit(!(mode & mode_lsb), 7) | bit(!(mode & mode_usb), 6) |
                                  bit(!(mode & mode_am), 5) | bit(!(mode & mode_cw), 4) |
                                  bit(!(mode & mode_fsk), 3) | bit(!(l.mute_locks & mute_ssl), 2) |
                                  bit(!(l.mute_locks & mute_audio), 1));
    first[7] = static_cast<uchar>(bit(cfg & cfg_auto_tuning, 7) | (s.mute & 3) << 5 |
                                  bit(!(cfg & cfg_low_power), 4) | bit(cfg & cfg_noise_blanker, 3) |
                                  (s.display & 3) << 1 | bit(cfg & cfg_scrambler, 0));
    first[8] = static_cast<uchar>(bit(!(l.selcall_locks & selcall_all_calls), 4) |
                                  bit(!(l.selcall_locks & selcall_group), 3) |
                                  bit(!(l.selcall_locks & selcall_sub_group), 2));
    first[9] = static_cast<uchar>(l.menu_locks);
    first[10] = static_cast<uchar>((l.menu_locks >> 8 & 7) << 3);
    // A rate outside 1..8 (a hand-made pack file) is sent as the nearest one the radio knows.
    put16(first + 11, scan_rates[std::clamp<int>(s.scan_rate, 1, 8) - 1]);
    put16(first + 13, static_cast<unsigned>(s.scan_dwell * 100));
    first[15] = static_cast<uchar>(s.ssl_level);
    put32(first + 16, litobcd(va_rx_freq_min));
    put32(first + 20, litobcd(va_freq_max));
    put32(first + 24, 0x00001000);
}

void fill_channel(uchar* slot, const _vachan_record& c) {
    // A channel without a label gets all seven label bits set; its own bit 7 still says
    // whether it is pre-programmed.
    const unsigned label = c.label == 0 ? 0x7F : (c.label - 1) & 0x7F;
    slot[0] = static_cast<uchar>(label | bit(c.options & opt_preprogrammed, 7));
    slot[1] = 0;
    put16(slot + 2, sitobcd(c.number));
    put32(slot + 4, frequency_field(c.rx_freq));
    slot[7] |= static_cast<uchar>(bit(!(c.options & opt_low_power), 2) |
                                  bit(c.options & opt_scan, 6) | bit(c.type == 2, 7));
    put32(slot + 8, frequency_field(c.tx_freq));
    slot[11] |= static_cast<uchar>((c.alarm & 3) << 2 | bit(c.type == 1, 4) |
                                   bit(c.options & opt_all_modes, 5) | bit(c.mode == 1, 6) |
                                   bit(c.mode == 2, 7));
}

// The highest frequency a channel slot holds: seven digits of 10 Hz, the top one only two bits.
constexpr ulong32 slot_freq_max = 39999990;
// The highest band edge: eight digits of hertz.
constexpr ulong32 band_edge_max = 99999999;
// Label positions 1..128 go out as 0..127; 0 (no label) as 127 too, and comes back as 128.
constexpr int slot_label_max = 128;

std::string channel_freq_problem(const char* which, ulong32 hz) {
    if (hz > slot_freq_max)
        return std::string(which) + " frequency " + khz_text(hz) +
               " kHz does not fit the radio's field (up to " + khz_text(slot_freq_max) + " kHz)";
    if (hz % 10 != 0)
        return std::string(which) + " frequency " + khz_text(hz) +
               " kHz is not on a 10 Hz step, as the radio's field needs";
    return {};
}

}  // namespace

ImageProblem image_problem(const version_A& pack) {
    for (ccIndex i = 0; i < pack.channels->getCount(); ++i) {
        const _vachan_record& c = *pack.channels->channel(i);
        const std::string where = "channel " + std::to_string(c.number);
        if (c.number < 0 || c.number > 9999)
            return {where, "the number does not fit the radio's four digits (0..9999)"};
        for (const std::string& what : {channel_freq_problem("receive", c.rx_freq),
                                        channel_freq_problem("transmit", c.tx_freq)})
            if (!what.empty()) return {where, what};
        if (c.label < 0 || c.label > slot_label_max)
            return {where, "label position " + std::to_string(c.label) +
                               " does not fit the radio's field (0.." +
                               std::to_string(slot_label_max) + ")"};
    }
    for (ccIndex j = 0; j < pack.txbands->getCount(); ++j) {
        const vatxband_record_& b = *pack.txbands->band(j);
        for (const auto& [edge, hz] : {std::pair{"lower", b.low}, std::pair{"upper", b.high}})
            if (hz > band_edge_max)
                return {"transmit band " + std::to_string(j + 1),
                        std::string(edge) + " edge " + khz_text(hz) +
                            " kHz does not fit the radio's eight digits (up to " +
                            khz_text(band_edge_max) + " kHz)"};
    }
    return {};
}

void version_A::data_to_radio(uchar* first, uchar* second, short& first_count, short& second_count,
                              const ushort& selcall) const {
    // The editors keep the lists within their limits, which keep both images inside their
    // buffers; a pack that broke them anyway is cut rather than written past the buffers.
    const int labelCount = std::clamp(labels->getCount() - 1, 0, VA_MAX_LABELS);
    const int channelCount = std::min(channels->getCount(), VA_MAX_CHANNELS);
    const int bandCount = std::min(txbands->getCount(), VA_MAX_BANDS);

    fill_configuration(first, *statics, *locks);
    // The lowest number, wherever it stands: a pack file may hold its channels out of order,
    // and the slots follow the stored order.
    int lowest = 1;
    for (int i = 0; i < channelCount; ++i)
        if (i == 0 || channels->channel(i)->number < lowest) lowest = channels->channel(i)->number;
    put16(first + 28, sitobcd(lowest));
    put16(first + 30, static_cast<unsigned>(channelCount));
    first[32] = static_cast<uchar>(labelCount);
    put16(first + 33, sitobcd(selcall));
    put16(first + 35, static_cast<unsigned>(statics->selcall_preamble * 100));

    int at = va_first_fixed;
    for (int k = 1; k <= labelCount; ++k, at += va_label_slot) {
        const char* text = labels->label(k)->text;
        const std::size_t n = strnlen(text, va_label_slot);
        std::memcpy(first + at, text, n);
        std::memset(first + at + n, ' ', va_label_slot - n);
    }
    first[at] = 0;  // the byte after the last slot, counted in the used length
    first_count = static_cast<short>(at + 1);

    second[0] = static_cast<uchar>(bandCount);
    at = 1;
    for (int j = 0; j < VA_MAX_BANDS; ++j, at += va_band_slot) {
        const bool used = j < bandCount;
        put32(second + at, used ? litobcd(txbands->band(j)->low) : 0);
        put32(second + at + 4, used ? litobcd(txbands->band(j)->high) : 0);
    }
    for (int i = 0; i < channelCount; ++i, at += va_channel_slot)
        fill_channel(second + at, *channels->channel(i));
    second_count = static_cast<short>(at);

    uchar check = va_checksum_seed;
    for (int i = 0; i < second_count; ++i)
        check ^= second[i];
    first[0] = check;
}

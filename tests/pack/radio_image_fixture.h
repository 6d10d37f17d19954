// Shared by the radio image tests, the fuzz seeds and the benchmark: a pack at the limits with
// every setting away from its default, and the two images of a pack as a transfer delivers them
// (whole 16-byte packets, the last padded with 0xFF, the rest of each buffer zero).
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "pack/radio_image.h"
#include "pack/version_a.h"

// 500 channels, 99 labels (2 to 10 characters), 12 bands, and settings that differ from a new pack.
inline std::unique_ptr<version_A> fullSizePack() {
    auto pack = std::make_unique<version_A>();
    for (int k = 1; k <= VA_MAX_LABELS; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%.*s%02d", (k - 1) % 9, "ABCDEFGHI", k);
        pack->labels->append(text);
    }
    pack->txbands->freeAll();
    for (ulong32 j = 0; j < VA_MAX_BANDS; ++j)
        pack->txbands->insert(std::make_unique<vatxband_record_>(
            vatxband_record_{2000000 + j * 2000000, 2999990 + j * 2000000}));
    for (int i = 0; i < VA_MAX_CHANNELS; ++i) {
        const auto step = static_cast<ulong32>(i);
        pack->channels->insert(std::make_unique<_vachan_record>(_vachan_record{
            .number = static_cast<short>(1 + i * 19),
            .rx_freq = 500000 + step * 51000,
            .tx_freq = i % 7 == 0 ? 0 : 1600000 + step * 48010,
            .label = static_cast<short>(i % (VA_MAX_LABELS + 1)),
            .mode = static_cast<short>(i % 3),
            .alarm = static_cast<short>(i % 4),
            .options = static_cast<ushort>(i % 16),
            .type = static_cast<short>(i / 3 % 3),
        }));
    }
    *pack->statics = {
        .config = cfg_marine | cfg_auto_tuning | cfg_scrambler | cfg_low_power | cfg_pulsed_alarm,
        .display = 3,
        .auto_tuner = 2,
        .clarifier = 3,
        .backlight = 2,
        .mute = 3,
        .scan_rate = 8,
        .scan_dwell = 10,
        .selcall_preamble = 9,
        .ssl_level = 10,
    };
    *pack->locks = {
        .key_locks = key_all_bits,
        .menu_locks = menu_all_bits,
        .mode_locks = mode_lsb | mode_am,
        .selcall_locks = selcall_group,
        .mute_locks = mute_audio,
    };
    return pack;
}

struct RadioImages {
    std::vector<uchar> first = std::vector<uchar>(va_first_image_size);
    std::vector<uchar> second = std::vector<uchar>(va_second_image_size);
    short firstLength = 0;  // the used lengths, or as received: whole packets
    short secondLength = 0;
};

// The images of `pack` as data_to_radio leaves them.
inline RadioImages imagesOf(const version_A& pack, ushort selcall) {
    RadioImages images;
    pack.data_to_radio(images.first.data(), images.second.data(), images.firstLength,
                       images.secondLength, selcall);
    return images;
}

// The same images as a receive stores them.
inline RadioImages asReceived(RadioImages images) {
    const auto pad = [](std::vector<uchar>& image, short& length) {
        const int whole = (length + 15) / 16 * 16;
        std::fill(image.begin() + length, image.begin() + whole, uchar{0xFF});
        std::fill(image.begin() + whole, image.end(), uchar{0});
        length = static_cast<short>(whole);
    };
    pad(images.first, images.firstLength);
    pad(images.second, images.secondLength);
    return images;
}

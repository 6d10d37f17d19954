/*
 * Numbers change base one digit per loop step, lowest digit first: the encoders split by 10 and
 * weigh by 16, the decoders split by 16 and weigh by 10.
 */
#include "pack/radio_image.h"

ushort sitobcd(int value) {
    unsigned v = static_cast<unsigned>(value);
    if (v >= 0x999A) return 0xFFFF;
    unsigned result = 0;
    for (unsigned weight = 1; v != 0; weight *= 16, v /= 10)
        result += v % 10 * weight;
    return static_cast<ushort>(result);
}

ulong32 litobcd(ulong32 value) {
    if (value >= 0x9999999A) return 0xFFFFFFFF;
    std::uint64_t result = 0;
    for (std::uint64_t weight = 1; value != 0; weight *= 16, value /= 10)
        result += value % 10 * weight;
    return static_cast<ulong32>(result);
}

short bcdtosi(ushort value) {
    unsigned result = 0;
    // 0x0012 gives 2 * 1 + 1 * 10 = 12; zero skips the loop and stays 0.
    for (unsigned weight = 1; value != 0; weight *= 10, value >>= 4)
        result += (value & 0xFu) * weight;
    return static_cast<short>(result);
}

std::int32_t bcdtoli(ulong32 value) {
    ulong32 result = 0;
    for (ulong32 weight = 1; value != 0; weight *= 10, value >>= 4)
        result += (value & 0xFu) * weight;
    return static_cast<std::int32_t>(result);
}

// Fuzz target for the terminal key decoder: any bytes, cut into reads at any place and arriving
// at any pace, decode without a crash, and every event is a key or a mouse action on the screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tv/platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    std::int64_t now = 0;
    std::size_t pos = 0;
    auto check = [](const KeyDecoder::Result& r) {
        for (const TEvent& e : r.events)
            if (e.what != evKeyDown && (e.what & evMouse) == 0) std::abort();
    };
    while (pos < size) {
        // Each read: one control byte gives the read's length and the pause before it.
        const std::uint8_t control = data[pos++];
        const std::size_t len = control & 0x0F;
        now += (control >> 4) * 3;
        if (decoder.deadline() >= 0 && now >= decoder.deadline()) check(decoder.expire());
        const std::size_t n = len < size - pos ? len : size - pos;
        check(decoder.feed(std::string_view(reinterpret_cast<const char*>(data + pos), n), now));
        pos += n;
    }
    check(decoder.expire());
    return 0;
}

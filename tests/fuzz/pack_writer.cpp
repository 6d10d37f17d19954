// Fuzz target: a pack built from the fuzzer's bytes (up to 100 labels of up to 12 characters of
// any byte, up to 500 channels and 12 bands of any content, any blocks) is written as a pack
// file, read back to the same values, and written again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_pack.h"
#include "fuzz_values.h"
#include "pack/pack_file.h"
#include "pack/version_a.h"

namespace {

template <class List>
bool sameItems(const List& a, const List& b, std::size_t size) {
    if (a.getCount() != b.getCount()) return false;
    for (ccIndex i = 0; i < a.getCount(); ++i)
        if (std::memcmp(a.at(i), b.at(i), size) != 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzValues in(data, size);
    version_A pack;
    // Each list in as many slots as it has items, as read from a file.
    const int labels = 1 + in.next<std::uint8_t>() % (VA_MAX_LABELS + 1);
    pack.labels = std::make_unique<VALabel_List>(labels, 1 + in.next<std::uint8_t>() % 20);
    for (int i = 0; i < labels; ++i) {
        auto label = std::make_unique<_valabel_record>();
        const std::string text = in.text(sizeof label->text - 1);
        std::memcpy(label->text, text.data(), text.size());
        pack.labels->atInsert(i, std::move(label));
    }
    const int channels = in.next<std::uint16_t>() % (VA_MAX_CHANNELS + 1);
    pack.channels = std::make_unique<VAChan_List>(channels, 1 + in.next<std::uint8_t>() % 20);
    for (int i = 0; i < channels; ++i) {
        auto channel = std::make_unique<_vachan_record>();
        in.bytes(channel.get(), sizeof *channel);
        pack.channels->atInsert(i, std::move(channel));
    }
    const int bands = in.next<std::uint8_t>() % (VA_MAX_BANDS + 1);
    pack.txbands = std::make_unique<VATXBands_List>(bands, 1 + in.next<std::uint8_t>() % 20);
    for (int i = 0; i < bands; ++i) {
        auto band = std::make_unique<vatxband_record_>();
        in.bytes(band.get(), sizeof *band);
        pack.txbands->atInsert(i, std::move(band));
    }
    in.bytes(pack.locks.get(), sizeof *pack.locks);
    in.bytes(pack.statics.get(), sizeof *pack.statics);

    const std::vector<std::uint8_t> first = packFileBytes(pack);
    imemstream is(first);
    const PackLoadResult loaded = read_e2rom_stream(is, "fuzz");
    auto* back = dynamic_cast<version_A*>(loaded.pack.get());
    if (back == nullptr || !sameItems(*back->labels, *pack.labels, sizeof(_valabel_record)) ||
        !sameItems(*back->channels, *pack.channels, sizeof(_vachan_record)) ||
        !sameItems(*back->txbands, *pack.txbands, sizeof(vatxband_record_)) ||
        std::memcmp(back->locks.get(), pack.locks.get(), sizeof *pack.locks) != 0 ||
        std::memcmp(back->statics.get(), pack.statics.get(), sizeof *pack.statics) != 0)
        std::abort();
    if (packFileBytes(*back) != first) std::abort();
    return 0;
}

// Fuzz target: arbitrary memory images and received lengths from a radio. The conversion must
// stay inside the two buffers whatever they say, keep the pack within its limits, and leave a
// pack that converts back into images that fit the buffers.
//
// Input: the first and the second received length (16-bit little-endian words), then the bytes
// of the first image (2048) and of the second (6144); what the input does not cover is zero.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
#include "pack/radio_image.h"
#include "pack/version_a.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkPack(const version_A& pack) {
    check(pack.labels->getCount() >= 1 && pack.labels->getCount() <= VA_MAX_LABELS + 1);
    check(std::strcmp(pack.labels->label(0)->text, va_no_label) == 0);
    for (ccIndex k = 1; k < pack.labels->getCount(); ++k)
        check(std::strlen(pack.labels->label(k)->text) <= 10);
    check(pack.channels->getCount() <= VA_MAX_CHANNELS);
    for (ccIndex i = 1; i < pack.channels->getCount(); ++i)
        check(pack.channels->channel(i - 1)->number < pack.channels->channel(i)->number);
    check(pack.txbands->getCount() <= VA_MAX_BANDS);
    for (ccIndex j = 0; j < pack.txbands->getCount(); ++j) {
        const vatxband_record_& b = *pack.txbands->band(j);
        check(b.low >= va_band_min && b.low <= va_band_max);
        check(b.high >= va_band_min && b.high <= va_band_max);
    }
}

class AnswerYes : public Decider {
  public:
    ushort ask(const std::string&, ushort) override { return cmYes; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto firstLength = static_cast<short>(data[0] | data[1] << 8);
    const auto secondLength = static_cast<short>(data[2] | data[3] << 8);
    data += 4;
    size -= 4;

    // Exactly the buffer sizes, so that a read past either is caught.
    std::vector<uchar> first(va_first_image_size), second(va_second_image_size);
    const std::size_t inFirst = std::min(size, first.size());
    std::copy(data, data + inFirst, first.begin());
    std::copy(data + inFirst, data + inFirst + std::min(size - inFirst, second.size()),
              second.begin());

    version_A pack;
    // Every check is answered Yes, so that damaged images are converted too.
    AnswerYes yes;
    RadioIdentity record;
    check(pack.data_from_radio(first.data(), second.data(), firstLength, secondLength, record,
                               yes) == cmYes);
    checkPack(pack);

    std::vector<uchar> first2(va_first_image_size), second2(va_second_image_size);
    short count1 = 0, count2 = 0;
    pack.data_to_radio(first2.data(), second2.data(), count1, count2, record.selcall_id);
    check(count1 >= 38 && count1 <= 38 + 10 * VA_MAX_LABELS);
    check(count2 >= 97 && count2 <= 97 + 12 * VA_MAX_CHANNELS);
    return 0;
}

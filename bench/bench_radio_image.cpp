// The conversion of a pack at the limits (500 channels, 99 labels, 12 bands) to the radio's two
// memory images and back, each way on its own. Receiving includes building the label, band and
// channel lists; the pack it converts into is made outside the timed part.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"
#include "tests/pack/radio_image_fixture.h"

namespace {

void PackToImages(benchmark::State& state) {
    const auto pack = fullSizePack();
    std::vector<uchar> first(va_first_image_size), second(va_second_image_size);
    short firstCount = 0, secondCount = 0;
    for (auto _ : state) {
        pack->data_to_radio(first.data(), second.data(), firstCount, secondCount, 1234);
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(second.data());
    }
    state.SetBytesProcessed(state.iterations() * (firstCount + secondCount));
}
BENCHMARK(PackToImages);

void ImagesToPack(benchmark::State& state) {
    const RadioImages images = asReceived(imagesOf(*fullSizePack(), 1234));
    RadioIdentity record;
    for (auto _ : state) {
        state.PauseTiming();
        auto pack = std::make_unique<version_A>();
        state.ResumeTiming();
        if (pack->data_from_radio(images.first.data(), images.second.data(), images.firstLength,
                                  images.secondLength, record, textDecider()) != cmYes)
            state.SkipWithError("the images were not accepted");
        benchmark::DoNotOptimize(pack.get());
        state.PauseTiming();
        pack.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (images.firstLength + images.secondLength));
}
BENCHMARK(ImagesToPack);

}  // namespace

BENCHMARK_MAIN();

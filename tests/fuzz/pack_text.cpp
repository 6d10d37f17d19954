// Fuzz target: arbitrary bytes as a JSON and as a CSV pack source, read by the code that
// `radpack-tool pack import` runs. A reader gives a pack or at least one problem, never throws;
// what it gives is within the limits, and its export reads back to the same pack.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_csv.h"
#include "pack/pack_json.h"
#include "pack/pack_values.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkPack(const version_A& pack) {
    check(pack.labels->getCount() >= 1 && pack.labels->getCount() <= VA_MAX_LABELS + 1);
    check(pack.channels->getCount() <= VA_MAX_CHANNELS);
    check(pack.txbands->getCount() <= VA_MAX_BANDS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> problems;
    std::unique_ptr<version_A> json(pack_from_json(text, problems));
    check((json == nullptr) == !problems.empty());
    if (json) {
        checkPack(*json);
        const std::string exported = pack_to_json(*json);
        std::unique_ptr<version_A> back(pack_from_json(exported, problems));
        check(back != nullptr && pack_to_json(*back) == exported);
    }

    problems.clear();
    std::unique_ptr<version_A> csv(pack_from_csv(text, problems));
    check((csv == nullptr) == !problems.empty());
    if (csv) {
        checkPack(*csv);
        const std::string exported = pack_to_csv(*csv);
        std::unique_ptr<version_A> back(pack_from_csv(exported, problems));
        check(back != nullptr && pack_to_csv(*back) == exported);
    }
    return 0;
}

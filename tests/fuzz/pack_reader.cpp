// Fuzz target: arbitrary bytes as a pack file, read by the code that loads pack files. The
// reader gives a complete pack within the limits or nothing (a half-built pack would leak or
// crash here); what it gives must work in the pack's own operations, the pack check (which
// finds an error wherever a send would refuse the pack), export, and write back and read again
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_pack.h"
#include "pack/pack_check.h"
#include "pack/pack_csv.h"
#include "pack/pack_file.h"
#include "pack/pack_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imemstream is({data, size});
    const PackLoadResult loaded = read_e2rom_stream(is, "fuzz");
    if (!loaded.ok()) {
        if (loaded.pack != nullptr) std::abort();
        return 0;
    }
    auto* pack = dynamic_cast<version_A*>(loaded.pack.get());
    if (pack == nullptr || pack->valid() != 1 || pack->labels->getCount() < 1 ||
        pack->labels->getCount() > VA_MAX_LABELS + 1 ||
        pack->channels->getCount() > VA_MAX_CHANNELS || pack->txbands->getCount() > VA_MAX_BANDS)
        std::abort();

    char line[90];
    for (ccIndex i = 0; i < pack->channels->getCount(); ++i) {
        pack->ChanText(line, static_cast<short>(i), 89);
        pack->txbands->valid_TX(pack->channels->channel(i)->tx_freq);
    }
    const std::vector<PackProblem> problems = check_pack(*pack);
    for (const PackProblem& p : problems)
        if (p.where.empty() || p.what.empty()) std::abort();
    if (image_problem(*pack).found() && error_count(problems) == 0) std::abort();

    // The exports read back, or are refused with reasons; small packs only, to keep the
    // fuzzer fast where it matters, in the reader.
    if (pack->channels->getCount() <= 20) {
        std::vector<std::string> problems;
        pack_from_json(pack_to_json(*pack), problems);
        pack_from_csv(pack_to_csv(*pack), problems);
    }

    const std::vector<std::uint8_t> written = packFileBytes(*pack);
    imemstream again(written);
    const PackLoadResult back = read_e2rom_stream(again, "fuzz");
    auto* packBack = dynamic_cast<version_A*>(back.pack.get());
    if (packBack == nullptr || packFileBytes(*packBack) != written) std::abort();

    pack->remove_label(1);
    pack->label_used(0);
    return 0;
}

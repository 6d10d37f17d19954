#include "pack/band_list.h"

#include <algorithm>

#include "core/commands.h"
#include "core/decider.h"

const TStreamableClass RVATXBands_List("VATXBands_List", &VATXBands_List::build);

VATXBands_List::VATXBands_List(ccIndex aLimit, ccIndex aDelta) : TypedCollection(aLimit, aDelta) {}

TStreamable* VATXBands_List::build() {
    return new VATXBands_List(0, 12);
}

int VATXBands_List::compare(void* key1, void* key2) {
    const auto* a = static_cast<vatxband_record_*>(key1);
    const auto* b = static_cast<vatxband_record_*>(key2);
    if (a->low == b->low) return 0;
    return a->high > b->high ? 1 : -1;
}

namespace {
// How a new band N relates to an existing band E; on a conflict, the band that covers both.
struct Classification {
    bool conflict = false;
    vatxband_record_ merged{};
};

Classification classify(const vatxband_record_& n, const vatxband_record_& e) {
    const ulong32 l = n.low, h = n.high, el = e.low, eh = e.high;
    if (l >= el) {
        if (l <= eh && h <= eh) return {true, {el, eh}};  // inside (or equal)
        if (l < eh && h > eh) return {true, {el, h}};     // over the top of E
        return {};                                        // at or above the top
    }
    if (h > el) return {true, {l, std::max(h, eh)}};  // over the bottom, or covering E
    return {};                                        // below
}
}  // namespace

ushort VATXBands_List::valid_band(vatxband_record_* band, Decider& decider) {
    ushort result = cmYes;
    if (band->low == band->high)
        result = decider.ask(
            "\x03The low band frequency is the same\n\x03"
            "as the high band frequency.\n\x03"
            "Add to passbands ?",
            mfWarning | mfYesButton | mfNoButton);
    if (band->low > band->high) {
        decider.ask(
            "\x03The low band frequency is the higher\n\x03"
            "than the high band frequency.\n\x03"
            "Frequencies will be swapped.",
            mfInformation | mfOKButton);
        const ulong32 low = band->low;
        band->low = band->high;
        band->high = low;
    }
    bool agreed = false;
    bool merged = true;
    while (merged && result == cmYes) {
        merged = false;
        // The position advances past a removed band too; the next pass looks at it.
        for (ccIndex i = 0; i < count && result == cmYes; ++i) {
            const Classification c = classify(*band, *this->band(i));
            if (!c.conflict) continue;
            if (!agreed) {
                result = decider.ask(
                    "\x03The new band conflicts with an existing band.\n\x03"
                    " Combine / merge bands ?",
                    mfError | mfYesButton | mfNoButton | mfCancelButton);
                agreed = result == cmYes;
            }
            if (agreed) {
                *band = c.merged;
                atFree(i);
                merged = true;
            }
        }
    }
    return result;
}

short VATXBands_List::valid_TX(ulong32 freq) const {
    if (freq == 0) return 1;
    for (ccIndex i = 0; i < count; ++i)
        if (band(i)->low <= freq && freq <= band(i)->high) return 1;
    return 0;
}

void VATXBands_List::writeItem(void* item, opstream& os) {
    os.writeBytes(item, sizeof(vatxband_record_));
}

void* VATXBands_List::readItem(ipstream& is) {
    auto* band = new vatxband_record_;
    is.readBytes(band, sizeof *band);
    return band;
}

void VATXBands_List::read(ipstream& is) {
    TSortedCollection::read(is);
    // Bands are never duplicated whatever a file's flag word says.
    duplicates = False;
}

// The pack's transmit bands ("passbands"), kept in ascending order of upper edge, and the band
// rules that check a new band before it is added: reversed edges are swapped, and bands that
// overlap it are merged into it once the user agrees.
#pragma once

#include "core/types.h"
#include "pack/va_limits.h"
#include "stream/collection.h"

class Decider;

constexpr int VA_MAX_BANDS = 12;

#pragma pack(push, 1)
struct vatxband_record_ {
    ulong32 low;   // Hz, included
    ulong32 high;  // Hz, included
};
#pragma pack(pop)
static_assert(sizeof(vatxband_record_) == 8);

class VATXBands_List : public TypedCollection<vatxband_record_, TSortedCollection> {
  public:
    VATXBands_List(ccIndex aLimit, ccIndex aDelta);
    static TStreamable* build();

    vatxband_record_* band(ccIndex index) const { return at(index); }

    // Equal lower edges compare equal (the band counts as present); otherwise by upper edge.
    int compare(void* key1, void* key2) override;

    // Checks `band` against the list before the caller inserts it; may swap its edges and,
    // with the user's consent, widen it over the bands it overlaps, which leave the list. The
    // questions and the notice of the swap go to `decider`.
    // cmYes: insert `band` as it stands; cmNo: let the user edit it again; cmCancel: give up.
    // A refusal leaves the list unchanged.
    ushort valid_band(vatxband_record_* band, Decider& decider);

    // 1 when `freq` is 0 (transmission disabled) or inside a band, else 0.
    short valid_TX(ulong32 freq) const;

    void writeItem(void* item, opstream& os) override;
    void* readItem(ipstream& is) override;
    const char* streamableName() const override { return "VATXBands_List"; }

    // Set by the band editor when it changes the list; cleared when the pack is written or read.
    short changed = 0;

  protected:
    void read(ipstream& is) override;
};

// The pack's channels: the 20-byte channel record and the list that keeps the records in
// ascending channel-number order, with the label bookkeeping the label editor needs.
#pragma once

#include <bit>

#include "core/types.h"
#include "pack/va_limits.h"
#include "stream/collection.h"

// Records are stored in pack files exactly as they are held in memory (little-endian).
static_assert(std::endian::native == std::endian::little, "pack records are little-endian");

constexpr int VA_MAX_CHANNELS = 500;

// `options` bits.
constexpr ushort opt_preprogrammed = 0x0001;
constexpr ushort opt_all_modes = 0x0002;
constexpr ushort opt_scan = 0x0004;
constexpr ushort opt_low_power = 0x0008;

#pragma pack(push, 1)
struct _vachan_record {
    short number;     // va_channel_min..va_channel_max, unique within a pack
    ulong32 rx_freq;  // Hz
    ulong32 tx_freq;  // Hz; 0 = transmission disabled
    short label;      // position in the label list; 0 = no label
    short mode;       // 0 LSB, 1 USB, 2 AM
    short alarm;      // 0 none, 1 Marine, 2 RFDS, 3 User
    ushort options;   // opt_* bits
    short type;       // 0 Land, 1 Marine, 2 Selcall
};
#pragma pack(pop)
static_assert(sizeof(_vachan_record) == 20);

// The label position a channel keeps after the label at `removed` left the label list: none
// for that label, one less for a later one, the same for an earlier one (positions past the list,
// as received packs hold, move down like any later one).
short va_label_after_removal(short label, int removed);

// Where an edited record would go in the list, compared with the item at `self` that it was
// copied from (-1: a new record).
enum class ChanPlace {
    free,       // no channel has its number
    unchanged,  // it is `self`, byte for byte
    edited,     // it has the number of `self` but other fields differ
    taken,      // another channel has its number
};

class VAChan_List : public TypedCollection<_vachan_record, TSortedCollection> {
  public:
    VAChan_List(ccIndex aLimit, ccIndex aDelta);
    static TStreamable* build();

    _vachan_record* channel(ccIndex index) const { return at(index); }

    // By channel number, as signed 16-bit values.
    int compare(void* key1, void* key2) override;

    // True when no further channel may be added.
    bool full() const { return getCount() >= VA_MAX_CHANNELS; }
    // `at` is the position of rec's number, or where it would be inserted.
    ChanPlace place(const _vachan_record& rec, ccIndex self, ccIndex& at);
    // Gives the item at `from` the content of `rec`, whose number must be free or its own, and
    // moves it to its sorted place; answers that place.
    ccIndex replace(ccIndex from, const _vachan_record& rec);

    // How many channels use label position `label` (0 counts the channels without a label).
    short label_used(int label) const;
    // After label position `label` left the label list: its channels get no label, later
    // positions move down by one.
    void remove_label(int label);

    void writeItem(void* item, opstream& os) override;
    void* readItem(ipstream& is) override;
    const char* streamableName() const override { return "VAChan_List"; }

    // Set by the editors when they change the list; cleared when the pack is written or read.
    short changed = 0;

  protected:
    void read(ipstream& is) override;
};

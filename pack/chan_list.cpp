/*
 * Keeps channel records sorted by number and streams them as raw 20-byte records. place() tells
 * where a changed copy of a record belongs, and replace() then moves the item there. When a label
 * leaves the label list, remove_label() renumbers the positions the channels hold.
 */
#include "pack/chan_list.h"

#include <cstring>
#include <memory>

const TStreamableClass RVAChan_List("VAChan_List", &VAChan_List::build);

VAChan_List::VAChan_List(ccIndex aLimit, ccIndex aDelta) : TypedCollection(aLimit, aDelta) {}

TStreamable* VAChan_List::build() {
    return new VAChan_List(0, 10);
}

int VAChan_List::compare(void* key1, void* key2) {
    const short a = static_cast<_vachan_record*>(key1)->number;
    const short b = static_cast<_vachan_record*>(key2)->number;
    return a < b ? -1 : a > b ? 1 : 0;
}

short va_label_after_removal(short label, int removed) {
    // Removing position 3 turns labels 2, 3, 4 into 2, 0, 3.
    if (label == removed) return 0;
    return label > removed ? static_cast<short>(label - 1) : label;
}

ChanPlace VAChan_List::place(const _vachan_record& rec, ccIndex self, ccIndex& at) {
    auto key = rec;
    // The search matches on the number alone, so a hit at `self` means the number was kept; with
    // `self` -1 a hit is always another channel.
    if (!search(&key, at)) return ChanPlace::free;
    if (at != self) return ChanPlace::taken;
    return std::memcmp(channel(at), &rec, sizeof rec) == 0 ? ChanPlace::unchanged
                                                           : ChanPlace::edited;
}

ccIndex VAChan_List::replace(ccIndex from, const _vachan_record& rec) {
    std::unique_ptr<_vachan_record> item(channel(from));
    // Taken out before its number changes, so the search runs on a sorted list without it. With 1,
    // 3, 5, turning 1 into 4 leaves 3, 5 and inserts at 1.
    atRemove(from);
    *item = rec;
    ccIndex at = 0;
    search(item.get(), at);
    // The item held its place a moment ago, so the list has room for it.
    atInsert(at, std::move(item));
    return at;
}

short VAChan_List::label_used(int label) const {
    short used = 0;
    forEach([&](const _vachan_record* chan) {
        if (chan->label == label) ++used;
    });
    return used;
}

void VAChan_List::remove_label(int label) {
    forEach(
        [&](_vachan_record* chan) { chan->label = va_label_after_removal(chan->label, label); });
}

void VAChan_List::writeItem(void* item, opstream& os) {
    os.writeBytes(item, sizeof(_vachan_record));
}

void* VAChan_List::readItem(ipstream& is) {
    auto* chan = new _vachan_record;
    is.readBytes(chan, sizeof *chan);
    return chan;
}

void VAChan_List::read(ipstream& is) {
    TSortedCollection::read(is);
    // Channel numbers are unique whatever a file's flag word says.
    duplicates = False;
}

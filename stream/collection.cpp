/*
 * Keeps item pointers in a vector whose size is held equal to limit, with the first count slots in
 * use and null behind them. Single insertions pass through atInsert, which grows the vector by
 * setLimit; a sorted collection first finds the place with search. Items are released through the
 * virtual freeItem after they have left the list. write and read follow the same order of words
 * and items, so a change to one needs the same change in the other.
 */
#include "stream/collection.h"

#include <new>
#include <stdexcept>
#include <string>

TCollection::TCollection(ccIndex aLimit, ccIndex aDelta) : delta(aDelta) {
    setLimit(aLimit);
}

// A derived destructor that called freeAll has left count at 0, so nothing is freed twice.
TCollection::~TCollection() {
    freeAll();
}

void* TCollection::at(ccIndex index) const {
    if (index < 0 || index >= count) throw std::out_of_range("collection index");
    return items[index];
}

ccIndex TCollection::indexOf(void* item) {
    for (ccIndex i = 0; i < count; ++i)
        if (items[i] == item) return i;
    return -1;
}

bool TCollection::atInsert(ccIndex index, void* item) {
    if (index < 0 || index > count) throw std::out_of_range("collection index");
    if (count >= maxCollectionSize) return false;
    // With count and limit 5 and delta 3 the limit becomes 8; a delta of 0 or less still grows it
    // by one.
    if (count == limit) setLimit(count + (delta > 0 ? delta : 1));
    items.insert(items.begin() + index, item);
    // The insertion made the vector one longer than limit; this drops the spare slot at its end.
    items.resize(limit);
    ++count;
    return true;
}

void TCollection::atPut(ccIndex index, void* item) {
    if (index < 0 || index >= count) throw std::out_of_range("collection index");
    items[index] = item;
}

ccIndex TCollection::insert(void* item) {
    return atInsert(count, item) ? count - 1 : -1;
}

void TCollection::atRemove(ccIndex index) {
    if (index < 0 || index >= count) throw std::out_of_range("collection index");
    items.erase(items.begin() + index);
    items.push_back(nullptr);
    --count;
}

void TCollection::remove(void* item) {
    const ccIndex i = indexOf(item);
    if (i >= 0) atRemove(i);
}

void TCollection::removeAll() {
    std::fill(items.begin(), items.end(), nullptr);
    count = 0;
}

void TCollection::atFree(ccIndex index) {
    void* item = at(index);
    atRemove(index);
    freeItem(item);
}

void TCollection::free(void* item) {
    // An item that is not in the list passes through remove unnoticed and is still freed.
    remove(item);
    freeItem(item);
}

void TCollection::freeAll() {
    // Take the items out first, so a freeItem that looks at the collection sees it consistent.
    std::vector<void*> old(items.begin(), items.begin() + count);
    removeAll();
    for (void* item : old)
        freeItem(item);
}

void TCollection::setLimit(ccIndex aLimit) {
    // Never below count, so shrinking drops no item in use.
    if (aLimit < count) aLimit = count;
    if (aLimit > maxCollectionSize) aLimit = maxCollectionSize;
    limit = aLimit;
    items.resize(limit, nullptr);
}

void TCollection::freeItem(void* item) {
    ::operator delete(item);
}

void TCollection::writeItem(void*, opstream& os) {
    os.setstate(pstream::failbit);
}

void* TCollection::readItem(ipstream& is) {
    is.setstate(pstream::failbit);
    return nullptr;
}

void TCollection::write(opstream& os) {
    os.writeWord(static_cast<ushort>(count));
    os.writeWord(static_cast<ushort>(limit));
    os.writeWord(static_cast<ushort>(delta));
    for (ccIndex i = 0; i < count && os.good(); ++i)
        writeItem(items[i], os);
}

void TCollection::read(ipstream& is) {
    const ccIndex stored = is.readWord();
    is.readWord();  // the capacity it had when written: not used
    delta = is.readWord();
    if (is.fail() || stored > maxCollectionSize) {
        is.failWith("a list holds more than " + std::to_string(maxCollectionSize) + " items");
        return;
    }
    // Done after the count is checked, so a refused count leaves the present items in place.
    freeAll();
    setLimit(stored);
    for (ccIndex i = 0; i < stored; ++i) {
        void* item = readItem(is);
        if (is.fail()) {
            if (item != nullptr) freeItem(item);
            return;
        }
        // Items keep their stored order, without a compare. count rises with each one, so after a
        // failure it covers just those read.
        items[count++] = item;
    }
}

Boolean TSortedCollection::search(void* key, ccIndex& index) {
    ccIndex l = 0;
    ccIndex h = count - 1;
    Boolean found = False;
    while (l <= h) {
        const ccIndex i = (l + h) / 2;
        const int c = compare(keyOf(items[i]), key);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = True;
                // With duplicates the search goes on to the left: among 2, 4, 4, 6 the key 4
                // matches at 1, then the 2 at 0 sets l to 1, the first equal. Without them l = i
                // ends the loop, as h is now below it.
                if (!duplicates) l = i;
            }
        }
    }
    index = l;
    return found;
}

ccIndex TSortedCollection::insert(void* item) {
    ccIndex i;
    if (search(keyOf(item), i) && !duplicates) return -1;
    return atInsert(i, item) ? i : -1;
}

ccIndex TSortedCollection::indexOf(void* item) {
    ccIndex i;
    // An item whose key changed after insertion may be missed by search, so it is then looked for
    // by address.
    if (!search(keyOf(item), i)) return TCollection::indexOf(item);
    // Among equal keys, find this very item.
    for (; i < count && compare(keyOf(items[i]), keyOf(item)) == 0; ++i)
        if (items[i] == item) return i;
    return TCollection::indexOf(item);
}

void TSortedCollection::write(opstream& os) {
    TCollection::write(os);
    os.writeWord(duplicates ? 1 : 0);
}

void TSortedCollection::read(ipstream& is) {
    TCollection::read(is);
    duplicates = is.readWord() != 0;
}

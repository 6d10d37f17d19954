// Collections with the framework's semantics: an indexed list of item pointers that owns its
// items (TCollection), and one kept in order by compare() with binary search (TSortedCollection).
// Both are persistent: count, capacity and growth step as words, the items as writeItem writes
// them, and for a sorted collection the allow-duplicates flag word. TypedCollection puts a type
// on the items of either kind.
#pragma once

#include <memory>
#include <vector>

#include "core/types.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/streamable.h"

using ccIndex = int;
constexpr ccIndex maxCollectionSize = 16380;

class TCollection : public TStreamable {
  public:
    TCollection(ccIndex aLimit, ccIndex aDelta);
    // Frees the items with TCollection::freeItem. A collection whose items need another
    // release calls freeAll() in its own destructor, while its freeItem still dispatches.
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    ccIndex getCount() const { return count; }
    ccIndex getLimit() const { return limit; }
    ccIndex getDelta() const { return delta; }

    // The item at `index`; an index outside 0..count-1 is a programming error (std::out_of_range).
    void* at(ccIndex index) const;
    // The index of the item with this address, or -1.
    virtual ccIndex indexOf(void* item);

    // Inserting into a full collection (maxCollectionSize items) is refused: atInsert returns
    // false and the item stays the caller's. Callers keep their own limits well below it.
    bool atInsert(ccIndex index, void* item);
    void atPut(ccIndex index, void* item);
    // Appends; returns the index, or -1 when the collection is full.
    virtual ccIndex insert(void* item);
    // Takes the item out without freeing it.
    void atRemove(ccIndex index);
    void remove(void* item);
    void removeAll();
    // Takes the item out and frees it.
    void atFree(ccIndex index);
    void free(void* item);
    void freeAll();

    template <class F>
    void forEach(F f) const {
        for (ccIndex i = 0; i < count; ++i)
            f(items[i]);
    }
    template <class F>
    void* firstThat(F test) const {
        for (ccIndex i = 0; i < count; ++i)
            if (test(items[i])) return items[i];
        return nullptr;
    }
    template <class F>
    void* lastThat(F test) const {
        for (ccIndex i = count; i-- > 0;)
            if (test(items[i])) return items[i];
        return nullptr;
    }

    void setLimit(ccIndex aLimit);

    // Releases one item. The default frees memory from `new` of a trivially destructible type.
    virtual void freeItem(void* item);

    // Stored items: the default item stream forms fail the stream (a collection that is written
    // or read supplies its own).
    virtual void writeItem(void* item, opstream& os);
    virtual void* readItem(ipstream& is);

    const char* streamableName() const override { return "TCollection"; }

  protected:
    void write(opstream& os) override;
    void read(ipstream& is) override;

    std::vector<void*> items;
    ccIndex count = 0;
    ccIndex limit = 0;
    ccIndex delta = 0;
};

class TSortedCollection : public TCollection {
  public:
    TSortedCollection(ccIndex aLimit, ccIndex aDelta) : TCollection(aLimit, aDelta) {}

    // Negative, zero or positive as key1 sorts before, with or after key2.
    virtual int compare(void* key1, void* key2) = 0;
    virtual void* keyOf(void* item) { return item; }

    // Binary search on compare: true when an item with an equal key exists; `index` is its
    // position (the first equal one), or where the key would be inserted.
    virtual Boolean search(void* key, ccIndex& index);
    // Inserts at the searched place; unless duplicates are allowed, an item whose key is found
    // is not inserted (it stays the caller's) and the result is -1. Also -1 when full.
    ccIndex insert(void* item) override;
    ccIndex indexOf(void* item) override;

    Boolean duplicates = False;

    const char* streamableName() const override { return "TSortedCollection"; }

  protected:
    void write(opstream& os) override;
    void read(ipstream& is) override;
};

// A collection of records of type T that it owns, over TCollection or TSortedCollection: records
// go in as unique_ptr and come out as T*, and each is deleted when it is freed or with the
// collection. The stored form is the base's.
template <class T, class Base = TCollection>
class TypedCollection : public Base {
  public:
    using Base::Base;
    ~TypedCollection() override { this->freeAll(); }

    T* at(ccIndex index) const { return static_cast<T*>(Base::at(index)); }

    // Takes `item` over; its index, or -1 when the collection refused it (a sorted collection's
    // key already present, the collection full, or no item), and then `item` is deleted.
    ccIndex insert(std::unique_ptr<T> item) {
        if (item == nullptr) return -1;
        const ccIndex index = Base::insert(item.get());
        if (index >= 0) item.release();
        return index;
    }
    // The same at a given position; false (and `item` deleted) when the collection is full.
    bool atInsert(ccIndex index, std::unique_ptr<T> item) {
        if (item == nullptr || !Base::atInsert(index, item.get())) return false;
        item.release();
        return true;
    }

    template <class F>
    void forEach(F f) const {
        Base::forEach([&](void* item) { f(static_cast<T*>(item)); });
    }

    void freeItem(void* item) override { delete static_cast<T*>(item); }

  private:
    // An item given as a bare pointer would leave it unsaid who deletes it.
    using Base::atInsert;
    using Base::atPut;
    using Base::insert;
};

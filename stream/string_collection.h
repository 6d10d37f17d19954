// TStringCollection: a sorted collection of strings (items are `char*` made by newStr), as the
// list boxes show them. It owns its strings; equal strings are kept once.
#pragma once

#include <string_view>

#include "stream/collection.h"

class TStringCollection : public TSortedCollection {
  public:
    TStringCollection(ccIndex aLimit, ccIndex aDelta) : TSortedCollection(aLimit, aDelta) {}
    ~TStringCollection() override { freeAll(); }

    // Byte order, as strcmp.
    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;

    const char* streamableName() const override { return "TStringCollection"; }
};

// A copy of s on the heap, terminated, for collections whose freeItem uses delete[].
char* newStr(std::string_view s);

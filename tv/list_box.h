// TListBox: a list viewer over a collection of strings (items are `const char*`). Derived list
// boxes over other collections supply their own getText. The box shows the collection but
// does not own it: whoever built the collection frees it, after the box is gone or has been
// given another list.
#pragma once

#include "tv/list_viewer.h"

class TCollection;

// The data record a list box moves with getData and setData.
struct TListBoxRec {
    TCollection* items;
    ushort selection;
};

class TListBox : public TListViewer {
  public:
    TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    ushort dataSize() override;
    // rec is a TListBoxRec: the list shown and the focused item.
    void getData(void* rec) override;
    void setData(void* rec) override;
    void getText(char* dest, int item, int maxLen) override;
    // Shows aList (null: nothing) from its first item.
    virtual void newList(TCollection* aList);

    TCollection* list() const { return items; }

  protected:
    TCollection* items = nullptr;
};

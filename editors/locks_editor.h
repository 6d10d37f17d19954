// "Locks Edit": the editor of a pack's lock block. One group of check boxes for each of the
// block's five bit sets, in the block's order, so that the dialog's data record is exactly the
// 10-byte block; bit n is item n, marked = locked on the radio, and the bits no item shows are
// kept as they are. There are no buttons (Enter does nothing); Page Up leads back to the
// configuration editor.
#pragma once

#include "editors/block_editor.h"

class LocksEditor : public BlockEditor {
  public:
    LocksEditor(const TRect& bounds, std::string_view aTitle);
};

// The locks dialog of a customization run, 75 by 18 cells.
LocksEditor* make_ed_locks();

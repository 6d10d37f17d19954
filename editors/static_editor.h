// "Configuration": the editor of a pack's configuration block, the first editor of the
// customization. Its controls stand in the order of the block's fields, so that the dialog's
// data record is exactly the 20-byte block: the options as check boxes, the choices as radio
// buttons and the four numeric settings as scroll bars, three of them with a text that names
// the value. Enter presses Save & Exit; Page Down leads to the locks editor.
//
// A value the controls cannot show, as a pack received from a radio may hold (bits 8-15 of
// `config`, a dwell of 0 or 655), comes back out unchanged unless the user changes that
// control: the check boxes keep the bits they have no box for, and a bar keeps its value until
// it is moved.
#pragma once

#include "editors/block_editor.h"

class StaticEditor : public BlockEditor {
  public:
    StaticEditor(const TRect& bounds, std::string_view aTitle);
};

// The configuration dialog of a customization run, 74 by 22 cells: it fills the desktop of an
// 80 by 24 terminal.
StaticEditor* make_ed_statics();

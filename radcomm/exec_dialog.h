// The one way the system runs a dialog on a data record: the record fills the controls, and
// every ending but Cancel stores the controls' values back into it. The record's type must be
// exactly the dialog's data layout: a dialog whose controls move another number of bytes is not
// run at all, so a control added to a builder without its field in the record is a reported
// fault rather than bytes written past the record.
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/types.h"

class TDialog;

// `view` with the help context `helpCtx`, for a dialog's builder: the control is inserted where
// it is made, its help context beside it.
template <class View>
View* withHelp(View* view, ushort helpCtx) {
    view->helpCtx = helpCtx;
    return view;
}

// Runs `dialog` modally on the desktop and destroys it; returns the command that ended it, or
// cmCancel when the dialog could not be validated (it is then already destroyed). No values
// are moved.
ushort execDialog(TDialog* dialog);

namespace exec_dialog_detail {
// The untyped steps: `size` is the record's size, checked against the dialog's dataSize().
ushort run(TDialog* dialog, void* data, std::size_t size);
ushort runKept(TDialog* dialog, void* data, std::size_t size);
}  // namespace exec_dialog_detail

// As above, on the data record `data`. When the dialog's data size differs from sizeof(T),
// no byte is moved, the dialog is destroyed, the fault is reported as a diagnostic and the
// answer is cmCancel.
template <class T>
ushort execDialog(TDialog* dialog, T& data) {
    static_assert(std::is_trivially_copyable_v<T>, "a dialog's data record is plain bytes");
    return exec_dialog_detail::run(dialog, &data, sizeof(T));
}

// For a dialog that is built once and run again and again: `dialog` (already validated) is run
// modally on the desktop as it is and kept, and the controls' values are stored back into `data`
// whatever ended it, Cancel included, so that the caller decides what to keep. The same check
// of the data size: on a mismatch nothing is run or moved and the answer is cmCancel.
template <class T>
ushort execKeptDialog(TDialog* dialog, T& data) {
    static_assert(std::is_trivially_copyable_v<T>, "a dialog's data record is plain bytes");
    return exec_dialog_detail::runKept(dialog, &data, sizeof(T));
}

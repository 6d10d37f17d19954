// The one way the system runs a dialog on a data record: the record fills the controls, and
// every ending but Cancel stores the controls' values back into it.
#pragma once

#include "core/types.h"

class TDialog;

// Runs `dialog` modally on the desktop and destroys it; returns the command that ended it, or
// cmCancel when the dialog could not be validated (it is then already destroyed). A null
// `data` neither loads nor stores values.
ushort execDialog(TDialog* dialog, void* data);

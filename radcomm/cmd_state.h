// Command enabling that follows whether a view is active: a list editor manages its commands
// only while its window or dialog is the active one, and always gives them up otherwise.
#pragma once

#include "core/types.h"

class TView;

// Enables `command` when `enable` is True and `view` is active (sfActive); in every other case
// disables it.
void setCmdState(TView* view, ushort command, Boolean enable);

// The on-screen message box: a modal dialog centred on the desktop, installed as the message
// box handler while a program exists.
#pragma once

#include <string>

#include "core/types.h"

ushort screenMessageBox(const std::string& msg, ushort aOptions);

// The framework's own command codes. Codes 0..255 can be disabled through the command set;
// higher codes are always enabled.
#pragma once

#include "core/types.h"

constexpr ushort cmValid = 0;
constexpr ushort cmQuit = 1;
constexpr ushort cmError = 2;
constexpr ushort cmMenu = 3;
constexpr ushort cmClose = 4;
constexpr ushort cmZoom = 5;
constexpr ushort cmResize = 6;
constexpr ushort cmNext = 7;
constexpr ushort cmPrev = 8;
constexpr ushort cmHelp = 9;
constexpr ushort cmOK = 10;
constexpr ushort cmCancel = 11;
constexpr ushort cmYes = 12;
constexpr ushort cmNo = 13;
constexpr ushort cmDefault = 14;

// Broadcasts.
constexpr ushort cmReceivedFocus = 50;
constexpr ushort cmReleasedFocus = 51;
constexpr ushort cmCommandSetChanged = 52;
constexpr ushort cmScrollBarChanged = 53;
constexpr ushort cmScrollBarClicked = 54;
constexpr ushort cmSelectWindowNum = 55;
constexpr ushort cmListItemSelected = 56;
// The terminal changed size; the program resizes itself and its views.
constexpr ushort cmScreenChanged = 57;
// A button is about to post its command: history lists take the text of their input line.
constexpr ushort cmRecordHistory = 60;
// A focused normal button takes over Enter from the default button, and gives it back.
constexpr ushort cmGrabDefault = 61;
constexpr ushort cmReleaseDefault = 62;

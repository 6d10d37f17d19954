// DOS key codes (scan code in the high byte, character in the low byte) and shift states.
// The terminal back-end decodes every key into these codes, so views compare against them
// exactly as the classic framework did.
#pragma once

#include "core/types.h"

// Shift state bits of controlKeyState.
constexpr ushort kbRightShift = 0x0001;
constexpr ushort kbLeftShift = 0x0002;
constexpr ushort kbShift = kbLeftShift | kbRightShift;
constexpr ushort kbCtrlShift = 0x0004;
constexpr ushort kbAltShift = 0x0008;
constexpr ushort kbInsState = 0x0080;

// Editing and movement keys.
constexpr ushort kbEsc = 0x011B;
constexpr ushort kbAltSpace = 0x0200;
constexpr ushort kbCtrlIns = 0x0400;
constexpr ushort kbShiftIns = 0x0500;
constexpr ushort kbCtrlDel = 0x0600;
constexpr ushort kbShiftDel = 0x0700;
constexpr ushort kbBack = 0x0E08;
constexpr ushort kbCtrlBack = 0x0E7F;
constexpr ushort kbShiftTab = 0x0F00;
constexpr ushort kbTab = 0x0F09;
constexpr ushort kbEnter = 0x1C0D;
constexpr ushort kbCtrlEnter = 0x1C0A;
constexpr ushort kbHome = 0x4700;
constexpr ushort kbUp = 0x4800;
constexpr ushort kbPgUp = 0x4900;
constexpr ushort kbLeft = 0x4B00;
constexpr ushort kbRight = 0x4D00;
constexpr ushort kbEnd = 0x4F00;
constexpr ushort kbDown = 0x5000;
constexpr ushort kbPgDn = 0x5100;
constexpr ushort kbIns = 0x5200;
constexpr ushort kbDel = 0x5300;
constexpr ushort kbCtrlPrtSc = 0x7200;
constexpr ushort kbCtrlLeft = 0x7300;
constexpr ushort kbCtrlRight = 0x7400;
constexpr ushort kbCtrlEnd = 0x7500;
constexpr ushort kbCtrlPgDn = 0x7600;
constexpr ushort kbCtrlHome = 0x7700;
constexpr ushort kbCtrlPgUp = 0x8400;
constexpr ushort kbNoKey = 0x0000;

// Function keys.
constexpr ushort kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00, kbF5 = 0x3F00;
constexpr ushort kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200, kbF9 = 0x4300, kbF10 = 0x4400;
constexpr ushort kbF11 = 0x8500, kbF12 = 0x8600;
constexpr ushort kbShiftF1 = 0x5400, kbShiftF10 = 0x5D00;
constexpr ushort kbCtrlF1 = 0x5E00, kbCtrlF10 = 0x6700;
constexpr ushort kbAltF1 = 0x6800, kbAltF10 = 0x7100;

// Alt and letter keys.
constexpr ushort kbAltQ = 0x1000, kbAltW = 0x1100, kbAltE = 0x1200, kbAltR = 0x1300,
                 kbAltT = 0x1400;
constexpr ushort kbAltY = 0x1500, kbAltU = 0x1600, kbAltI = 0x1700, kbAltO = 0x1800,
                 kbAltP = 0x1900;
constexpr ushort kbAltA = 0x1E00, kbAltS = 0x1F00, kbAltD = 0x2000, kbAltF = 0x2100,
                 kbAltG = 0x2200;
constexpr ushort kbAltH = 0x2300, kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600;
constexpr ushort kbAltZ = 0x2C00, kbAltX = 0x2D00, kbAltC = 0x2E00, kbAltV = 0x2F00,
                 kbAltB = 0x3000;
constexpr ushort kbAltN = 0x3100, kbAltM = 0x3200;
constexpr ushort kbAlt1 = 0x7800, kbAlt2 = 0x7900, kbAlt3 = 0x7A00, kbAlt4 = 0x7B00,
                 kbAlt5 = 0x7C00;
constexpr ushort kbAlt6 = 0x7D00, kbAlt7 = 0x7E00, kbAlt8 = 0x7F00, kbAlt9 = 0x8000,
                 kbAlt0 = 0x8100;
constexpr ushort kbAltMinus = 0x8200, kbAltEqual = 0x8300;

// Control letters as DOS delivers them: the letter's scan code and the control character.
constexpr ushort kbCtrlA = 0x1E01, kbCtrlC = 0x2E03, kbCtrlD = 0x2004, kbCtrlE = 0x1205;
constexpr ushort kbCtrlF = 0x2106, kbCtrlG = 0x2207, kbCtrlH = 0x2308, kbCtrlR = 0x1312;
constexpr ushort kbCtrlS = 0x1F13, kbCtrlV = 0x2F16, kbCtrlX = 0x2D18;

// The WordStar control keys that the framework maps onto cursor keys (Ctrl-S left,
// Ctrl-D right, Ctrl-E up, Ctrl-X down, Ctrl-A home, Ctrl-F end, Ctrl-G Del, Ctrl-V Ins,
// Ctrl-R PgUp, Ctrl-C PgDn, Ctrl-H backspace); any other code is returned unchanged.
ushort ctrlToArrow(ushort keyCode);

// The letter or digit of an Alt key code ('A'.. 'Z', '0'..'9', or 0), and the reverse.
char getAltChar(ushort keyCode);
ushort getAltCode(char c);

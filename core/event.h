// Events as the framework delivers them: keys, mouse actions, commands and broadcasts.
#pragma once

#include "core/geometry.h"
#include "core/types.h"

// TEvent::what
constexpr ushort evNothing = 0x0000;
// Each type has a bit of its own, so a single & with a mask tests a whole group: evMouseAuto &
// evMouse is nonzero, evKeyDown & evMouse is 0.
constexpr ushort evMouseDown = 0x0001;
constexpr ushort evMouseUp = 0x0002;
constexpr ushort evMouseMove = 0x0004;
constexpr ushort evMouseAuto = 0x0008;
constexpr ushort evKeyDown = 0x0010;
constexpr ushort evCommand = 0x0100;
constexpr ushort evBroadcast = 0x0200;
// Masks.
constexpr ushort evMouse = 0x000F;
constexpr ushort evKeyboard = 0x0010;
constexpr ushort evMessage = 0xFF00;

// Mouse buttons.
constexpr uchar mbLeftButton = 0x01;
constexpr uchar mbRightButton = 0x02;
constexpr uchar mbMiddleButton = 0x04;

// Mouse event flags.
constexpr uchar meMouseMoved = 0x01;
constexpr uchar meDoubleClick = 0x02;

struct MouseEventType {
    TPoint where;  // screen coordinates
    uchar buttons = 0;
    uchar eventFlags = 0;
    ushort controlKeyState = 0;
};

struct KeyDownEvent {
    ushort keyCode = 0;  // DOS key code: scan code high, character low
    ushort controlKeyState = 0;
    // The conversion to uchar keeps one half of the code: 0x1E01 has character 0x01 and scan code
    // 0x1E.
    uchar charCode() const { return keyCode & 0xFF; }
    uchar scanCode() const { return keyCode >> 8; }
};

struct MessageEvent {
    ushort command = 0;
    // The members share storage, so a receiver must read the one the sender set; which one that is
    // depends on the command.
    union {
        void* infoPtr;
        long infoLong;
        ushort infoWord;
        short infoInt;
        uchar infoByte;
        char infoChar;
    };
    MessageEvent() : infoPtr(nullptr) {}
};

// `what` tells which of the three parts has meaning. They are separate members, not a union, so
// the others keep their defaults.
struct TEvent {
    ushort what = evNothing;
    MouseEventType mouse;
    KeyDownEvent keyDown;
    MessageEvent message;

    static TEvent key(ushort keyCode, ushort controlKeyState = 0) {
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = keyCode;
        e.keyDown.controlKeyState = controlKeyState;
        return e;
    }
    // `info` travels in infoPtr, so the handler of the command must read it from there.
    static TEvent command(ushort command, void* info = nullptr) {
        TEvent e;
        e.what = evCommand;
        e.message.command = command;
        e.message.infoPtr = info;
        return e;
    }
};

// The system's command codes, shared by the menus, the status line, the database window and
// the pack editors. Framework codes (cmOK, cmCancel, cmHelp, ...) are in tv/commands.h.
#pragma once

#include "core/commands.h"

// List editing (database window and pack list editors).
constexpr ushort cmNewRecord = 101;
constexpr ushort cmCopyRecord = 102;
constexpr ushort cmEditRecord = 103;
constexpr ushort cmDeleteRecord = 104;

// Application.
constexpr ushort cmFirstRun = 105;
constexpr ushort cmFindRecord = 106;  // a record found by name, serial number or selcall
constexpr ushort cmAbout = 107;
constexpr ushort cmExitApp = 108;
constexpr ushort cmOpenDataBase = 109;
constexpr ushort cmEditDataBase = 110;
constexpr ushort cmNewDataBase = 111;

// Pack customization.
constexpr ushort cmConfig = 113;
constexpr ushort cmLocks = 114;
constexpr ushort cmChannels = 115;
constexpr ushort cmLabels = 116;
constexpr ushort cmTXBands = 117;
constexpr ushort cmCheckPack = 118;  // the focused record's pack checked for problems

// Pack operations on the focused client record.
constexpr ushort cmCustomize = 119;
constexpr ushort cmSend = 120;
constexpr ushort cmReceive = 121;
constexpr ushort cmPrint = 122;
constexpr ushort cmRestore = 123;  // a pack back from one of its backups

// Options.
constexpr ushort cmSerialPort = 124;
constexpr ushort cmPrinterPort = 125;
constexpr ushort cmSerialDevice = 126;  // Device... in Serial Set Up
constexpr ushort cmScreenMode = 127;

constexpr ushort cmSaveExit = 128;

// Whether the program's menus or status line issue `command` (the framework's menu, help,
// close and zoom among them): a command that a pack editor may be handed although it is no
// editor's, and that is no fault.
constexpr bool isProgramCommand(ushort command) {
    switch (command) {
        case cmQuit:
        case cmMenu:
        case cmClose:
        case cmZoom:
        case cmHelp:
        case cmNewRecord:
        case cmCopyRecord:
        case cmEditRecord:
        case cmDeleteRecord:
        case cmAbout:
        case cmExitApp:
        case cmCustomize:
        case cmSend:
        case cmReceive:
        case cmPrint:
        case cmRestore:
        case cmSerialPort:
        case cmPrinterPort:
        case cmScreenMode:
            return true;
        default:
            return false;
    }
}

// Broadcast from the receive-frequency field to the transmit-frequency field.
constexpr ushort cmSetTXFreq = 900;
// Broadcast by the application to the database window on every idle pass, for what ends after
// a pause (the type-ahead text of the client list).
constexpr ushort cmIdlePass = 901;

// Menu definitions: a TMenu is a chain of TMenuItems; an item either issues a command or opens
// a submenu. Item names mark their hot letter as "~X~"; a separator line has no name. An item
// whose command is disabled is shown dimmed and cannot be chosen. Menus are built with "+":
//     *new TSubMenu("~F~ile", kbAltF) + *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext,
//     "Alt-X") + newLine() + ... + *new TSubMenu("~H~elp", kbAltH) + ...
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

class TMenu;

class TMenuItem {
  public:
    // A command item; `param` is the hint shown at the right (the key's name).
    TMenuItem(std::string_view aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = 0,
              std::string_view aParam = {}, TMenuItem* aNext = nullptr);
    virtual ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    void append(TMenuItem* aNext);
    bool isLine() const { return name.empty(); }
    bool isSubMenu() const { return command == 0 && !isLine(); }

    TMenuItem* next;
    std::string name;
    ushort command;
    Boolean disabled;
    ushort keyCode;
    ushort helpCtx;
    std::string param;
    TMenu* subMenu = nullptr;  // of a submenu item (command 0), owned
};

// A submenu item, to chain its items into with "+".
class TSubMenu : public TMenuItem {
  public:
    TSubMenu(std::string_view aName, ushort aKeyCode, ushort aHelpCtx = 0);
};

class TMenu {
  public:
    TMenu() = default;
    explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
    // Deletes the items (and so their submenus).
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    TMenuItem* items = nullptr;
    TMenuItem* deflt = nullptr;  // the item highlighted when the menu opens
};

// A separator line.
TMenuItem& newLine();

// Appends the item to the last submenu of the chain s.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
// Appends the submenu s2 to the chain s1.
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
// Appends i2 to the chain i1.
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);

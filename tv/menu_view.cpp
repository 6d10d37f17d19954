/*
 * Runs menus as nested modal loops. handleEvent on an idle menu either turns a hot key into its
 * command or calls doSelect, which puts the event back and starts execute; execute reads events,
 * moves `current` and opens a submenu as a child view with its own loop. A chosen command travels
 * up as the return value, closing each level, while an event that closes a box is put back for its
 * parent. On leaving, execute stores the highlighted item in the menu's `deflt` for the next
 * opening and sets `current` to null.
 */
#include "tv/menu_view.h"

#include "core/keys.h"
#include "tv/group.h"
#include "tv/menu_box.h"

namespace {
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), parentMenu(aParent), menu(aMenu) {
    eventMask |= evBroadcast;
}

const TPalette& TMenuView::getPalette() const {
    // Text, disabled text, shortcut, selected, disabled selected, shortcut selected.
    static const TPalette palette("\x02\x03\x04\x05\x06\x07", 6);
    return palette;
}

TRect TMenuView::getItemRect(TMenuItem*) {
    return TRect(0, 0, 0, 0);
}

TMenuView* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu) {
    return new TMenuBox(bounds, aMenu, aParentMenu);
}

TMenuView* TMenuView::topMenu() {
    TMenuView* p = this;
    while (p->parentMenu != nullptr)
        p = p->parentMenu;
    return p;
}

void TMenuView::nextItem() {
    current = current->next != nullptr ? current->next : menu->items;
}

void TMenuView::prevItem() {
    // For the first item the search is for the null at the end of the chain, which yields the last
    // item and so wraps around.
    TMenuItem* const target = current == menu->items ? nullptr : current;
    TMenuItem* q = menu->items;
    while (q->next != target)
        q = q->next;
    current = q;
}

void TMenuView::trackKey(Boolean findNext) {
    if (current == nullptr) return;
    // Separator lines are skipped (a menu of nothing but lines keeps its place).
    TMenuItem* const start = current;
    do {
        if (findNext)
            nextItem();
        else
            prevItem();
    } while (current->isLine() && current != start);
}

Boolean TMenuView::mouseInOwner(TEvent& e) {
    // Only a parent one row high, the bar, counts: its `current` is the item this box hangs from.
    if (parentMenu == nullptr || parentMenu->size.y != 1) return False;
    const TPoint mouse = parentMenu->makeLocal(e.mouse.where);
    return parentMenu->getItemRect(parentMenu->current).contains(mouse);
}

Boolean TMenuView::mouseInMenus(TEvent& e) {
    TMenuView* p = parentMenu;
    while (p != nullptr && !p->mouseInView(e.mouse.where))
        p = p->parentMenu;
    return p != nullptr;
}

void TMenuView::trackMouse(TEvent& e, Boolean& mouseActive) {
    const TPoint mouse = makeLocal(e.mouse.where);
    // Off all items the loop ends with `current` null. mouseActive is never cleared here, so it
    // records that the mouse has been on an item at some time.
    for (current = menu->items; current != nullptr; current = current->next) {
        if (getItemRect(current).contains(mouse)) {
            mouseActive = True;
            return;
        }
    }
}

TMenuItem* TMenuView::findItem(char ch) {
    ch = upper(ch);
    // getAltChar gives 0 for a key that is no Alt combination, and handleEvent passes that on
    // unchecked.
    if (ch == 0) return nullptr;
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
        if (p->isLine() || p->disabled) continue;
        const auto tilde = p->name.find('~');
        if (tilde != std::string::npos && tilde + 1 < p->name.size() &&
            upper(p->name[tilde + 1]) == ch)
            return p;
    }
    return nullptr;
}

namespace {
TMenuItem* findHotKey(TMenuItem* p, ushort keyCode) {
    for (; p != nullptr; p = p->next) {
        if (p->isLine()) continue;
        if (p->isSubMenu()) {
            if (p->subMenu != nullptr)
                if (TMenuItem* t = findHotKey(p->subMenu->items, keyCode)) return t;
        } else if (!p->disabled && p->keyCode != kbNoKey && p->keyCode == keyCode) {
            return p;
        }
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMenuView::hotKey(ushort keyCode) {
    return menu != nullptr ? findHotKey(menu->items, keyCode) : nullptr;
}

// Brings the items and those of nested submenus in line with the enabled commands. `disabled`
// equal to the enabled state means the item is out of date. The parameter hides the field `menu`,
// as the recursion needs the submenu's list.
Boolean TMenuView::updateMenu(TMenu* menu) {
    Boolean changed = False;
    if (menu == nullptr) return changed;
    for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
        if (p->isLine()) continue;
        if (p->isSubMenu()) {
            if (updateMenu(p->subMenu)) changed = True;
        } else if (p->disabled == commandEnabled(p->command)) {
            p->disabled = !commandEnabled(p->command);
            changed = True;
        }
    }
    return changed;
}

ushort TMenuView::getHelpCtx() {
    TMenuView* c = this;
    while (c != nullptr &&
           (c->current == nullptr || c->current->helpCtx == hcNoContext || c->current->isLine()))
        c = c->parentMenu;
    return c != nullptr ? c->current->helpCtx : hcNoContext;
}

ushort TMenuView::execute() {
    // Inside execute, doSelect is this enumerator and hides the method of that name. autoSelect,
    // once set in the bar, opens the submenu of the item the highlight reaches without waiting for
    // Enter.
    enum Action { doNothing, doSelect, doReturn };
    Boolean autoSelect = False;
    Boolean mouseActive = False;
    ushort result = 0;
    TMenuItem* itemShown = nullptr;
    TEvent e;
    Action action;
    current = menu->deflt;
    do {
        action = doNothing;
        getEvent(e);
        switch (e.what) {
            case evMouseDown:
                if (mouseInView(e.mouse.where) || mouseInOwner(e)) {
                    trackMouse(e, mouseActive);
                    if (size.y == 1) autoSelect = True;
                } else {
                    action = doReturn;
                }
                break;
            case evMouseUp:
                trackMouse(e, mouseActive);
                // Releasing on the bar item that opened this box leaves it open, so a plain click
                // drops the menu down and keeps it.
                if (mouseInOwner(e)) {
                    current = menu->deflt;
                } else if (current != nullptr && !current->isLine()) {
                    action = doSelect;
                } else if (mouseActive || mouseInView(e.mouse.where)) {
                    action = doReturn;
                } else {
                    current = menu->deflt != nullptr ? menu->deflt : menu->items;
                }
                break;
            case evMouseMove:
                if (e.mouse.buttons != 0) {
                    trackMouse(e, mouseActive);
                    // The mouse was dragged into a menu further up; this box closes and its parent
                    // gets the event back.
                    if (!(mouseInView(e.mouse.where) || mouseInOwner(e)) && mouseInMenus(e))
                        action = doReturn;
                }
                break;
            case evKeyDown: {
                const ushort key = ctrlToArrow(e.keyDown.keyCode);
                switch (key) {
                    case kbUp:
                    case kbDown:
                        if (size.y != 1)
                            trackKey(key == kbDown);
                        else if (key == kbDown)
                            autoSelect = True;
                        break;
                    case kbLeft:
                    case kbRight:
                        // A box hands Left and Right to its parent: the key is put back on return,
                        // the bar moves to the neighbouring item and, with autoSelect on, opens
                        // that one.
                        if (parentMenu == nullptr)
                            trackKey(key == kbRight);
                        else
                            action = doReturn;
                        break;
                    case kbHome:
                    case kbEnd:
                        if (size.y != 1) {
                            current = menu->items;
                            if (key == kbEnd) trackKey(False);
                        }
                        break;
                    case kbEnter:
                        if (size.y == 1) autoSelect = True;
                        action = doSelect;
                        break;
                    case kbEsc:
                        action = doReturn;
                        // Esc in a box under the bar stays uncleared and is put back, so it closes
                        // the bar as well; in a deeper box it closes only that box.
                        if (parentMenu == nullptr || parentMenu->size.y != 1) clearEvent(e);
                        break;
                    default: {
                        TMenuView* target = this;
                        char ch = getAltChar(e.keyDown.keyCode);
                        if (ch == 0)
                            ch = static_cast<char>(e.keyDown.charCode());
                        else
                            target = topMenu();
                        TMenuItem* p = target->findItem(ch);
                        if (p == nullptr) {
                            // No item has this letter, so the key may be a hot key from anywhere
                            // in the menu tree; its command ends all levels.
                            p = topMenu()->hotKey(e.keyDown.keyCode);
                            if (p != nullptr && commandEnabled(p->command)) {
                                result = p->command;
                                action = doReturn;
                            }
                        } else if (target == this) {
                            if (size.y == 1) autoSelect = True;
                            action = doSelect;
                            current = p;
                        } else if (parentMenu != target || parentMenu->current != p) {
                            // Another item of the bar: this box closes and the bar opens it.
                            action = doReturn;
                        }
                        break;
                    }
                }
                break;
            }
            case evCommand:
                if (e.message.command == cmMenu) {
                    autoSelect = False;
                    if (parentMenu != nullptr) action = doReturn;
                } else {
                    action = doReturn;
                }
                break;
            default:
                break;
        }

        if (itemShown != current) {
            itemShown = current;
            drawView();
        }

        // autoSelect opens submenus only; a command needs an explicit doSelect, as the branch
        // below tests.
        if ((action == doSelect || (action == doNothing && autoSelect)) && current != nullptr &&
            !current->isLine()) {
            if (current->isSubMenu()) {
                if (current->subMenu != nullptr) {
                    // The box sees the mouse action that opened it.
                    if (e.what & (evMouseDown | evMouseMove)) putEvent(e);
                    // Turns the item's rectangle into the owner's coordinates and starts the box
                    // below it. With a bar at the origin and an item at columns 1 to 6, the box
                    // may start at (0, 1).
                    TRect r = getItemRect(current);
                    r.a.x += origin.x;
                    r.a.y = r.b.y + origin.y;
                    r.b = owner->size;
                    if (size.y == 1) r.a.x--;
                    TMenuView* target = topMenu()->newSubView(r, current->subMenu, this);
                    result = owner->execView(target);
                    destroy(target);
                }
            } else if (action == doSelect) {
                result = current->command;
            }
        }

        if (result != 0 && commandEnabled(result)) {
            action = doReturn;
            // With the event cleared nothing is put back, so the command travels up by `result`
            // alone.
            clearEvent(e);
        } else {
            // A disabled item is refused: the menu stays open.
            result = 0;
        }
    } while (action != doReturn);

    // A box returns the event that closed it to its parent. The top menu puts back commands only,
    // so a click outside just closes it.
    if (e.what != evNothing && (parentMenu != nullptr || e.what == evCommand)) putEvent(e);
    if (current != nullptr) {
        menu->deflt = current;
        current = nullptr;
        drawView();
    }
    return result;
}

void TMenuView::doSelect(TEvent& event) {
    // execute reads this event first, so the click or Alt letter that woke the menu also picks the
    // item.
    putEvent(event);
    const ushort command = owner->execView(this);
    if (command != 0 && commandEnabled(command)) {
        TEvent e = TEvent::command(command);
        putEvent(e);
    }
    clearEvent(event);
}

void TMenuView::handleEvent(TEvent& event) {
    if (menu == nullptr) return;
    switch (event.what) {
        case evMouseDown:
            doSelect(event);
            break;
        case evKeyDown:
            // Checked before hotKey, so an Alt letter of the menu's own items wins over the same
            // key used deeper down.
            if (findItem(getAltChar(event.keyDown.keyCode)) != nullptr) {
                doSelect(event);
            } else if (TMenuItem* p = hotKey(event.keyDown.keyCode);
                       p != nullptr && commandEnabled(p->command)) {
                event = TEvent::command(p->command);
                putEvent(event);
                clearEvent(event);
            }
            break;
        case evCommand:
            if (event.message.command == cmMenu) doSelect(event);
            break;
        case evBroadcast:
            // Redraws only when some item changed; that may be one in a closed submenu.
            if (event.message.command == cmCommandSetChanged && updateMenu(menu)) drawView();
            break;
        default:
            break;
    }
}

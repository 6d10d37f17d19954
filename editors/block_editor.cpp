#include "editors/block_editor.h"

#include <algorithm>

#include "tv/group.h"

BlockEditor::BlockEditor(const TRect& bounds, std::string_view aTitle, ushort aPageKey,
                         ushort aPageCommand, const TCommandSet& aEnds)
    : TDialog(bounds, aTitle), pageKey(aPageKey), pageCommand(aPageCommand), ends(aEnds) {
    options |= ofCentered;
    ends += cmCancel;
    ends += pageCommand;
}

void BlockEditor::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    // The Page key comes back as a command, so that it ends the dialog the way the status
    // line's keys do.
    if (event.what == evKeyDown && event.keyDown.keyCode == pageKey) {
        TEvent e = TEvent::command(pageCommand);
        putEvent(e);
        clearEvent(event);
    }
    if (event.what == evCommand && (state & sfModal) && ends.has(event.message.command)) {
        endModal(event.message.command);
        clearEvent(event);
    }
}

TRect BlockEditor::centredBounds() const {
    TRect r = getBounds();
    if (owner == nullptr) return r;
    const int x = std::max(0, (owner->size.x - size.x) / 2);
    const int y = std::max(0, (owner->size.y - size.y) / 2);
    r.move(x - r.a.x, y - r.a.y);
    return r;
}

void BlockEditor::calcBounds(TRect& bounds, TPoint) {
    bounds = centredBounds();
}

void BlockEditor::setState(ushort aState, Boolean enable) {
    // The owner centres the dialog as it inserts it, which on a terminal smaller than the
    // dialog puts the top left corner and the title off the screen: the place is put right as
    // the dialog appears, before anything is drawn.
    if ((aState & sfVisible) && enable && !(state & sfVisible) && owner != nullptr)
        setBounds(centredBounds());
    TDialog::setState(aState, enable);
}

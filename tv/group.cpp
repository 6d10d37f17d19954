/*
 * Runs a list of child views as one view, passing events, state changes, data records and validity
 * checks along it. The last element is the frontmost, so mouse events and resetCurrent search from
 * the end. At most one subview is current; it gets the focused events and shares the group's
 * focus, and setCurrent moves the flags with it. execView runs a view's execute loop, which ends
 * once endModal has set endState and valid agrees.
 */
#include "tv/group.h"

#include <algorithm>
#include <exception>

#include "tv/program.h"

const TStreamableClass RGroup("TGroup", &TGroup::build);

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    options |= ofSelectable | ofBuffered;
    clip = getExtent();
    eventMask = 0xFFFF;
}

TGroup::TGroup(StreamableInit) : TView(StreamableInit{}) {}

TStreamable* TGroup::build() {
    return new TGroup(StreamableInit{});
}

TGroup::~TGroup() {
    // Normally destroy() has emptied the group; a group deleted directly lets go of its views
    // without drawing anything.
    current = nullptr;
    while (!subviews.empty()) {
        TView* p = subviews.back();
        // Off the list and detached before the delete, so the child's destructor finds neither an
        // owner nor itself in the list.
        subviews.pop_back();
        p->owner = nullptr;
        delete p;
    }
}

void TGroup::shutDown() {
    // Hidden first, so that taking the subviews out draws nothing.
    hide();
    setState(sfExposed, False);
    current = nullptr;
    // Ends only because destroy() takes each view off the list; back() is read afresh on each
    // pass.
    while (!subviews.empty())
        destroy(subviews.back());
    TView::shutDown();
}

// ---------------------------------------------------------------- subviews

int TGroup::indexOf(const TView* p) const {
    const auto it = std::find(subviews.begin(), subviews.end(), p);
    return it == subviews.end() ? -1 : static_cast<int>(it - subviews.begin());
}

void TGroup::insert(TView* p) {
    if (p == nullptr || p->owner != nullptr) return;
    // A view larger than the group shows its top left corner.
    if (p->options & ofCenterX) p->origin.x = std::max((size.x - p->size.x) / 2, 0);
    if (p->options & ofCenterY) p->origin.y = std::max((size.y - p->size.y) / 2, 0);
    const ushort saveState = p->state;
    // Hidden while it joins, so that show() below makes a real change from hidden to visible, with
    // the owner already set.
    p->state &= ~sfVisible;
    subviews.push_back(p);
    p->owner = this;
    if (saveState & sfVisible) p->show();
    if (state & sfActive) p->setState(sfActive, True);
    if ((p->state & sfVisible) && (p->options & ofSelectable)) setCurrent(p, normalSelect);
}

void TGroup::remove(TView* p) {
    if (p == nullptr || p->owner != this) return;
    const ushort saveState = p->state;
    if (current == p) setCurrent(nullptr, normalSelect);
    p->hide();
    subviews.erase(std::find(subviews.begin(), subviews.end(), p));
    p->owner = nullptr;
    // The view keeps its visibility for a later insert.
    p->state = static_cast<ushort>((p->state & ~sfVisible) | (saveState & sfVisible));
    if (current == nullptr) resetCurrent();
}

// ---------------------------------------------------------------- focus

TView* TGroup::findNext(Boolean forwards) {
    // Forwards steps down the list, towards the back, and wraps: with four views and the current
    // one at 2, it tries 1, 0, 3, 2. Without a current view, forwards tries the front view first
    // and backwards tries index 0.
    const int n = count();
    if (n == 0) return nullptr;
    const int start = current != nullptr ? indexOf(current) : (forwards ? 0 : n - 1);
    int i = start;
    do {
        i = forwards ? (i + n - 1) % n : (i + 1) % n;
        TView* p = subviews[i];
        if ((p->state & (sfVisible | sfDisabled)) == sfVisible && (p->options & ofSelectable))
            return p == current ? nullptr : p;
    } while (i != start);
    return nullptr;
}

void TGroup::selectNext(Boolean forwards) {
    if (TView* p = findNext(forwards)) p->select();
}

Boolean TGroup::focusNext(Boolean forwards) {
    TView* p = findNext(forwards);
    return p != nullptr ? p->focus() : True;
}

// A group without the focus passes none on; setState hands it to the current subview once the
// group gains it.
void TGroup::focusView(TView* p, Boolean enable) {
    if ((state & sfFocused) && p != nullptr) p->setState(sfFocused, enable);
}

void TGroup::setCurrent(TView* p, selectMode mode) {
    if (current == p) return;
    lock();
    focusView(current, False);
    // enterSelect leaves the old view marked as selected, and leaveSelect does not mark the new
    // one again. execView uses the pair so that the view beneath a modal one keeps sfSelected
    // throughout.
    if (mode != enterSelect && current != nullptr) current->setState(sfSelected, False);
    if (mode != leaveSelect && p != nullptr) p->setState(sfSelected, True);
    focusView(p, True);
    current = p;
    unlock();
}

void TGroup::resetCurrent() {
    TView* p = nullptr;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (((*it)->state & sfVisible) && ((*it)->options & ofSelectable)) {
            p = *it;
            break;
        }
    }
    setCurrent(p, normalSelect);
}

// ---------------------------------------------------------------- modal loops

ushort TGroup::execView(TView* p) {
    if (p == nullptr) return cmCancel;
    const ushort saveOptions = p->options;
    TGroup* const saveOwner = p->owner;
    TView* const saveTopView = TheTopView;
    TView* const saveCurrent = current;
    TCommandSet saveCommands;
    getCommands(saveCommands);

    TheTopView = p;
    // Without ofSelectable, insert() does not make the view current with normalSelect, which would
    // deselect the old one; the enterSelect call below does it instead.
    p->options &= ~ofSelectable;
    p->setState(sfModal, True);
    if (saveOwner == nullptr) insert(p);
    setCurrent(p, enterSelect);
    const ushort result = p->execute();
    setCurrent(saveCurrent, leaveSelect);
    if (saveOwner == nullptr) remove(p);
    p->setState(sfModal, False);
    p->options = saveOptions;
    TheTopView = saveTopView;
    setCommands(saveCommands);
    return result;
}

// The inner loop handles events until endState is set. When valid() refuses, the outer loop resets
// it to 0 and event handling resumes, so the modal view stays.
ushort TGroup::execute() {
    do {
        endState = 0;
        do {
            TEvent e;
            try {
                getEvent(e);
                handleEvent(e);
            } catch (...) {
                // An event whose handling failed ends with the program's message; this loop
                // goes on with the next event.
                if (TProgram::application == nullptr) throw;
                TProgram::application->eventFailed(std::current_exception());
                // Goes to the endState test, so an endModal made before the exception still ends
                // the inner loop.
                continue;
            }
            if (e.what != evNothing) eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

void TGroup::endModal(ushort command) {
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
    if (owner != nullptr) owner->eventError(event);
}

// ---------------------------------------------------------------- drawing

void TGroup::draw() {
    redraw();
}

void TGroup::redraw() {
    forEach([](TView* p) { p->drawView(); });
}

void TGroup::redrawRect(const TRect& r) {
    const TRect saved = clip;
    clip.intersect(r);
    if (!clip.isEmpty()) redraw();
    clip = saved;
}

void TGroup::lock() {
    ++lockFlag;
}

// Locks nest: only the unlock that brings the count to 0 redraws, and an extra unlock does
// nothing.
void TGroup::unlock() {
    if (lockFlag > 0 && --lockFlag == 0) drawView();
}

// ---------------------------------------------------------------- events

void TGroup::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto doHandle = [this, &event](TView* p) {
        if (p == nullptr) return;
        if ((p->state & sfDisabled) && (event.what & (positionalEvents | focusedEvents))) return;
        if (phase == phPreProcess && !(p->options & ofPreProcess)) return;
        if (phase == phPostProcess && !(p->options & ofPostProcess)) return;
        // event.what is read again for each view, so a view that clears the event keeps it from
        // the rest.
        if (event.what & p->eventMask) p->handleEvent(event);
    };
    if (event.what & focusedEvents) {
        phase = phPreProcess;
        forEach(doHandle);
        phase = phFocused;
        doHandle(current);
        phase = phPostProcess;
        forEach(doHandle);
        phase = phFocused;
    } else if (event.what & positionalEvents) {
        phase = phFocused;
        // Only the frontmost view under the mouse is asked; when it is disabled or masks the event
        // out, the views behind it get nothing.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
            if ((*it)->containsMouse(event)) {
                doHandle(*it);
                break;
            }
        }
    } else {
        phase = phFocused;
        forEach(doHandle);
    }
}

// ---------------------------------------------------------------- geometry

void TGroup::changeBounds(const TRect& bounds) {
    // The growth in size: from 80x25 to 100x30 it is (20, 5). It is 0 for a pure move, where the
    // subviews keep their bounds relative to the group.
    const TPoint d = (bounds.b - bounds.a) - size;
    if (d.x == 0 && d.y == 0) {
        setBounds(bounds);
        drawView();
        return;
    }
    setBounds(bounds);
    clip = getExtent();
    lock();
    forEach([d](TView* p) {
        TRect r;
        p->calcBounds(r, d);
        p->changeBounds(r);
    });
    unlock();
}

// ---------------------------------------------------------------- data and validity

ushort TGroup::dataSize() {
    unsigned total = 0;
    for (TView* p : subviews)
        total += p->dataSize();
    return static_cast<ushort>(total);
}

// Each subview's part follows the one before, in list order: sizes 2 and 10 give offsets 0 and 2.
// setData walks the same way, so reordering the subviews changes the record's layout.
void TGroup::getData(void* rec) {
    auto* bytes = static_cast<char*>(rec);
    for (TView* p : subviews) {
        p->getData(bytes);
        bytes += p->dataSize();
    }
}

void TGroup::setData(void* rec) {
    auto* bytes = static_cast<char*>(rec);
    for (TView* p : subviews) {
        p->setData(bytes);
        bytes += p->dataSize();
    }
}

Boolean TGroup::valid(ushort command) {
    if (command == cmReleasedFocus) {
        if (current != nullptr && (current->options & ofValidate)) return current->valid(command);
        return True;
    }
    // Walks a copy, so a valid() that adds, removes or reorders subviews does not upset the
    // iteration. The first refusal ends it.
    for (TView* p : std::vector<TView*>(subviews))
        if (!p->valid(command)) return False;
    return True;
}

// Active and dragging go to the whole list, focus only to the current subview, and exposure only
// to the visible ones.
void TGroup::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfActive | sfDragging)) {
        lock();
        forEach([aState, enable](TView* p) { p->setState(aState, enable); });
        unlock();
    }
    if ((aState & sfFocused) && current != nullptr) current->setState(sfFocused, enable);
    if (aState & sfExposed) {
        forEach([enable](TView* p) {
            if (p->state & sfVisible) p->setState(sfExposed, enable);
        });
    }
}

ushort TGroup::getHelpCtx() {
    ushort h = hcNoContext;
    if (current != nullptr) h = current->getHelpCtx();
    if (h == hcNoContext) h = TView::getHelpCtx();
    return h;
}

// ---------------------------------------------------------------- persistence

void TGroup::write(opstream& os) {
    TView::write(os);
    os << static_cast<std::uint16_t>(subviews.size());
    for (TView* p : subviews)
        os << static_cast<TStreamable*>(p);
    // Stored as a list index, since a pointer would mean nothing when read back; -1 stands for no
    // current view.
    os << static_cast<std::int16_t>(indexOf(current));
}

void TGroup::read(ipstream& is) {
    TView::read(is);
    clip = getExtent();
    std::uint16_t n = 0;
    is >> n;
    for (std::uint16_t i = 0; i < n && is.good(); ++i) {
        TView* p = nullptr;
        is >> p;
        if (p == nullptr) continue;
        // Read views keep their own state; they join without being drawn or selected.
        subviews.push_back(p);
        p->owner = this;
    }
    std::int16_t cur = -1;
    is >> cur;
    current = cur >= 0 && cur < count() ? subviews[cur] : nullptr;
}

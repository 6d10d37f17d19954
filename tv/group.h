// TGroup: a view made of subviews. The subviews are kept in insertion order, which is both the
// tab order and the drawing order (a later view lies in front of an earlier one). Keyboard and
// command events go to the pre-process views, the current (focused) view and the post-process
// views; mouse events to the front-most view under the mouse; broadcasts to all.
#pragma once

#include <vector>

#include "tv/view.h"

class TGroup : public TView {
    friend class TView;

  public:
    explicit TGroup(const TRect& bounds);
    // Deletes the subviews still inserted.
    ~TGroup() override;

    void shutDown() override;

    // --- subviews
    // Inserts p in front of all subviews; a visible selectable view becomes the current one.
    void insert(TView* p);
    void remove(TView* p);
    TView* at(int index) const { return subviews[index]; }
    int indexOf(const TView* p) const;
    int count() const { return static_cast<int>(subviews.size()); }
    TView* first() const { return subviews.empty() ? nullptr : subviews.front(); }
    TView* last() const { return subviews.empty() ? nullptr : subviews.back(); }
    template <class F>
    void forEach(F f) {
        // A copy, so that f may insert or remove views.
        const std::vector<TView*> views = subviews;
        for (TView* v : views)
            if (v->owner == this) f(v);
    }
    template <class F>
    TView* firstThat(F test) const {
        for (TView* v : subviews)
            if (test(v)) return v;
        return nullptr;
    }

    // --- focus
    // The next selectable view after the current one in insertion order (forwards False) or
    // before it (forwards True), wrapping around; null when there is no other.
    TView* findNext(Boolean forwards);
    void selectNext(Boolean forwards);
    Boolean focusNext(Boolean forwards);
    void setCurrent(TView* p, selectMode mode);
    // Makes the front-most visible selectable view the current one.
    void resetCurrent();

    // --- modal loops
    // Runs p modally inside this group (inserting it if it has no owner) and returns the
    // command that ended it.
    ushort execView(TView* p);
    ushort execute() override;
    void endModal(ushort command) override;
    virtual void eventError(TEvent& event);

    // --- drawing
    void draw() override;
    void redraw();
    // While locked, nothing inside the group is drawn; the last unlock redraws it.
    void lock();
    void unlock();

    // --- the rest of TView's interface, over the subviews
    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    Boolean valid(ushort command) override;
    void setState(ushort aState, Boolean enable) override;
    ushort getHelpCtx() override;

    const char* streamableName() const override { return "TGroup"; }
    static TStreamable* build();

    TView* current = nullptr;
    phaseType phase = phFocused;
    // The region a redraw may change, in the group's coordinates (normally the extent).
    TRect clip;

  protected:
    explicit TGroup(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;

    ushort endState = 0;
    int lockFlag = 0;

  private:
    void redrawRect(const TRect& r);
    void focusView(TView* p, Boolean enable);

    std::vector<TView*> subviews;
};

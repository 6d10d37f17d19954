// TView: the base of everything on the screen. A view has bounds in its owner's coordinates,
// options, state flags, an event mask and a help context; it draws itself through writeLine and
// friends, which clip to the owners and to the views in front, and it takes part in the event
// routing, the focus chain, the modal loops and the dialogs' data records.
#pragma once

#include <string_view>

#include "core/command_set.h"
#include "core/commands.h"
#include "core/event.h"
#include "core/geometry.h"
#include "core/keys.h"
#include "core/types.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/streamable.h"
#include "tv/draw_buffer.h"
#include "tv/palette.h"
#include "tv/platform/screen_cell.h"

class TGroup;

// State flags.
constexpr ushort sfVisible = 0x0001;
constexpr ushort sfCursorVis = 0x0002;
constexpr ushort sfCursorIns = 0x0004;
constexpr ushort sfShadow = 0x0008;
constexpr ushort sfActive = 0x0010;
constexpr ushort sfSelected = 0x0020;
constexpr ushort sfFocused = 0x0040;
constexpr ushort sfDragging = 0x0080;
constexpr ushort sfDisabled = 0x0100;
constexpr ushort sfModal = 0x0200;
constexpr ushort sfDefault = 0x0400;
constexpr ushort sfExposed = 0x0800;

// Options.
constexpr ushort ofSelectable = 0x0001;
constexpr ushort ofTopSelect = 0x0002;
constexpr ushort ofFirstClick = 0x0004;
constexpr ushort ofFramed = 0x0008;
constexpr ushort ofPreProcess = 0x0010;
constexpr ushort ofPostProcess = 0x0020;
constexpr ushort ofBuffered = 0x0040;
constexpr ushort ofTileable = 0x0080;
constexpr ushort ofCenterX = 0x0100;
constexpr ushort ofCenterY = 0x0200;
constexpr ushort ofCentered = 0x0300;
constexpr ushort ofValidate = 0x0400;

// Grow modes: which edges follow the owner's lower-right corner when it changes size.
constexpr uchar gfGrowLoX = 0x01;
constexpr uchar gfGrowLoY = 0x02;
constexpr uchar gfGrowHiX = 0x04;
constexpr uchar gfGrowHiY = 0x08;
constexpr uchar gfGrowAll = 0x0F;
constexpr uchar gfGrowRel = 0x10;  // edges keep their relative position instead

// Drag modes.
constexpr uchar dmDragMove = 0x01;
constexpr uchar dmDragGrow = 0x02;
constexpr uchar dmLimitLoX = 0x10;
constexpr uchar dmLimitLoY = 0x20;
constexpr uchar dmLimitHiX = 0x40;
constexpr uchar dmLimitHiY = 0x80;
constexpr uchar dmLimitAll = 0xF0;

// Help contexts of the framework.
constexpr ushort hcNoContext = 0;
constexpr ushort hcDragging = 1;

// Event classes routed by TGroup.
constexpr ushort positionalEvents = evMouse;
constexpr ushort focusedEvents = evKeyboard | evCommand;

// The attribute of a colour index that no palette maps.
constexpr uchar errorAttr = 0xCF;

class TView : public TStreamable {
    friend class TGroup;

  public:
    enum phaseType { phFocused, phPreProcess, phPostProcess };
    enum selectMode { normalSelect, enterSelect, leaveSelect };

    explicit TView(const TRect& bounds);
    // Takes the view out of its owner if it is still inserted.
    ~TView() override;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    // --- geometry
    virtual void sizeLimits(TPoint& min, TPoint& max);
    TRect getBounds() const;
    TRect getExtent() const;
    // The part of the view its owner lets it draw into, in the view's coordinates.
    TRect getClipRect() const;
    Boolean mouseInView(TPoint mouse);
    Boolean containsMouse(TEvent& event);
    // Moves and resizes within the size limits and redraws what changed.
    void locate(TRect& bounds);
    virtual void dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize);
    // The new bounds after the owner grew by delta, by the grow mode and the size limits.
    virtual void calcBounds(TRect& bounds, TPoint delta);
    virtual void changeBounds(const TRect& bounds);
    void growTo(int x, int y);
    void moveTo(int x, int y);
    void setBounds(const TRect& bounds);
    TPoint makeGlobal(TPoint source) const;
    TPoint makeLocal(TPoint source) const;

    // --- help, data, validity
    virtual ushort getHelpCtx();
    virtual Boolean valid(ushort command);
    virtual ushort dataSize();
    virtual void getData(void* rec);
    virtual void setData(void* rec);

    // --- drawing
    virtual void draw();
    void drawView();
    // True while the view is visible on an exposed owner chain.
    Boolean exposed() const;
    void hide();
    void show();
    void writeBuf(int x, int y, int w, int h, const TScreenCell* buf);
    void writeBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
    void writeChar(int x, int y, char c, uchar color, int count);
    // Writes row 0 of `buf` to rows y..y+h-1.
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& buf);
    void writeStr(int x, int y, std::string_view str, uchar color);

    // --- cursor (shown for the focused view when it is visible there)
    void blockCursor();
    void normalCursor();
    void hideCursor();
    void showCursor();
    void setCursor(int x, int y);
    // Puts the screen cursor where this view's cursor is, if the cursor is visible there.
    void resetCursor();
    void drawCursor();

    // --- colours
    // The attributes for the colour indexes in the low and high byte, mapped through this
    // view's palette and each owner's, up to the application's.
    ushort getColor(ushort color);
    virtual const TPalette& getPalette() const;
    uchar mapColor(uchar index);

    // --- state
    Boolean getState(ushort aState) const { return (state & aState) == aState; }
    virtual void setState(ushort aState, Boolean enable);
    void select();
    // Selects the view, asking the views that lose the focus whether they may.
    Boolean focus();
    void makeFirst();
    // Moves the view in front of `target` in the owner's order (null: to the very back).
    void putInFrontOf(TView* target);
    TView* TopView();

    // --- events
    virtual void handleEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void putEvent(TEvent& event);
    void clearEvent(TEvent& event);
    Boolean eventAvail();
    // Waits for the mouse: true for an event in mask, false when the button is released.
    Boolean mouseEvent(TEvent& event, ushort mask);
    void keyEvent(TEvent& event);
    virtual void endModal(ushort command);
    virtual ushort execute();

    // --- life cycle
    virtual void shutDown();

    // --- command sets
    static Boolean commandEnabled(ushort command);
    static void disableCommands(const TCommandSet& commands);
    static void enableCommands(const TCommandSet& commands);
    static void disableCommand(ushort command);
    static void enableCommand(ushort command);
    static void getCommands(TCommandSet& commands);
    static void setCommands(const TCommandSet& commands);
    // The set a new program starts with: all commands but the window commands.
    static TCommandSet initialCommands();

    // --- persistence
    const char* streamableName() const override { return "TView"; }
    static TStreamable* build();

    TGroup* owner = nullptr;
    TPoint origin;
    TPoint size;
    TPoint cursor;
    uchar growMode = 0;
    uchar dragMode = dmLimitLoY;
    ushort helpCtx = hcNoContext;
    ushort state = sfVisible;
    ushort options = 0;
    ushort eventMask = evMouseDown | evKeyDown | evCommand;

    static TPoint shadowSize;
    static uchar shadowAttr;
    static Boolean showMarkers;
    static Boolean commandSetChanged;
    // The view running modally (set by execView); null: the nearest modal owner.
    static TView* TheTopView;

  protected:
    struct StreamableInit {};
    explicit TView(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;

  private:
    void drawHide();
    void drawShow();
    void drawUnderView(Boolean doShadow);
    void writeRow(int y, int x1, int x2, const TScreenCell* cells);
    Boolean drawingSuppressed() const;

    static TCommandSet curCommandSet;
};

// Shuts the view down and deletes it.
void destroy(TView* p);

// Sends an event to `receiver` at once and returns the infoPtr of the view that handled
// (cleared) it, or null when nobody did.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr);

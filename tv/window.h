// TWindow: a movable, resizable group with a frame, a title and an optional number (Alt-1..9
// select it). Selecting a window makes it active and enables the window commands.
#pragma once

#include <string>
#include <string_view>

#include "tv/group.h"

class TFrame;
class TScrollBar;

// Window flags.
constexpr uchar wfMove = 0x01;
constexpr uchar wfGrow = 0x02;
constexpr uchar wfClose = 0x04;
constexpr uchar wfZoom = 0x08;

// Window palettes.
constexpr short wpBlueWindow = 0;
constexpr short wpCyanWindow = 1;
constexpr short wpGrayWindow = 2;

constexpr short wnNoNumber = 0;

class TWindow : public TGroup {
  public:
    TWindow(const TRect& bounds, std::string_view aTitle, short aNumber);

    // Destroys the window if valid(cmClose) agrees.
    virtual void close();
    const TPalette& getPalette() const override;
    virtual std::string getTitle(int maxSize);
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    // Inserts a scroll bar on the right frame line (sbVertical) or the bottom one
    // (sbHorizontal); with sbHandleKeyboard it also takes the keys the focused view leaves.
    TScrollBar* standardScrollBar(ushort aOptions);
    // Between the zoomed size (the owner's whole area) and the size before.
    virtual void zoom();
    void shutDown() override;

    static TFrame* initFrame(TRect r);

    uchar flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect zoomRect;
    short number;
    short palette = wpBlueWindow;
    TFrame* frame = nullptr;
    std::string title;

    static const TPoint minWinSize;
};

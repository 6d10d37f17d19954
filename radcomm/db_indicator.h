// DBIndicator: where the focused item of a list lies (the database window's records, the
// channel editor's channels), shown on the bottom frame line of the list's window as " 3:10 "
// (" 0:0 " for an empty list), with a leading "*" while the marker is on (the channel editor's
// list holds changes). It follows the window's bottom edge.
#pragma once

#include <string>
#include <string_view>

#include "tv/view.h"

// Draws `text` from the left of `view`'s one row, over the window frame line it stands on: the
// double line in the view's colour 1, or the single line in colour 2 while the window is
// dragged. For the views that sit on a bottom frame line.
void drawFrameLineText(TView& view, std::string_view text);

class DBIndicator : public TView {
  public:
    // Its columns on the frame line: room for the largest counts, " *16380:16380 ".
    static constexpr int width = 14;

    // On the frame line; it keeps to the bottom edge.
    explicit DBIndicator(const TRect& bounds);

    void draw() override;
    // The window's active frame and its frame icons.
    const TPalette& getPalette() const override;
    // Redraws when dragging starts or ends: the frame line changes then.
    void setState(ushort aState, Boolean enable) override;
    // Stores the values and redraws when any of them changed.
    void setValue(ushort aPosition, ushort aTotal, Boolean aMarker);

    // The text shown: "*" with the marker, then " position+1:total " (" 0:0 " for none).
    std::string text() const;

    const char* streamableName() const override { return "DBIndicator"; }
    static TStreamable* build();

    ushort position = 0;
    ushort total = 0;
    Boolean marker = False;

  protected:
    explicit DBIndicator(StreamableInit);
    // The view, then position and total as words; reading sets no marker.
    void write(opstream& os) override;
    void read(ipstream& is) override;
};

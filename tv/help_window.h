// The help window: shows the topic of a help context from a help file, scrolled with the keys,
// the scroll bars or the mouse. The cross references of a topic are highlighted; Tab and
// Shift-Tab move between them, Enter or a double click follows the selected one, and a click
// selects one. Esc (or the close icon) ends the window. A context without a topic shows the
// "no help" topic, which leads to the index.
//
// The window uses the 8 help entries that follow the 63 standard ones in the application's
// palette (frame passive, frame active, frame icons, scroll bar page, scroll bar controls,
// text, cross reference, selected cross reference); an application appends cpHelpColor,
// cpHelpBlackWhite or cpHelpMonochrome to its palette of that kind.
#pragma once

#include <memory>
#include <string_view>

#include "tv/help_file.h"
#include "tv/window.h"

extern const std::string_view cpHelpColor;
extern const std::string_view cpHelpBlackWhite;
extern const std::string_view cpHelpMonochrome;

class THelpViewer : public TView {
  public:
    // Takes over aHelpFile, which goes with the viewer.
    THelpViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                THelpFile* aHelpFile, ushort context);

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    // Text, cross reference, selected cross reference.
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

    // Shows topic `number` from its start, its first reference selected.
    void switchToTopic(int number);
    // Scrolls so that column x and line y of the topic are at the top left, within limits.
    void scrollTo(int x, int y);

    std::unique_ptr<THelpFile> hFile;
    THelpTopic topic;
    // The selected cross reference, or -1 for a topic without any.
    int selected = -1;
    // The topic's column and line shown at the top left.
    TPoint delta;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

  private:
    // Lays the topic out for the view's width and sets the bars' ranges.
    void layout();
    void makeSelectVisible();
    void follow(int ref);
    // The reference shown at `p` (view coordinates), or -1.
    int refAt(TPoint p) const;
};

class THelpWindow : public TWindow {
  public:
    // Takes over hFile (through its viewer).
    THelpWindow(THelpFile* hFile, ushort context);

    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

    THelpViewer* viewer;
};

// The one-line progress display of lengthy file operations ("Reading Records...",
// "Saving Radio Pack..."): show_info sets the text and shows the line over the status line,
// hide_info hides it. Calls do not nest. Without a screen (radpack-tool) nothing is shown.
#pragma once

// The text of the progress line: at most 80 characters and the terminating zero.
extern char infoText[81];

void show_info(const char* text);
void hide_info();

// show_info and hide_info around a scope's whole work, whichever way it ends.
class ProgressText {
  public:
    explicit ProgressText(const char* text) { show_info(text); }
    ~ProgressText() { hide_info(); }
    ProgressText(const ProgressText&) = delete;
    ProgressText& operator=(const ProgressText&) = delete;
};

// The view that shows infoText; the application's progress line registers itself here.
class ProgressDisplay {
  public:
    virtual ~ProgressDisplay() = default;
    virtual void set_text(const char* text) = 0;  // copy into infoText, show or redraw
    virtual void hide() = 0;
};
void setProgressDisplay(ProgressDisplay* display);

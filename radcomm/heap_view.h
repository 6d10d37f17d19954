// THeapView: the memory still free to the program, on the top row. The application calls
// update on every idle pass; the view redraws only when the figure changes.
#pragma once

#include <chrono>
#include <string>

#include "tv/view.h"

class THeapView : public TView {
  public:
    explicit THeapView(const TRect& bounds);

    void draw() override;
    virtual void update();
    // The free memory (see free_memory.h) plus the bytes the allocator holds free for reuse;
    // sets the text shown. The system's figure is read from /proc at most once a second: the
    // view is asked on every pass of the event loop.
    virtual long heapSize();

    // The text for a figure: right-aligned in 9 characters, in bytes while they fit, else in
    // kilobytes ("K") or megabytes ("M").
    static std::string formatTotal(long total);

  protected:
    long oldTotal = 0;
    long newTotal;
    char heapStr[16];

  private:
    unsigned long systemFree_ = 0;
    std::chrono::steady_clock::time_point sampled_;
};

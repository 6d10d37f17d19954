// TClockView: the time of day (hh:mm:ss, 24-hour clock) on the top row. The application calls
// update on every idle pass; the view redraws only when the text changes, once a second.
#pragma once

#include <ctime>

#include "tv/view.h"

class TClockView : public TView {
  public:
    explicit TClockView(const TRect& bounds);

    void draw() override;
    virtual void update();

  protected:
    // The time shown; tests give their own.
    virtual std::time_t now();

    char lastTime[9];
    char curTime[9];
};

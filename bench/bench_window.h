// What the benchmarks of the database window share: the program's menu bar and status line
// around it, and a count of the save passes that wrote (each shows "Updating Records...").
#pragma once

#include "app/rad_app.h"
#include "core/progress.h"
#include "tv/application.h"

class BenchApp : public TApplication {
  public:
    BenchApp() : TProgInit(&RadApp::initStatusLine, &RadApp::initMenuBar, &initDeskTop) {}
};

class WriteCounter : public ProgressDisplay {
  public:
    void set_text(const char*) override { ++shown; }
    void hide() override {}
    int shown = 0;
};

// The customization run on a headless 80 by 24 screen, as the program runs it: the program's
// status line, the real configuration and locks editors, and list dialogs that stand in for the
// channel, label and band editors. A stand-in carries its editor's help context (so the status
// line offers that editor's keys), ends with every command it is given, as the list editors do,
// and marks its list changed on the key 'x'.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/rad_app.h"
#include "editors/customize.h"
#include "help/help_contexts.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "support/message_script.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/status_line.h"

// The program's own status line, so the editors' keys are the ones the program offers.
class CustomizeApp : public TApplication {
  public:
    CustomizeApp()
        : TProgInit(&RadApp::initStatusLine, &TProgram::initMenuBar, &TProgram::initDeskTop) {}
};

class FakeListDialog : public TDialog {
  public:
    FakeListDialog(const TRect& bounds, std::string_view title, ushort context, short& aChanged,
                   int& aAlive)
        : TDialog(bounds, title), changed(aChanged), alive(aAlive) {
        helpCtx = context;
        ++alive;
    }
    ~FakeListDialog() override { --alive; }

    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        if (event.what == evKeyDown && event.keyDown.charCode() == 'x') {
            changed = 1;
            clearEvent(event);
        }
        if (event.what == evCommand && (state & sfModal)) {
            endModal(event.message.command);
            clearEvent(event);
        }
    }

  private:
    short& changed;
    int& alive;
};

class FakeListDialogs : public ListDialogFactory {
  public:
    TDialog* labelDialog(const TRect& bounds, version_A& pack) override {
        labelBounds = bounds;
        if (failAt == 1) return nullptr;
        return new FakeListDialog(bounds, "Labels", hcLabelContexts.first, pack.labels->changed,
                                  alive);
    }
    TDialog* channelDialog(const TRect& bounds, version_A& pack, TDialog* labels) override {
        channelBounds = bounds;
        labelsGiven = labels;
        if (failAt == 2) return nullptr;
        return new FakeListDialog(bounds, "Channels", hcChannelContexts.first,
                                  pack.channels->changed, alive);
    }
    TDialog* bandDialog(const TRect& bounds, version_A& pack) override {
        bandBounds = bounds;
        if (failAt == 3) return nullptr;
        return new FakeListDialog(bounds, "TX Bands", hcTXBandContexts.first, pack.txbands->changed,
                                  alive);
    }

    int failAt = 0;  // 1 labels, 2 channels, 3 bands: that dialog cannot be built
    int alive = 0;   // stand-ins not yet destroyed
    TRect labelBounds, channelBounds, bandBounds;
    TDialog* labelsGiven = nullptr;
};

class CustomizeTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // A run a failed test left open ends through the question, answered No.
        if (!ended) answering(std::vector<ushort>(10, cmNo));
        ui.finish();
        EXPECT_EQ(lists.alive, 0) << "a list dialog outlived the run";
    }

    // Starts the run on the pack; returns when its first editor waits for a key.
    void start() {
        ui.start([this] {
            result = customize_version_A(pack, TRect(0, 1, 80, 24), lists);
            ended = true;
        });
    }

    // The title of the editor on screen; empty once the run has ended.
    std::string editor() const {
        auto* w = dynamic_cast<TWindow*>(TView::TheTopView);
        return ended || w == nullptr ? "" : w->title;
    }
    // Message boxes from now on take these answers, in order (then Cancel).
    void answering(std::vector<ushort> a) {
        answers.reset();
        answers = std::make_unique<MessageScript>(std::move(a));
    }
    std::vector<std::string> asked() const { return answers->texts(); }
    bool shows(const std::string& text) const {
        return ui.screenText().find(text) != std::string::npos;
    }

    UiHarness ui{{80, 24}};
    CustomizeApp app;
    version_A pack;
    FakeListDialogs lists;
    std::unique_ptr<MessageScript> answers = std::make_unique<MessageScript>();
    short result = -1;
    bool ended = false;
};

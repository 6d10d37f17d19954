// The fixture of the channel and label editor tests: a pack, the customization's label and
// channel dialogs over it, run modally on the headless screen as the customization runs them,
// with message boxes answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "editors/label_editor.h"
#include "pack/version_a.h"
#include "support/message_script.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/desktop.h"

class PackEditorTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Esc leaves every editor; a record dialog or chooser still open goes first.
        for (int i = 0; i < 4 && ui.running(); ++i)
            ui.key(kbEsc);
        ui.finish();
        if (channels != nullptr) destroy(channels);
        if (labels != nullptr) destroy(labels);
    }

    // The dialogs are built on demand, so that a test can fill the pack first.
    void build() {
        labels = new VALabel_Dialog(TRect(30, 0, 46, 21), pack);
        labels->selectNext(False);
        channels = new VAChan_Dialog(TRect(0, 0, 80, 21), pack, labels);
        channels->selectNext(False);
    }
    void openChannels() {
        if (channels == nullptr) build();
        ui.start([this] { result = TProgram::deskTop->execView(channels); });
    }
    void openLabels() {
        if (channels == nullptr) build();
        ui.start([this] { result = TProgram::deskTop->execView(labels); });
    }

    // Message boxes from now on take these answers (cmCancel once they have run out).
    void answer(std::vector<ushort> answers) {
        boxes.reset();
        boxes.emplace(std::move(answers));
    }
    std::vector<std::string> asked() const { return boxes->texts(); }

    // The dialog running modally on top.
    TDialog* top() const { return dynamic_cast<TDialog*>(TProgram::deskTop->current); }
    // The nth control of type T in the top dialog.
    template <class T>
    T* control(int nth = 0) const {
        TDialog* d = top();
        for (int i = 0; d != nullptr && i < d->count(); ++i)
            if (auto* c = dynamic_cast<T*>(d->at(i)); c != nullptr && nth-- == 0) return c;
        return nullptr;
    }

    void addChannel(const _vachan_record& rec) {
        ASSERT_GE(pack.channels->insert(std::make_unique<_vachan_record>(rec)), 0);
    }
    static _vachan_record chan(short number, short label = 0) {
        return {number, 10000000, 10000000, label, 1, 0, 0, 1};
    }
    std::vector<short> numbers() const {
        std::vector<short> out;
        for (ccIndex i = 0; i < pack.channels->getCount(); ++i)
            out.push_back(pack.channels->channel(i)->number);
        return out;
    }
    std::string chanLine(int index) const {
        char line[90];
        pack.ChanText(line, static_cast<short>(index), 89);
        return line;
    }
    // What the screen shows of a one-line view, as UiHarness::snapshot gives it.
    std::string shown(const TView* v) const {
        const TPoint at = v->makeGlobal({0, 0});
        return ui.snapshot(TRect(at.x, at.y, at.x + v->size.x, at.y + 1));
    }
    void space() { ui.key(UiHarness::keyCodeOf(' ')); }

    UiHarness ui{{80, 24}};
    TApplication app;
    std::optional<MessageScript> boxes{std::in_place};
    version_A pack;
    VALabel_Dialog* labels = nullptr;
    VAChan_Dialog* channels = nullptr;
    ushort result = 0;
};

// MListEdit: keys, Space and double clicks become the list-editing commands, sent to the
// dialog with the list's collection; Alt keys are left alone; a locked operation redraws and
// refreshes its commands once; shutting down gives the commands up.
#include "editors/list_edit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "radcomm/cmd_state.h"
#include "radcomm/commands.h"
#include "stream/string_collection.h"
#include "support/command_recorder.h"
#include "support/message_script.h"
#include "tv/control_dialog.h"
#include "tv/scroll_bar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A list editor as the pack editors build one: each list-editing command is an operation in
// lock() ... unlock() whose parts ask for refreshes of their own.
class TestEditor : public MListEdit {
  public:
    using MListEdit::MListEdit;

    void handleEvent(TEvent& event) override {
        MListEdit::handleEvent(event);
        if (event.what != evCommand) return;
        if (outOfMemory && event.message.command == cmCopyRecord) {
            lock();
            commandDone = recordCommand([]() -> short { throw std::bad_alloc(); });
            unlock();
            clearEvent(event);
        } else if (event.message.command >= cmNewRecord &&
                   event.message.command <= cmDeleteRecord) {
            lock();
            update(1);
            lock();
            update(4);
            unlock();
            updateFlags |= 1;
            unlock();
            clearEvent(event);
        } else if (keepOpen) {
            clearEvent(event);
        }
    }
    void draw() override {
        ++draws;
        MListEdit::draw();
    }
    void updateCommands() override {
        ++refreshes;
        const Boolean any = range > 0;
        setCmdState(this, cmCopyRecord, any);
        setCmdState(this, cmEditRecord, any);
        setCmdState(this, cmDeleteRecord, any);
        setCmdState(this, cmNewRecord, True);
    }

    // Swallows the other commands too (cmCancel), so the dialog stays open.
    bool keepOpen = true;
    // Making the copy's record runs out of memory.
    bool outOfMemory = false;
    short commandDone = -1;
    int draws = 0;
    int refreshes = 0;
};

class ListEditTest : public ControlDialogTest {
  protected:
    ListEditTest() {
        for (const char* s : {"Alpha", "Bravo", "Charlie"})
            items.insert(newStr(s));
        bar = new TScrollBar(TRect(40, 2, 41, 12));
        dialog->insert(bar);
        editor = new TestEditor(TRect(2, 2, 40, 12), 1, bar);
        dialog->insert(editor);
        dialog->insert(sent = new CommandRecorder);
    }
    void TearDown() override {
        editor->keepOpen = false;  // so that Esc ends the dialog
        ControlDialogTest::TearDown();
    }
    void show(TCollection* list) {
        editor->newList(list);
        sent->clear();
        ui.event(TEvent{});
    }
    void doubleClickRow(int y) {
        const TPoint p = editor->makeGlobal({3, y});
        ui.doubleClick(p.x, p.y);
    }

    TStringCollection items{10, 10};
    TStringCollection none{10, 10};
    TScrollBar* bar;
    TestEditor* editor;
    // The commands the dialog was sent.
    CommandRecorder* sent;
};

// Memory that runs out while a record is made ends the command in the list editors' box; the
// editor's lock is given back and the next command works.
TEST_F(ListEditTest, MemoryThatRunsOutEndsTheCommandInTheBox) {
    MessageScript boxes({cmOK});
    editor->outOfMemory = true;
    run();
    show(&items);
    ui.key(kbIns);
    EXPECT_EQ(editor->commandDone, 0);
    EXPECT_THAT(boxes.texts(), ElementsAre("\n Insufficent memory available"));
    EXPECT_EQ(editor->lockLevel, 0);
    editor->outOfMemory = false;
    const int refreshes = editor->refreshes;
    ui.key(kbIns);
    EXPECT_GT(editor->refreshes, refreshes);
    EXPECT_TRUE(ui.running());
}

TEST_F(ListEditTest, KeysBecomeListCommandsSentWithTheCollection) {
    struct Case {
        const char* name;
        bool filled;
        ushort key;
        ushort state;
        ushort command;  // 0: none
    };
    const Case cases[] = {
        {"Ins", false, kbIns, 0, cmCopyRecord},
        {"Ins", true, kbIns, 0, cmCopyRecord},
        {"Del", false, kbDel, 0, cmDeleteRecord},
        {"Del", true, kbDel, 0, cmDeleteRecord},
        {"Space", false, 0x3920, 0, cmNewRecord},
        {"Space", true, 0x3920, 0, cmEditRecord},
        {"Ctrl-V", true, kbCtrlV, kbCtrlShift, cmCopyRecord},
        {"Ctrl-G", false, kbCtrlG, kbCtrlShift, cmDeleteRecord},
        {"Esc", true, kbEsc, 0, cmCancel},
        {"character 27", false, 0x001B, 0, cmCancel},
        {"Alt-Ins", true, kbIns, kbAltShift, 0},
        {"Alt-Del", true, kbDel, kbAltShift, 0},
        {"Alt-Space", false, kbAltSpace, kbAltShift, 0},
        {"Alt-V", true, kbAltV, kbAltShift, 0},
        {"Enter", true, kbEnter, 0, 0},
        {"letter", false, 0x1E61, 0, 0},
    };
    run();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.filled ? " in a list" : " in an empty list"));
        TCollection* list = c.filled ? static_cast<TCollection*>(&items) : &none;
        show(list);
        ui.key(c.key, c.state);
        ASSERT_TRUE(ui.running());
        if (c.command == 0) {
            EXPECT_THAT(sent->notes, IsEmpty());
        } else {
            EXPECT_THAT(sent->commands(), ElementsAre(c.command));
            if (!sent->notes.empty()) {
                EXPECT_EQ(sent->notes[0].info, list);
            }
        }
    }
}

TEST_F(ListEditTest, AltKeysAreLeftToTheOthers) {
    run();
    show(&items);
    // Alt-Down does not move the focus; plain Down and Ctrl-X (down) do.
    ui.key(kbDown, kbAltShift);
    EXPECT_EQ(editor->focused, 0);
    ui.key(kbDown);
    EXPECT_EQ(editor->focused, 1);
    ui.key(kbCtrlX, kbCtrlShift);
    EXPECT_EQ(editor->focused, 2);
    EXPECT_THAT(sent->notes, IsEmpty());
}

TEST_F(ListEditTest, DoubleClickEditsTheClickedItemOrAddsToAnEmptyList) {
    run();
    show(&none);
    doubleClickRow(0);
    EXPECT_THAT(sent->commands(), ElementsAre(cmNewRecord));
    show(&items);
    doubleClickRow(2);
    EXPECT_EQ(editor->focused, 2);
    EXPECT_THAT(sent->commands(), ElementsAre(cmEditRecord));
    EXPECT_EQ(sent->notes[0].info, &items);
    // A single click only moves the focus.
    sent->clear();
    const TPoint p = editor->makeGlobal({3, 1});
    ui.click(p.x, p.y);
    EXPECT_EQ(editor->focused, 1);
    EXPECT_THAT(sent->notes, IsEmpty());
}

TEST_F(ListEditTest, EscEndsTheDialog) {
    editor->keepOpen = false;
    run();
    show(&items);
    ui.key(kbEsc);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmCancel);
    // It came from the editor, with the collection, not from the dialog's own Esc.
    EXPECT_THAT(sent->commands(), ElementsAre(cmCancel));
    EXPECT_EQ(sent->notes[0].info, &items);
}

TEST_F(ListEditTest, LockedOperationRedrawsAndRefreshesOnce) {
    run();
    show(&items);
    for (ushort key : {kbIns, kbDel}) {
        SCOPED_TRACE(key);
        const int draws = editor->draws;
        const int refreshes = editor->refreshes;
        ui.key(key);
        EXPECT_EQ(editor->draws - draws, 1);
        EXPECT_EQ(editor->refreshes - refreshes, 1);
        EXPECT_EQ(editor->updateFlags, 0);
        EXPECT_EQ(editor->lockLevel, 0);
    }
}

TEST_F(ListEditTest, UpdateProtocol) {
    run();
    show(&items);
    int draws = editor->draws;
    int refreshes = editor->refreshes;
    // Unlocked, an update runs at once.
    editor->update(4);
    EXPECT_EQ(editor->draws - draws, 1);
    EXPECT_EQ(editor->refreshes - refreshes, 1);
    // Nothing pending: no redraw, but the commands are refreshed.
    editor->update(0);
    EXPECT_EQ(editor->draws - draws, 1);
    EXPECT_EQ(editor->refreshes - refreshes, 2);
    // Locked twice, the updates wait for the last unlock.
    editor->lock();
    editor->lock();
    editor->update(1);
    editor->update(4);
    EXPECT_EQ(editor->updateFlags, 5);
    editor->unlock();
    EXPECT_EQ(editor->draws - draws, 1);
    editor->unlock();
    EXPECT_EQ(editor->draws - draws, 2);
    EXPECT_EQ(editor->refreshes - refreshes, 3);
    EXPECT_EQ(editor->updateFlags, 0);
    // An unlock too many does nothing.
    editor->unlock();
    EXPECT_EQ(editor->lockLevel, 0);
    EXPECT_EQ(editor->draws - draws, 2);
    EXPECT_EQ(editor->refreshes - refreshes, 3);
}

TEST_F(ListEditTest, CommandsFollowTheListWhileActive) {
    run();
    ASSERT_TRUE(editor->getState(sfActive));
    show(&items);
    editor->update(1);
    EXPECT_TRUE(TView::commandEnabled(cmEditRecord));
    EXPECT_TRUE(TView::commandEnabled(cmNewRecord));
    show(&none);
    editor->update(1);
    EXPECT_FALSE(TView::commandEnabled(cmEditRecord));
    EXPECT_FALSE(TView::commandEnabled(cmCopyRecord));
    EXPECT_TRUE(TView::commandEnabled(cmNewRecord));

    // A view that is not active disables what it would enable.
    TestEditor idle(TRect(0, 0, 10, 5), 1, nullptr);
    ASSERT_FALSE(idle.getState(sfActive));
    setCmdState(&idle, cmNewRecord, True);
    EXPECT_FALSE(TView::commandEnabled(cmNewRecord));
}

TEST_F(ListEditTest, ShutDownDisablesTheListCommands) {
    auto* gone = new TestEditor(TRect(0, 0, 10, 5), 1, nullptr);
    TCommandSet s;
    for (ushort c : {cmNewRecord, cmCopyRecord, cmEditRecord, cmDeleteRecord, cmCustomize})
        s += c;
    TView::enableCommands(s);
    destroy(gone);
    for (ushort c : {cmNewRecord, cmCopyRecord, cmEditRecord, cmDeleteRecord})
        EXPECT_FALSE(TView::commandEnabled(c)) << c;
    EXPECT_TRUE(TView::commandEnabled(cmCustomize));
}

}  // namespace

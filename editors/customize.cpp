#include "editors/customize.h"

#include <cstring>

#include "core/progress.h"
#include "editors/locks_editor.h"
#include "editors/static_editor.h"
#include "pack/version_a.h"
#include "radcomm/commands.h"
#include "radcomm/exec_dialog.h"
#include "tv/desktop.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace {

// The views of one run, destroyed in this order however the run ends.
struct CustomizeViews {
    StaticEditor* statics = nullptr;
    LocksEditor* locks = nullptr;
    TDialog* labels = nullptr;
    TDialog* channels = nullptr;
    TDialog* bands = nullptr;

    CustomizeViews() = default;
    CustomizeViews(const CustomizeViews&) = delete;
    CustomizeViews& operator=(const CustomizeViews&) = delete;
    // Members left null by a build that stopped early are skipped.
    ~CustomizeViews() {
        for (TView* v :
             {static_cast<TView*>(statics), static_cast<TView*>(locks), static_cast<TView*>(labels),
              static_cast<TView*>(channels), static_cast<TView*>(bands)})
            if (v != nullptr) destroy(v);
    }
};

template <class View>
View* validated(View* view) {
    // validView answers null for a view that fails its own check, so the callers need only a null
    // test.
    return static_cast<View*>(TProgram::application->validView(view));
}

// A list dialog starts with the focus on its first control.
TDialog* selectFirst(TDialog* dialog) {
    if (dialog != nullptr) dialog->selectNext(False);
    return dialog;
}

// Where the editors are laid out: the rectangle given to the customization, two rows less at
// the bottom. It follows the desktop's size, which was `built` when the rectangle was given, so
// that an editor run after the terminal changed size fits it (one on screen then follows it by
// its grow mode).
class EditingArea {
  public:
    explicit EditingArea(const TRect& bounds) : bounds_(bounds), built_(TProgram::deskTop->size) {
        bounds_.b.y -= 2;
    }
    TRect area() const {
        TRect a = bounds_;
        a.b += TProgram::deskTop->size - built_;
        return a;
    }
    TRect labels() const {
        const TRect a = area();
        return TRect(30, a.a.y, 46, a.b.y);
    }

  private:
    TRect bounds_;
    TPoint built_;
};

// `view` laid out in `bounds`, unless it is already.
void layOut(TView* view, TRect bounds) {
    if (view->getBounds() != bounds) view->locate(bounds);
}

// Builds the views in their order; a view that cannot be built ends the building, so that
// only a complete set has the band dialog.
void build(CustomizeViews& v, version_A& pack, const EditingArea& editing,
           ListDialogFactory& lists) {
    const TRect area = editing.area();
    if ((v.statics = validated(make_ed_statics())) == nullptr) return;
    if ((v.locks = validated(make_ed_locks())) == nullptr) return;
    v.labels = selectFirst(validated(lists.labelDialog(editing.labels(), pack)));
    if (v.labels == nullptr) return;
    v.channels = selectFirst(validated(lists.channelDialog(area, pack, v.labels)));
    if (v.channels == nullptr) return;
    v.bands = selectFirst(
        validated(lists.bandDialog(TRect(area.a.x, area.a.y, area.a.x + 24, area.a.y + 15), pack)));
}

void foldListFlags(version_A& pack) {
    // The flag is only raised here, so a change already noted by a block editor survives unchanged
    // lists.
    if (pack.channels->changed || pack.labels->changed || pack.txbands->changed) pack.changed = 1;
}

// The editors' places.
bool isPlace(ushort command) {
    return movesOn(command) && command != cmSaveExit;
}

template <class Block>
ushort editBlock(version_A& pack, TDialog& editor, Block& block) {
    Block copy = block;
    // Editing works on the copy, so the block still holds its old bytes for the comparison.
    const ushort result = execKeptDialog(&editor, copy);
    if (std::memcmp(&copy, &block, sizeof block) != 0) {
        block = copy;
        pack.changed = 1;
    }
    return result;
}

}  // namespace

// The label button passes on just the commands listed here, so a new editor needs an entry in this
// switch as well as a case in the loop below.
bool movesOn(ushort command) {
    switch (command) {
        case cmConfig:
        case cmLocks:
        case cmChannels:
        case cmLabels:
        case cmTXBands:
        case cmSaveExit:
            return true;
        default:
            return false;
    }
}

bool endListStep(TDialog& dialog, TEvent& event, ushort own) {
    if (event.what != evCommand || !(dialog.state & sfModal)) return false;
    const ushort command = event.message.command;
    if (command != cmCancel && (command == own || !movesOn(command))) return false;
    dialog.endModal(command);
    dialog.clearEvent(event);
    return true;
}

ushort edit_statics(version_A& pack, StaticEditor& editor) {
    return editBlock(pack, editor, *pack.statics);
}

ushort edit_locks(version_A& pack, LocksEditor& editor) {
    return editBlock(pack, editor, *pack.locks);
}

short customize_version_A(version_A& pack, const TRect& bounds, ListDialogFactory& lists) {
    CustomizeViews views;
    const EditingArea editing(bounds);
    {
        // The progress line goes whether the building succeeds or throws.
        const ProgressText progress("Formatting Radio Pack...");
        build(views, pack, editing, lists);
    }
    if (views.bands == nullptr) return pack.changed;

    ushort command = cmConfig;
    ushort place = cmConfig;  // the editor the user is in
    for (;;) {
        if (isPlace(command)) place = command;
        switch (command) {
            case cmConfig:
                command = edit_statics(pack, *views.statics);
                break;
            case cmLocks:
                command = edit_locks(pack, *views.locks);
                break;
            case cmChannels:
                layOut(views.channels, editing.area());
                command = TProgram::deskTop->execView(views.channels);
                break;
            case cmLabels:
                layOut(views.labels, editing.labels());
                command = TProgram::deskTop->execView(views.labels);
                break;
            case cmTXBands:
                command = TProgram::deskTop->execView(views.bands);
                break;
            case cmSaveExit:
                foldListFlags(pack);
                return pack.changed;
            case cmCancel:
                foldListFlags(pack);
                if (pack.changed == 0) return 0;
                switch (messageBox("\x03 Pack has been changed \n\x03 Save changes ? ",
                                   mfError | mfYesButton | mfNoButton | mfCancelButton)) {
                    case cmYes:
                        return pack.changed;
                    case cmNo:
                        pack.changed = 0;
                        return 0;
                    default:
                        command = cmConfig;
                        break;
                }
                break;
            default:
                if (isProgramCommand(command)) {
                    command = place;
                } else {
                    messageBox(mfInformation | mfOKButton,
                               "\x03"
                               "Edit Version A Unrecognized Command \n\x03%04x",
                               command);
                    command = cmCancel;
                }
                break;
        }
    }
}

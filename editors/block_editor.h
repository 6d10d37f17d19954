// BlockEditor: the base of the two full-screen editors of a pack's fixed blocks, the
// configuration and the locks. Each is one dialog whose data record is exactly its block, run
// modally by the customization again and again, and ended with the command of the place the
// user goes next: one Page key leads to the other block's editor, the status line's F-keys to
// the list editors and to Save & Exit, Esc to the save question.
//
// It stays centred on its owner but never leaves the owner's top left corner: on a terminal
// smaller than the dialog the right and bottom edges are cut, and the dialog is whole again
// once the terminal grows.
#pragma once

#include <string_view>

#include "core/command_set.h"
#include "tv/dialog.h"

class BlockEditor : public TDialog {
  public:
    // When modal, cmCancel and the commands of `ends` end the dialog with that command; the
    // key `pageKey` ends it with `pageCommand`.
    BlockEditor(const TRect& bounds, std::string_view aTitle, ushort pageKey, ushort pageCommand,
                const TCommandSet& ends);

    void handleEvent(TEvent& event) override;
    void calcBounds(TRect& bounds, TPoint delta) override;
    void setState(ushort aState, Boolean enable) override;

  private:
    // The bounds centred on the owner, the top left corner kept within it.
    TRect centredBounds() const;

    ushort pageKey;
    ushort pageCommand;
    TCommandSet ends;
};

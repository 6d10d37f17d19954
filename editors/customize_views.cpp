// The program's list editors for the customization run.
#include "editors/band_editor.h"
#include "editors/channel_editor.h"
#include "editors/customize.h"
#include "editors/label_editor.h"

namespace {
class PackListDialogs : public ListDialogFactory {
  public:
    TDialog* labelDialog(const TRect& bounds, version_A& pack) override {
        return new VALabel_Dialog(bounds, pack);
    }
    TDialog* channelDialog(const TRect& bounds, version_A& pack, TDialog* labels) override {
        // The cast is unchecked: `labels` must be a dialog made by labelDialog above, or another
        // VALabel_Dialog.
        return new VAChan_Dialog(bounds, pack, static_cast<VALabel_Dialog*>(labels));
    }
    TDialog* bandDialog(const TRect& bounds, version_A& pack) override {
        return new VATXBands_Dialog(bounds, pack);
    }
};
}  // namespace

ListDialogFactory& packListDialogs() {
    // One shared object is enough, since the factory has no state and keeps no pointer to the
    // dialogs it makes.
    static PackListDialogs dialogs;
    return dialogs;
}

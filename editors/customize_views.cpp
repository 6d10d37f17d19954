// The program's list editors for the customization run. Built into the editors library once
// the three editors are in the tree; until then no customization can be built, and customize
// opens nothing.
#include "editors/customize.h"

#if __has_include("editors/channel_editor.h") && __has_include(                   \
                                                     "editors/label_editor.h") && \
                                                     __has_include("editors/band_editor.h")

#include "editors/band_editor.h"
#include "editors/channel_editor.h"
#include "editors/label_editor.h"

namespace {
class PackListDialogs : public ListDialogFactory {
  public:
    TDialog* labelDialog(const TRect& bounds, version_A& pack) override {
        return new VALabel_Dialog(bounds, pack);
    }
    TDialog* channelDialog(const TRect& bounds, version_A& pack, TDialog* labels) override {
        return new VAChan_Dialog(bounds, pack, static_cast<VALabel_Dialog*>(labels));
    }
    TDialog* bandDialog(const TRect& bounds, version_A& pack) override {
        return new VATXBands_Dialog(bounds, pack);
    }
};
}  // namespace

#else

namespace {
class PackListDialogs : public ListDialogFactory {
  public:
    TDialog* labelDialog(const TRect&, version_A&) override { return nullptr; }
    TDialog* channelDialog(const TRect&, version_A&, TDialog*) override { return nullptr; }
    TDialog* bandDialog(const TRect&, version_A&) override { return nullptr; }
};
}  // namespace

#endif

ListDialogFactory& packListDialogs() {
    static PackListDialogs dialogs;
    return dialogs;
}

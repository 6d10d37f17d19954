/*
 * Runs dialogs modally on the desktop, moving a data record into the controls before and out of
 * them after. run and runKept both compare sizes first; run then hands over to runValid, which
 * destroys the dialog, while runKept leaves it to the caller.
 */
#include "radcomm/exec_dialog.h"

#include <string>

#include "core/diagnostic.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/program.h"

namespace {
bool sizeFits(TDialog* dialog, std::size_t needed, std::size_t size) {
    if (needed == size) return true;
    diagnostic("Dialog \"" + dialog->title + "\" not run: its controls hold " +
               std::to_string(needed) + " bytes of data, its record " + std::to_string(size) +
               ".\n");
    return false;
}

ushort runValid(TView* d, void* data) {
    if (data != nullptr) d->setData(data);
    const ushort result = TProgram::deskTop->execView(d);
    // The values live in the controls, so they must be fetched before destroy.
    if (result != cmCancel && data != nullptr) d->getData(data);
    destroy(d);
    return result;
}
}  // namespace

ushort execDialog(TDialog* dialog) {
    TView* d = TProgram::application->validView(dialog);
    if (d == nullptr) return cmCancel;
    return runValid(d, nullptr);
}

ushort exec_dialog_detail::run(TDialog* dialog, void* data, std::size_t size) {
    TView* d = TProgram::application->validView(dialog);
    if (d == nullptr) return cmCancel;
    // Must precede setData, which knows nothing of the record's size. The dialog is destroyed here
    // too, so the caller never has to.
    if (!sizeFits(dialog, d->dataSize(), size)) {
        destroy(d);
        return cmCancel;
    }
    return runValid(d, data);
}

ushort exec_dialog_detail::runKept(TDialog* dialog, void* data, std::size_t size) {
    if (!sizeFits(dialog, dialog->dataSize(), size)) return cmCancel;
    dialog->setData(data);
    const ushort result = TProgram::deskTop->execView(dialog);
    dialog->getData(data);
    return result;
}

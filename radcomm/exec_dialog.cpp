#include "radcomm/exec_dialog.h"

#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/program.h"

ushort execDialog(TDialog* dialog, void* data) {
    TView* d = TProgram::application->validView(dialog);
    if (d == nullptr) return cmCancel;
    if (data != nullptr) d->setData(data);
    const ushort result = TProgram::deskTop->execView(d);
    if (result != cmCancel && data != nullptr) d->getData(data);
    destroy(d);
    return result;
}

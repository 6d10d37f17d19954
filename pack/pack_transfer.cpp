// Sending a pack to the radio and reading one back, on screen: the two memory images travel in
// the CloneRadio transfer dialog, run modally on the desktop.
#include <memory>
#include <new>

#include "link/clone_radio.h"
#include "pack/radio_image.h"
#include "pack/version_a.h"
#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/program.h"

namespace {

struct ImageBuffers {
    // Null when memory is short; the transfer is then given up without a word.
    ImageBuffers()
        : first(new (std::nothrow) uchar[va_first_image_size]()),
          second(new (std::nothrow) uchar[va_second_image_size]()) {}
    bool ok() const { return first && second; }

    std::unique_ptr<uchar[]> first;
    std::unique_ptr<uchar[]> second;
};

}  // namespace

void version_A::send(ushort port, ushort selcall) {
    ImageBuffers images;
    if (!images.ok()) return;
    short firstCount = 0, secondCount = 0;
    data_to_radio(images.first.get(), images.second.get(), firstCount, secondCount, selcall);
    TView* dialog = TProgram::application->validView(new CloneRadio(
        '1', images.first.get(), images.second.get(), firstCount, secondCount, port, True));
    if (dialog == nullptr) return;
    TProgram::deskTop->execView(dialog);  // what the radio made of it, the dialog showed
    destroy(dialog);
}

short version_A::receive(ushort port, _dbase_record* record) {
    ImageBuffers images;
    if (!images.ok()) return 0;
    auto* dialog = static_cast<CloneRadio*>(TProgram::application->validView(
        new CloneRadio('1', images.first.get(), images.second.get(), 0, 0, port, False)));
    if (dialog == nullptr) return 0;
    short result = 0;
    if (TProgram::deskTop->execView(dialog) == cmOK) {
        short firstCount = 0, secondCount = 0;
        dialog->get_counts(firstCount, secondCount);
        result = data_from_radio(images.first.get(), images.second.get(), firstCount, secondCount,
                                 record) == cmYes;
    }
    destroy(dialog);
    return result;
}

// Fuzz target: the desktop file both ways. The fuzzer's bytes as a desktop file: what reads
// whole writes back and reads again to the same settings and the same bytes. The same bytes as
// settings (a name of up to 254 characters): written, read back the same, written the same.
#include <cstdint>
#include <cstdlib>

#include "fuzz_values.h"
#include "stream/desktop_file.h"

namespace {

// Written, read back to the same settings, written again to the same bytes.
void roundTrip(const DesktopSettings& settings) {
    omemstream first;
    write_desktop(first, settings);
    if (first.fail()) std::abort();
    imemstream is(first.bytes());
    DesktopSettings back;
    if (!read_desktop(is, back) || !(back == settings)) std::abort();
    omemstream second;
    write_desktop(second, back);
    if (second.bytes() != first.bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imemstream file({data, size});
    DesktopSettings read;
    if (read_desktop(file, read)) {
        // A stored name holding a zero byte is read as far as the zero.
        roundTrip(read);
    } else if (read.dataBaseName.size() > desktopNameMax) {
        std::abort();
    }

    FuzzValues in(data, size);
    DesktopSettings settings;
    settings.screenMode = in.next<std::uint16_t>();
    settings.radioPort = in.next<std::uint16_t>();
    settings.printer = in.next<std::uint16_t>();
    settings.linesPerPage = in.next<std::uint16_t>();
    settings.dataBaseName = in.text(desktopNameMax);
    roundTrip(settings);
    return 0;
}

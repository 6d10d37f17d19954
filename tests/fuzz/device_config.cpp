// Fuzz target: arbitrary bytes as radpack.conf, read as the program reads it, and rewritten with
// a new COM1 as Serial Set Up writes it. The reader never fails on a file; the rewrite makes COM1
// lead to the new device and changes no other setting.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/device_config.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const DeviceConfig::Environment noEnvironment = [](const char*) -> const char* { return nullptr; };

// `text` as the file of a configuration.
DeviceConfig read(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    check(std::fwrite(text.data(), 1, text.size(), f) == text.size());
    check(std::fclose(f) == 0);
    return DeviceConfig(path, noEnvironment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bigger files are refused whole, which another test shows.
    if (size > 60000) return 0;
    static const std::string path =
        std::string(P_tmpdir) + "/radpack-fuzz-" + std::to_string(::getpid()) + ".conf";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DeviceConfig before = read(path, text);
    const std::string device = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    const DeviceConfig after = read(path, withSetting(text, "COM1", device));
    check(after.comDevice(1) == device);
    check(after.comDevice(2) == before.comDevice(2));
    for (int port = 1; port <= 4; ++port)
        check(after.lptTarget(port).value == before.lptTarget(port).value);
    // Written again with the same device, the file stays as it is.
    const std::string once = withSetting(text, "COM1", device);
    check(withSetting(once, "COM1", device) == once);
    ::unlink(path.c_str());
    return 0;
}

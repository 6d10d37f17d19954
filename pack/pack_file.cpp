#include "pack/pack_file.h"

#include <cstdio>
#include <filesystem>

#include "core/progress.h"
#include "pack/version_a.h"
#include "stream/file_helpers.h"
#include "stream/fpstream.h"
#include "tv/msgbox.h"

namespace {
constexpr ushort kPackMark = 0x5678;

void report(const char* what, const char* name) {
    messageBox(mfError | mfOKButton, "\x03%s\n\x03%s", what, name);
}
}  // namespace

short save_e2rom_file(const char* name, e2rom* pack) {
    show_info("Saving Radio Pack...");
    short result = 0;
    if (pack == nullptr || pack->valid() != 1) {
        // A file the loader would refuse must not replace a good one.
        report("Writing Radio Pack", name);
    } else {
        ofpstream os(name);
        if (!os.isOpen()) {
            report("Unable to create Radio Pack", name);
        } else {
            os.writeWord(kPackMark);
            os.writeObjectPointer(pack);
            os.writeWord(kPackMark);
            os.close();
            if (os.fail())
                report("Writing Radio Pack", name);
            else
                result = 1;
        }
    }
    hide_info();
    return result;
}

e2rom* read_e2rom_stream(ipstream& is, const char* name) {
    if (is.readWord() != kPackMark) {
        report("Invalid Radio Pack format", name);
        return nullptr;
    }
    e2rom* pack = nullptr;
    is >> pack;
    const ushort trailer = is.readWord();
    if (is.fail() || trailer != kPackMark || pack == nullptr || pack->valid() != 1) {
        report("Reading Radio Pack", name);
        delete pack;
        return nullptr;
    }
    return pack;
}

e2rom* load_e2rom_file(const char* name) {
    show_info("Reading Radio Pack...");
    e2rom* pack = nullptr;
    ifpstream is(name);
    if (!is.isOpen())
        report("Unable to open Radio Pack", name);
    else
        pack = read_e2rom_stream(is, name);
    hide_info();
    return pack;
}

std::string default_pack_name(ushort defpack, short version) {
    char name[32];
    std::snprintf(name, sizeof name, "P%02d.D%c", defpack, static_cast<char>(version));
    return name;
}

short create_eprom(const char* name, short version, ushort defpack) {
    show_info("Creating New Radio Pack...");
    e2rom* pack = nullptr;
    if (defpack != 0) {
        const std::string dir = std::filesystem::path(name).parent_path().string();
        pack = load_e2rom_file(findDataFile(default_pack_name(defpack, version), dir).c_str());
    } else if (version == '1') {
        pack = new version_A;
    } else {
        messageBox(mfError | mfOKButton,
                   "\x03 --- Internal Error --- \x03 Create version invalid %d", version);
    }
    short result = 0;
    if (pack != nullptr) result = save_e2rom_file(name, pack);
    delete pack;
    hide_info();
    return result;
}

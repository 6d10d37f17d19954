/*
 * Reads and writes the settings as bare words and one string. Nothing in the data labels a field,
 * so both functions must keep the same order. Errors stay in the stream's state, which a caller of
 * write_desktop has to test itself.
 */
#include "stream/desktop_file.h"

namespace {
void readWord(ipstream& is, ushort& setting) {
    const ushort w = is.readWord();
    if (is.good()) setting = w;
}
}  // namespace

bool read_desktop(ipstream& is, DesktopSettings& settings) {
    readWord(is, settings.screenMode);
    readWord(is, settings.radioPort);
    readWord(is, settings.printer);
    readWord(is, settings.linesPerPage);
    char name[desktopNameMax + 1];
    // An absent string (the byte 0xFF) is no name either.
    if (is.good() && is.readString(name, sizeof name) != nullptr && is.good())
        settings.dataBaseName = name;
    else
        is.setstate(pstream::failbit);
    return is.good();
}

void write_desktop(opstream& os, const DesktopSettings& settings) {
    // A zero byte is refused too: read_desktop takes the name as a C string and would end it
    // there.
    if (settings.dataBaseName.size() > desktopNameMax ||
        settings.dataBaseName.find('\0') != std::string::npos) {
        os.setstate(pstream::failbit);
        return;
    }
    os.writeWord(settings.screenMode);
    os.writeWord(settings.radioPort);
    os.writeWord(settings.printer);
    os.writeWord(settings.linesPerPage);
    os.writeString(settings.dataBaseName);
    os.writeWord(0);
}

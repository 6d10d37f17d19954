/*
 * Lets the user choose the device behind a COM port and stores the choice in the device
 * configuration. assignSerialDevice drives the flow: it lists the devices found, runs the list
 * dialog and, for the last line, a second dialog for a typed path, then hands the path to
 * DeviceConfig. The list's line numbers double as indexes into the vector of found devices, so
 * that one vector must serve both the dialog and the lookup afterwards. The path is stored first
 * and checked second, so a failed check only warns.
 */
#include "app/device_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/centred_lines.h"
#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "radcomm/text_list.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/input_line.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"
#include "tv/static_text.h"

namespace {

constexpr int dialogWidth = 76;
constexpr int labelWidth = 48;
constexpr int detailRows = 3;
constexpr const char* otherLine = "Other...";

// Text for a line of static text: control characters shown as "?" (a 3 would centre it), and
// at most `width` characters, a longer text keeping its end.
std::string shown(std::string text, std::size_t width) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented or
    // UTF-8 text would turn into "?".
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    // The dots count towards the width: 12 characters at width 10 become "..." and the last 7. A
    // width below 3 would not work here.
    if (text.size() > width) text = "..." + text.substr(text.size() - width + 3);
    return text;
}

std::string portName(int port) {
    return "COM " + std::to_string(port);
}

// What the lines below the list say about the focused line: the device's path, or why it cannot
// be used.
std::string detailOf(const std::vector<FoundSerialDevice>& found, int item) {
    // The index just past the devices is the "Other..." line, which has no entry in `found`.
    if (item < 0 || item >= static_cast<int>(found.size()))
        return "A device by its path, such as a link that radiosim --link made";
    const FoundSerialDevice& d = found[item];
    if (d.access.ok()) return shown(d.path, dialogWidth - 4);
    // The reason names the device.
    std::string text;
    // Each reason may fill all three detail rows of 72 columns, so it is cut only beyond 216
    // characters.
    for (const std::string& line : problemLines(d.access))
        text += (text.empty() ? "" : "\n") + shown(line, 3 * (dialogWidth - 4));
    return text;
}

void tellCentred(const std::vector<std::string>& lines, ushort options) {
    messageBox(centredLines(lines), options);
}

}  // namespace

TDialog* makeDeviceDialog(int port, const std::vector<FoundSerialDevice>& found) {
    std::vector<std::string> lines;
    for (const FoundSerialDevice& d : found) {
        std::string label = shown(d.label(), labelWidth - 1);
        // The label was cut to 47 characters, so padding to 48 leaves at least one space before
        // the state word.
        label.resize(labelWidth, ' ');
        lines.push_back(label + deviceStateWord(d.access.state));
    }
    lines.push_back(otherLine);
    // With no device found, the single "Other..." line still gets 3 rows; beyond 10 lines the list
    // scrolls.
    const int rows = std::clamp(static_cast<int>(lines.size()), 3, 10);

    auto* d = new TDialog(TRect(0, 0, dialogWidth, rows + 11), "Device for " + portName(port));
    d->options |= ofCentered;
    d->helpCtx = hcSerialDevice;
    d->insert(new TStaticText(TRect(2, 2, dialogWidth - 2, 3), "Serial devices on this computer:"));
    // Created ahead of the list because the list's callback captures it; the callback also holds
    // its own copy of `found`, as it runs after this function has returned.
    auto* detail = new TStaticText(TRect(2, 4 + rows, dialogWidth - 2, 4 + rows + detailRows), "");
    auto* bar = new TScrollBar(TRect(dialogWidth - 3, 3, dialogWidth - 2, 3 + rows));
    d->insert(bar);
    // Focusing a device shows its path, or why it cannot be used, below the list.
    auto* list =
        new TextList(TRect(2, 3, dialogWidth - 3, 3 + rows), bar, lines,
                     [detail, found](int item) { detail->setText(detailOf(found, item)); });
    list->helpCtx = hcSerialDevice;
    d->insert(list);
    d->insert(detail);
    const int y = 8 + rows;
    for (TButton* b : {new TButton(TRect(24, y, 36, y + 2), "~U~se", cmOK, bfDefault),
                       new TButton(TRect(38, y, 50, y + 2), "Cancel", cmCancel, bfNormal)})
        d->insert(withHelp(b, hcSerialDevice));
    detail->setText(detailOf(found, 0));
    list->select();
    return d;
}

TDialog* makeDevicePathDialog(int port) {
    auto* d = new TDialog(TRect(0, 0, 66, 9), "Device for " + portName(port));
    d->options |= ofCentered;
    d->helpCtx = hcSerialDevice;
    // The limit equals the 255 bytes of DevicePathData::path, terminator included, so field and
    // record agree.
    auto* path = new TInputLine(TRect(3, 3, 63, 4), maxDevicePath + 1);
    path->helpCtx = hcSerialDevice;
    d->insert(path);
    d->insert(new TLabel(TRect(2, 2, 40, 3), "~P~ath of the serial device", path));
    const int y = 5;
    for (TButton* b : {new TButton(TRect(19, y, 31, y + 2), "~O~K", cmOK, bfDefault),
                       new TButton(TRect(33, y, 45, y + 2), "Cancel", cmCancel, bfNormal)})
        d->insert(withHelp(b, hcSerialDevice));
    path->select();
    return d;
}

bool assignSerialDevice(DeviceConfig& devices, int port, const SystemFolders& folders) {
    const std::string name = "COM" + std::to_string(port);
    const std::string current = devices.comDevice(port);
    // An environment setting is reported before any dialog opens, and nothing is written.
    if (const std::string var = devices.comOverride(port); !var.empty()) {
        tellCentred({name + " is set by " + var + " in the environment:", shown(current, 70),
                     "unset " + var + " to choose its device here"},
                    mfInformation | mfOKButton);
        return false;
    }

    const std::vector<FoundSerialDevice> found = findSerialDevices(folders);
    DeviceDialogData chosen;
    chosen.selection = static_cast<ushort>(found.size());  // Other..., unless one is the port's
    // The current setting may match an entry by either of its two names; if several match, the
    // last one is preselected.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].path == current || found[i].device == current)
            chosen.selection = static_cast<ushort>(i);
    if (execDialog(makeDeviceDialog(port, found), chosen) != cmOK) return false;

    std::string path;
    // With two devices found, selections 0 and 1 index `found` and 2 means "Other...".
    if (chosen.selection < found.size()) {
        path = found[chosen.selection].path;
    } else {
        DevicePathData typed;
        // The array is zero-filled and one byte longer than the copy, so the text stays terminated
        // even when `current` fills it.
        std::strncpy(typed.path, current.c_str(), maxDevicePath);
        if (execDialog(makeDevicePathDialog(port), typed) != cmOK) return false;
        path = typed.path;
        path.erase(0, path.find_first_not_of(" \t"));
        // For input of blanks only, the line above has already emptied the string; here npos + 1
        // wraps to 0, which is a valid position.
        path.erase(path.find_last_not_of(" \t") + 1);
        if (path.empty()) return false;
        // The file is read from wherever the program is started next.
        std::error_code ec;
        // Typed in /srv/radio, "links/../com1" becomes "/srv/radio/com1".
        if (path[0] != '/') path = std::filesystem::absolute(path, ec).lexically_normal().string();
    }
    // Compared only after trimming and making absolute, so retyping the same device in another
    // form does not rewrite the file.
    if (path == current) return false;

    if (const std::string why = devices.assignComDevice(port, path); !why.empty()) {
        tellCentred({name + " is not changed", why}, mfError | mfOKButton);
        return false;
    }
    // The assignment already stands here, so a problem changes only what the user is told, not the
    // result.
    if (const DeviceProblem problem = checkSerialDevice(path, folders); !problem.ok()) {
        std::vector<std::string> lines{name + " is now " + shown(path, 60) + ",",
                                       "but it cannot be used yet:"};
        for (const std::string& line : problemLines(problem))
            lines.push_back(line);
        tellCentred(lines, mfWarning | mfOKButton);
    }
    return true;
}

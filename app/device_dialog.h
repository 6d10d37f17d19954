// Device... of Serial Set Up: the serial devices present, each with whether it can be used, and
// "Other..." for a path typed by hand (a radiosim link, a device not found); the choice is
// written into radpack.conf and takes effect at once.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "link/device_config.h"
#include "link/serial_devices.h"

class TDialog;

// The device dialog's data record: the line chosen; the last line is "Other...".
struct DeviceDialogData {
    ushort selection = 0;
};

// The longest device path typed by hand.
constexpr int maxDevicePath = 254;
struct DevicePathData {
    char path[maxDevicePath + 1] = {};
};

// The list of Device... for COM`port`: a line for each of `found`, then "Other...". Below the
// list, the focused device's path and, for one that cannot be used, why. Use ends it with cmOK.
TDialog* makeDeviceDialog(int port, const std::vector<FoundSerialDevice>& found);
// Asks for the path of the device for COM`port`.
TDialog* makeDevicePathDialog(int port);

// Device... for COM`port` (1 or 2): a port that the environment sets is only told so; else the
// device chosen (among those in `folders`, or typed) is written into `devices`' file and
// `devices` reads it again. A device chosen that cannot be used now is still assigned, and the
// user told why it cannot be used yet. True when the port now leads elsewhere.
bool assignSerialDevice(DeviceConfig& devices, int port, const SystemFolders& folders = {});

// Where COM1/COM2 and LPT1..LPT4 lead on this machine: a small text file of NAME=VALUE lines
// (`COM1=/dev/ttyUSB0`, `LPT1=lp -d office -o raw`, `#` starts a comment line), with the
// environment variables RADPACK_COM1 .. RADPACK_LPT4 winning over it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/serial.h"

// Where a printer port leads. A value that begins with "/" and holds no blank is a device file
// written directly; any other value is a command line run with /bin/sh that gets the report on
// its standard input. Values come only from the user's own file or environment, never from data.
struct PrintTarget {
    enum class Kind { device, command };
    Kind kind;
    std::string value;
};

class DeviceConfig {
  public:
    // Returns the value of an environment variable, or nullptr when it is not set.
    using Environment = std::function<const char*(const char*)>;

    // The user's configuration: the file filePath(env) names, read now, with `env` over it.
    // The program and radpack-tool each build theirs and pass it to whatever opens a port.
    static DeviceConfig load(Environment env);

    // The file to read: ./radpack.conf when it exists, else radpack/radpack.conf in the user's
    // configuration folder (core/xdg.h: $XDG_CONFIG_HOME, else ~/.config; empty when neither
    // is known).
    static std::string filePath(const Environment& env);

    // Reads `path` (a missing file is an empty configuration); `env` is asked on every lookup.
    DeviceConfig(const std::string& path, Environment env);

    // The file this configuration comes from, and where an assignment is written.
    const std::string& path() const { return path_; }
    // Reads the file again, so that a change to it takes effect at once.
    void reload();

    // Device path of COM`port` (1 or 2); /dev/ttyS0 and /dev/ttyS1 unless configured.
    // Empty for another port number.
    std::string comDevice(int port) const;
    // COM`port` as a device to open: its path, named "COM1" or "COM2".
    SerialDevice comPort(int port) const;
    // The environment variable that sets COM`port` over the file ("RADPACK_COM1"); empty when
    // none does.
    std::string comOverride(int port) const;
    // Makes COM`port` lead to `device`, an absolute path, in the file: the line that set it is
    // replaced, else one is added, and every other line is kept byte for byte. The file is
    // written through the safe writer (its folder made when missing) and read again, so the
    // change takes effect at once. Returns "" when done, else why not (nothing written then).
    // A port that the environment sets is not written.
    std::string assignComDevice(int port, const std::string& device);

    // Target of LPT`port` (1..4); /dev/lp0../dev/lp3 unless configured. An empty device value
    // for another port number.
    PrintTarget lptTarget(int port) const;

    // One line for each line of the file that was ignored, or the file that could not be read;
    // for the program to show once.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::string lookup(const std::string& name, const std::string& fallback) const;

    std::string path_;
    Environment env_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> problems_;
};

// `text`, the bytes of a configuration file, with the setting NAME=VALUE in it: the last line
// that sets `name` (the one that counts) becomes "NAME=VALUE", keeping its line end; without
// one, the line is added at the end, ended as the file's lines are. Everything else is kept
// byte for byte.
std::string withSetting(const std::string& text, const std::string& name, const std::string& value);

// DBWindow: the program's main working view, the list of client records over the whole
// desktop with the position of the focused record on its bottom frame line (wide enough for
// " 16380:16380 "). It can be moved
// but not resized, zoomed or closed, and it follows the terminal's size. The application
// makes it once, when a database has been opened or created, and it stays until the end.
#pragma once

#include <string>

#include "tv/window.h"

class DataBase;
class DBEditor;
class DeviceConfig;
class DBIndicator;

class DBWindow : public TWindow {
  public:
    // Titled with the database's file name; shows and edits `dataBase`, which stays the
    // caller's, and writes it to `fileName` after every change. The ports and printers lead
    // where `devices` says, which stays the caller's too.
    DBWindow(const TRect& bounds, const std::string& fileName, DataBase* dataBase,
             const DeviceConfig& devices);

    // For cmQuit: false when the database file misses changes and the user, told so, chooses
    // to stay.
    Boolean valid(ushort command) override;
    // The file name, shortened from the left when the frame has no room for the whole path, so
    // that the database's own name shows: ".../clients.HDB".
    std::string getTitle(int maxSize) override;

    DBIndicator* indicator = nullptr;
    DBEditor* editor = nullptr;
};

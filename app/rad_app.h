// RadApp: the radpack application. It checks at start-up that enough disk space and memory are
// free, restores the settings from the desktop file (or takes the database from the command
// line), posts the command that selects the database, and runs the menu bar, the status line,
// context help, the Options dialogs, the about box and the orderly exit that saves the desktop
// file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/diagnostic.h"
#include "link/device_config.h"
#include "stream/desktop_file.h"
#include "stream/file_identity.h"
#include "tv/application.h"
#include "tv/file_dialog.h"

class DataBase;
class DataBaseLock;
struct DataBaseLockResult;
class TClockView;
class THeapView;
class TMenuBar;
class TStatusLine;
class TWindow;

// The settings file, in the current directory.
constexpr const char* desktopFileName = "HAL870.DSK";
// The help file, looked for in the current directory first.
constexpr const char* helpFileName = "RADHELP.HLP";
// The wildcard of the New Database dialog.
constexpr const char* defaultDataBaseMask = "*.HDB";

// The start-up checks' limits (inclusive: exactly the limit passes) and the program's exit
// codes when one fails.
constexpr unsigned long minDiskFree = 50000;
constexpr unsigned long minMemoryFree = 100000;
constexpr int exitNoDiskSpace = 1;
constexpr int exitNoMemory = 2;

// Tells the user in one message box which lines of the device configuration file (radpack.conf)
// were ignored, the first few of them; nothing when there were none. Start-up calls it once.
void reportConfigProblems(const DeviceConfig& config);

// Makes the database window over `bounds` on `dataBase`, which the application keeps; the
// file name is the window's title and where it saves. Its ports and printers lead where
// `devices` says, which the application keeps too.
using DataBaseWindowFactory =
    std::function<TWindow*(const TRect& bounds, const std::string& fileName, DataBase* dataBase,
                           const DeviceConfig& devices)>;
// The program's database window.
TWindow* newDataBaseWindow(const TRect& bounds, const std::string& fileName, DataBase* dataBase,
                           const DeviceConfig& devices);

class RadApp : public TApplication {
  public:
    // Where the start-up checks take their figures from; tests give their own.
    struct ResourceProbes {
        std::function<unsigned long()> diskFree;
        std::function<unsigned long()> memoryFree;
    };
    static ResourceProbes systemProbes();

    // Start-up. A failed check has shown its message when this returns: exitCode() then says
    // why, and the program ends without running.
    RadApp(int argc, char** argv, const ResourceProbes& probes = systemProbes());
    // Gives the program's diagnostics back to whoever had them before.
    ~RadApp() override;

    // 0, or the exit code of a failed start-up check.
    int exitCode() const { return exitCode_; }

    static TMenuBar* initMenuBar(TRect r);
    static TStatusLine* initStatusLine(TRect r);

    void getEvent(TEvent& event) override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void idle() override;
    void outOfMemory() override;

    // Asks for a database file; an existing one is opened (cmOpenDataBase), a new one created
    // empty and shown (cmEditDataBase). Cancelled, the user may choose again or end the program.
    void NewDataBase();
    // Locks and reads the database dataBaseName; cmEditDataBase shows it, and a name that does
    // not exist, a database in use or one that cannot be read lead to cmNewDataBase.
    void OpenDataBase();
    // Opens the one database window over the desktop.
    void EditDataBase();
    // Asks for confirmation, writes the desktop file and ends the program.
    void ExitApp();

    THeapView* heapView = nullptr;
    TClockView* clockView = nullptr;
    ushort savedScreenMode;
    // The client database's file name, or a wildcard for the New Database dialog.
    // At most 254 characters, the longest name the desktop file's string can hold.
    char dataBaseName[fileNameBufferSize];
    // The open client database, kept until the program ends; null until one is open.
    std::unique_ptr<DataBase> dataBase;
    // Where the ports and printers lead (radpack.conf and the environment), read at start-up
    // and again when Serial Set Up assigns a device, so every transfer after uses it.
    DeviceConfig devices;
    // The database window; null until it is open.
    TWindow* dataBaseWindow = nullptr;
    // What EditDataBase makes the window with; tests put in their own.
    static DataBaseWindowFactory dataBaseWindowFactory;

    // Set while the help window is open, so that F1 inside it opens no second one.
    static Boolean helpInUse;

  private:
    // Takes the database name from the command-line argument and posts the command that
    // opens it or asks for one.
    void useArgument(const char* arg);
    // Restores the settings and, if `withName`, the database name, and posts the command that
    // follows then; with a database name from the command line only the settings are restored,
    // so that the exit writes them back unchanged.
    void readDesktopFile(bool withName);
    // Puts what the typed name stands for into dataBaseName (a directory's databases, a file
    // whose name differs only in letter case).
    void resolveDataBaseName();
    // Tells the user why the database cannot be had; true when it is in use by another radpack.
    bool refusedByLock(const DataBaseLockResult& lock);
    void insertGadgets();
    void showHelp();
    void aboutBox();
    void serialSetUp();
    void printerSetUp();
    void toggleScreenMode();
    void post(ushort command);
    // The settings as the desktop file holds them.
    DesktopSettings desktopSettings() const;

    // The desktop file as it was at start-up, so that the exit never writes through a link
    // put in its place meanwhile.
    FileIdentity desktopIdentity;
    // Held while the database is open, so that no second radpack writes it.
    std::unique_ptr<DataBaseLock> dataBaseLock;
    int exitCode_ = 0;
    // The diagnostic sink in force before this application showed diagnostics in its boxes.
    DiagnosticSink savedDiagnosticSink;
};

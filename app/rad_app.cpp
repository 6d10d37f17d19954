#include "app/rad_app.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/device_dialog.h"
#include "app/setup_dialogs.h"
#include "core/progress.h"
#include "database/database_file.h"
#include "database/db_lock.h"
#include "database/pack_owners.h"
#include "help/help_contexts.h"
#include "link/device_config.h"
#include "radcomm/clock_view.h"
#include "radcomm/commands.h"
#include "radcomm/disk_free.h"
#include "radcomm/exec_dialog.h"
#include "radcomm/free_memory.h"
#include "radcomm/heap_view.h"
#include "radcomm/info_line.h"
#include "radcomm/settings.h"
#include "stream/desktop_file.h"
#include "stream/file_helpers.h"
#include "stream/file_identity.h"
#include "stream/fpstream.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/file_dialog.h"
#include "tv/help_window.h"
#include "tv/menu_bar.h"
#include "tv/msgbox.h"
#include "tv/screen.h"
#include "tv/static_text.h"
#include "tv/status_line.h"
#include "tv/window.h"

Boolean RadApp::helpInUse = False;
DataBaseWindowFactory RadApp::dataBaseWindowFactory = &newDataBaseWindow;

namespace {
// The longest database name the name field holds.
constexpr std::size_t maxDataBaseName = sizeof RadApp::dataBaseName - 1;
// The ignored configuration lines named in the start-up message; a garbled file names no more.
constexpr std::size_t maxConfigProblemsShown = 5;
// The empty database a new file starts with.
constexpr ushort newDataBaseLimit = 10;
constexpr ushort newDataBaseDelta = 10;
// The New Database dialog's history list.
constexpr uchar dataBaseHistory = 100;

// A diagnostic as a message box: standard error is the screen's terminal while the program
// runs. Each line of the text is centred; blank ones are dropped.
void showDiagnostic(const std::string& text) {
    std::string box;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t first = text.find_first_not_of(' ', start);
        if (first < end) {
            const std::size_t last = text.find_last_not_of(' ', end - 1);
            box += (box.empty() ? "\003" : "\n\003") + text.substr(first, last + 1 - first);
        }
        start = end + 1;
    }
    messageBox(box, mfError | mfOKButton);
}

// The status line sees clicks before the application filters them; it takes only the left
// button's, like every other view.
class RadStatusLine : public TStatusLine {
  public:
    using TStatusLine::TStatusLine;
    void handleEvent(TEvent& event) override {
        if (event.what == evMouseDown && event.mouse.buttons != mbLeftButton) return;
        TStatusLine::handleEvent(event);
    }
};
}  // namespace

void reportConfigProblems(const DeviceConfig& config) {
    const std::vector<std::string>& problems = config.problems();
    if (problems.empty()) return;
    std::string text = "\003Device configuration: lines ignored";
    for (std::size_t i = 0; i < problems.size() && i < maxConfigProblemsShown; ++i)
        text += "\n\003" + problems[i];
    if (problems.size() > maxConfigProblemsShown)
        text += "\n\003(and " + std::to_string(problems.size() - maxConfigProblemsShown) + " more)";
    messageBox(text, mfWarning | mfOKButton);
}

RadApp::ResourceProbes RadApp::systemProbes() {
    return {&disk_free, [] { return free_memory(); }};
}

RadApp::RadApp(int argc, char** argv, const ResourceProbes& probes)
    : TProgInit(&RadApp::initStatusLine, &RadApp::initMenuBar, &TProgram::initDeskTop),
      savedScreenMode(TScreen::screenMode),
      devices(DeviceConfig::load(::getenv)) {
    dataBaseName[0] = '\0';
    savedDiagnosticSink = setDiagnosticSink(&showDiagnostic);

    const unsigned long disk = probes.diskFree();
    if (disk < minDiskFree) {
        messageBox(mfError | mfOKButton,
                   "\003Insufficent Disk Space Available\n\003Only %ld Bytes available\n"
                   "\003Programme will abort",
                   static_cast<long>(disk));
        exitCode_ = exitNoDiskSpace;
        return;
    }
    const unsigned long memory = probes.memoryFree();
    if (memory < minMemoryFree) {
        messageBox(mfError | mfOKButton,
                   "\003Insufficent Memory Available\n\003Only %ld Bytes available\n"
                   "\003Programme will abort",
                   static_cast<long>(memory));
        exitCode_ = exitNoMemory;
        return;
    }
    // The ports and printers are mapped before anything uses them, so a mistake in the file is
    // heard of at once rather than as a port that silently does not answer.
    reportConfigProblems(devices);

    desktopIdentity = file_identity(desktopFileName);
    if (argc > 1) {
        if (fileExists(desktopFileName)) readDesktopFile(false);
        useArgument(argv[1]);
    } else if (!fileExists(desktopFileName)) {
        post(cmFirstRun);
    } else {
        readDesktopFile(true);
    }

    insertGadgets();
}

RadApp::~RadApp() {
    // The window works on the database until it goes, and the database goes with this object,
    // before the framework would take the window down.
    if (dataBaseWindow != nullptr && deskTop != nullptr && deskTop->indexOf(dataBaseWindow) >= 0) {
        setState(sfExposed, False);
        destroy(dataBaseWindow);
    }
    dataBaseWindow = nullptr;
    setDiagnosticSink(std::move(savedDiagnosticSink));
}

void RadApp::useArgument(const char* arg) {
    std::string name = arg;
    // A directory, typed with either separator, asks for a database in it.
    if (!name.empty() && (name.back() == '\\' || name.back() == '/')) {
        name.back() = '/';
        name += defaultDataBaseMask;
    }
    // A name the field cannot hold is refused rather than cut, which would name another file.
    if (name.size() > maxDataBaseName) {
        messageBox(mfError | mfOKButton,
                   "\003The database name is too long\n\003(at most %zu characters)",
                   maxDataBaseName);
        std::strcpy(dataBaseName, defaultDataBaseMask);
        post(cmNewDataBase);
        return;
    }
    std::strcpy(dataBaseName, name.c_str());
    post(isWild(name) ? cmNewDataBase : cmOpenDataBase);
}

void RadApp::readDesktopFile(bool withName) {
    ifpstream f(desktopFileName);
    desktopIdentity = f.identity();
    if (!f.isOpen()) {
        messageBox(mfError | mfOKButton, "\003Could not open desktop file\n\003File: %s",
                   desktopFileName);
        if (withName) {
            std::strcpy(dataBaseName, defaultDataBaseMask);
            post(cmNewDataBase);
        }
        return;
    }
    DesktopSettings settings = desktopSettings();
    const bool whole = read_desktop(f, settings);
    // What was read whole is taken, also from a file cut short.
    savedScreenMode = settings.screenMode;
    radio_port = settings.radioPort;
    printer = settings.printer;
    lines_per_page = settings.linesPerPage;
    if (!whole) {
        messageBox(mfError | mfOKButton, "\003Error reading desktop file\n\003File: %s",
                   desktopFileName);
        if (withName) {
            std::strcpy(dataBaseName, defaultDataBaseMask);
            post(cmNewDataBase);
        }
    } else {
        if (withName) std::strcpy(dataBaseName, settings.dataBaseName.c_str());
        setScreenMode(savedScreenMode);
        if (withName) post(cmOpenDataBase);
    }
    f.close();
}

DesktopSettings RadApp::desktopSettings() const {
    return {savedScreenMode, radio_port, printer, lines_per_page, dataBaseName};
}

void RadApp::insertGadgets() {
    const TRect r = getExtent();
    clockView = new TClockView(TRect(r.b.x - 9, r.a.y, r.b.x, r.a.y + 1));
    insert(clockView);
    heapView = new THeapView(TRect(r.b.x - 20, r.a.y, r.b.x - 10, r.a.y + 1));
    insert(heapView);
    insert(new MInfoLine(TRect(r.a.x, r.b.y - 1, r.b.x, r.b.y)));
}

void RadApp::post(ushort command) {
    TEvent e = TEvent::command(command);
    putEvent(e);
}

// ---------------------------------------------------------------- menus and status line

TMenuBar* RadApp::initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    return new TMenuBar(
        r, *new TSubMenu("~\xF0~", kbAltSpace, hcSystemMenu) +
               *new TMenuItem("~A~bout...", cmAbout, kbNoKey, hcAbout) + newLine() +
               *new TMenuItem("E~x~it to DOS", cmExitApp, kbAltX, hcExitApp, "F9") +
               *new TSubMenu("~C~lient", kbAltC, hcClientMenu) +
               *new TMenuItem("~N~ew", cmNewRecord, kbF2, hcNewRecord, "F2") +
               *new TMenuItem("~E~dit", cmEditRecord, 0x0020, hcEditRecord, "Space") +
               *new TMenuItem("~C~opy", cmCopyRecord, kbIns, hcCopyRecord, "INS") +
               *new TMenuItem("~D~elete", cmDeleteRecord, kbDel, hcDeleteRecord, "DEL") +
               *new TMenuItem("~F~ind...", cmFindRecord, kbCtrlF, hcFindRecord, "Ctrl-F") +
               *new TSubMenu("R~a~dio Pack", kbAltA, hcPackMenu) +
               *new TMenuItem("~C~ustomize", cmCustomize, kbF3, hcCustomize, "F3") +
               *new TMenuItem("~S~end", cmSend, kbAltS, hcSend, "Alt-S") +
               *new TMenuItem("~R~eceive", cmReceive, kbAltR, hcReceive, "Alt-R") +
               *new TMenuItem("~P~rint", cmPrint, kbAltP, hcPrint, "Alt-P") +
               *new TMenuItem("Restore ~B~ackup...", cmRestore, kbAltB, hcRestore, "Alt-B") +
               *new TMenuItem("C~h~eck Pack...", cmCheckPack, kbNoKey, hcCheckPack) +
               *new TSubMenu("~O~ptions", kbAltO, hcOptionsMenu) +
               *new TMenuItem("~S~erial Port", cmSerialPort, kbNoKey, hcSerialPort) +
               *new TMenuItem("~P~rinter Port", cmPrinterPort, kbNoKey, hcPrinterPort));
}

TStatusLine* RadApp::initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    auto help = [] { return new TStatusItem("~F1~ Help", kbF1, cmHelp); };
    auto config = [] { return new TStatusItem("~F5~ Config", kbF5, cmConfig); };
    auto channels = [] { return new TStatusItem("~F6~ Channels", kbF6, cmChannels); };
    auto labels = [] { return new TStatusItem("~F7~ Labels", kbF7, cmLabels); };
    auto bands = [] { return new TStatusItem("~F8~ TXBands", kbF8, cmTXBands); };
    auto saveExit = [] { return new TStatusItem("~F9~ Save&Exit", kbF9, cmSaveExit); };
    auto menu = [] { return new TStatusItem("", kbAltSpace, cmMenu); };
    auto range = [](HelpContextRange r) { return new TStatusDef(r.first, r.last); };
    TStatusDef& defs = *range(hcDesktopContexts) + *help() +
                       *new TStatusItem("~ESC~ to exit", kbEsc, cmClose) +
                       *new TStatusItem("~F5~ Zoom", kbF5, cmZoom);
    defs + *range(hcDBWindowContexts) + *help() +
        *new TStatusItem("~F2~ New Pack", kbF2, cmNewRecord) +
        *new TStatusItem("~F3~ Customize", kbF3, cmCustomize) +
        *new TStatusItem("~F9~ Exit", kbF9, cmExitApp) +
        *new TStatusItem("~F10~ Menu", kbF10, cmMenu);
    // Each pack editor's range offers the keys of the other editors, never its own.
    defs + *range(hcCustomizeContexts) + *help() + *channels() + *labels() + *bands() +
        *saveExit() + *menu();
    defs + *range(hcChannelContexts) + *help() + *config() + *labels() + *bands() + *saveExit() +
        *menu();
    defs + *range(hcLabelContexts) + *help() + *config() + *channels() + *bands() + *saveExit() +
        *menu();
    defs + *range(hcTXBandContexts) + *help() + *config() + *channels() + *labels() + *saveExit() +
        *menu();
    return new RadStatusLine(r, defs);
}

// ---------------------------------------------------------------- events

void RadApp::getEvent(TEvent& event) {
    TApplication::getEvent(event);
    // Only the left button clicks; the others are ignored everywhere.
    if (event.what == evMouseDown && event.mouse.buttons != mbLeftButton) {
        event.what = evNothing;
        return;
    }
    // Help opens from wherever the user is, modal dialogs included, since every view fetches
    // its events here; F1 inside the help window finds it in use and opens no second one.
    if (event.what == evCommand && event.message.command == cmHelp && !helpInUse) {
        helpInUse = True;
        showHelp();
        clearEvent(event);
        helpInUse = False;
    }
}

void RadApp::showHelp() {
    // The context of the focused view of whatever runs modally: a dialog's control, an open
    // menu's item.
    TView* top = TopView();
    const ushort context = top != nullptr ? top->getHelpCtx() : hcNoContext;
    fpstream stream(findDataFile(helpFileName, ""), std::ios::in);
    auto* helpFile = new THelpFile(stream);
    stream.close();
    if (!helpFile->isValid()) {
        delete helpFile;
        messageBox("\003Could not open help file", mfError | mfOKButton);
        return;
    }
    TView* w = validView(new THelpWindow(helpFile, context));
    if (w == nullptr) return;
    execView(w);
    destroy(w);
}

void RadApp::handleEvent(TEvent& event) {
    TApplication::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmCancel:
            messageBox("\003Application cancel", mfInformation | mfOKButton);
            post(cmQuit);
            break;
        case cmFirstRun:
            aboutBox();
            std::strcpy(dataBaseName, defaultDataBaseMask);
            post(cmNewDataBase);
            break;
        case cmAbout:
            aboutBox();
            break;
        case cmExitApp:
            ExitApp();
            break;
        case cmOpenDataBase:
            OpenDataBase();
            break;
        case cmEditDataBase:
            EditDataBase();
            break;
        case cmNewDataBase:
            NewDataBase();
            break;
        case cmSerialPort:
            serialSetUp();
            break;
        case cmPrinterPort:
            printerSetUp();
            break;
        case cmScreenMode:
            toggleScreenMode();
            break;
        default:
            messageBox(mfInformation | mfOKButton, "\003Unrecognized command %d",
                       event.message.command);
            return;
    }
    clearEvent(event);
}

void RadApp::idle() {
    TApplication::idle();
    if (clockView != nullptr) clockView->update();
    if (heapView != nullptr) heapView->update();
    if (dataBaseWindow != nullptr) message(dataBaseWindow, evBroadcast, cmIdlePass, nullptr);
}

void RadApp::outOfMemory() {
    messageBox("\003Not enough memory available to complete operation.", mfError | mfOKButton);
}

const TPalette& RadApp::getPalette() const {
    static const TPalette color(std::string(cpAppColor) + std::string(cpHelpColor));
    static const TPalette blackWhite(std::string(cpAppBlackWhite) + std::string(cpHelpBlackWhite));
    static const TPalette monochrome(std::string(cpAppMonochrome) + std::string(cpHelpMonochrome));
    return byAppPalette(color, blackWhite, monochrome);
}

// ---------------------------------------------------------------- commands

void RadApp::aboutBox() {
    auto* d = new TDialog(TRect(0, 0, 42, 11), "About");
    d->options |= ofCentered;
    d->insert(new TStaticText(TRect(2, 2, 40, 7), "\003radpack\n\003Version " RADPACK_VERSION
                                                  "\n\n\003Programs the radio packs of a family\n"
                                                  "\003of HF SSB transceivers"));
    d->insert(new TButton(TRect(16, 8, 26, 10), "~O~K", cmOK, bfDefault));
    execDialog(d);
}

void RadApp::serialSetUp() {
    execDialog(
        makeSerialDialog(devices, [this](int port) { return assignSerialDevice(devices, port); }),
        radio_port);
}

void RadApp::printerSetUp() {
    PrinterSetUpData data{printer, static_cast<std::int16_t>(lines_per_page)};
    execDialog(makePrinterDialog(), data);
    printer = data.destination;
    lines_per_page = static_cast<ushort>(data.lines);
}

void RadApp::toggleScreenMode() {
    // The 8x8-font bit picks the 43/50-line mode; setScreenMode also sets the shadow width.
    savedScreenMode = TScreen::screenMode ^ smFont8x8;
    setScreenMode(savedScreenMode);
}

// ---------------------------------------------------------------- the database

void RadApp::resolveDataBaseName() {
    const std::string resolved = resolve_database_name(dataBaseName, defaultDataBaseMask);
    if (resolved.size() <= maxDataBaseName) std::strcpy(dataBaseName, resolved.c_str());
}

bool RadApp::refusedByLock(const DataBaseLockResult& lock) {
    const std::string text = database_lock_message(lock, dataBaseName);
    if (lock.status == DataBaseLockStatus::inUse) {
        messageBox(text, mfError | mfOKButton);
        return true;
    }
    // Not locked for a reason of the file system: the user goes on, warned.
    if (!text.empty()) messageBox(text, mfWarning | mfOKButton);
    return false;
}

void RadApp::NewDataBase() {
    // The window works on the database it was given until the program ends.
    if (dataBaseWindow != nullptr) return;
    for (;;) {
        auto* d = new TFileDialog(dataBaseName, "New Database", "~D~atabase", fdOpenButton,
                                  dataBaseHistory);
        d->helpCtx = hcNewDataBase;
        if (execDialog(d, dataBaseName) == cmCancel) {
            if (messageBox("\003Cannot continue without database\n\003Yes to select database "
                           "again\n\003No to exit programme",
                           mfInformation | mfYesButton | mfNoButton) == cmYes)
                continue;
            post(cmQuit);
            return;
        }
        resolveDataBaseName();
        if (isWild(dataBaseName)) continue;
        // Locked before it is looked for, so that a database another bench has just created
        // is opened rather than replaced by an empty one.
        DataBaseLockResult lock = lock_database(dataBaseName);
        if (refusedByLock(lock)) continue;
        if (fileExists(dataBaseName)) {
            post(cmOpenDataBase);
            return;
        }
        std::unique_ptr<DataBase> db;
        try {
            db = std::make_unique<DataBase>(newDataBaseLimit, newDataBaseDelta);
        } catch (const std::bad_alloc&) {
            messageBox("\003Out of memory\n\003Creating DataBase", mfError | mfOKButton);
            continue;
        }
        const DataBaseCreate created = create_database_file(dataBaseName, *db);
        if (created != DataBaseCreate::ok) {
            messageBox(database_create_message(created, dataBaseName), mfError | mfOKButton);
            continue;
        }
        dataBase = std::move(db);
        dataBaseLock = std::move(lock.lock);
        post(cmEditDataBase);
        return;
    }
}

void RadApp::OpenDataBase() {
    if (dataBaseWindow != nullptr) return;
    dataBase.reset();
    dataBaseLock.reset();
    resolveDataBaseName();
    show_info("Reading Records...");
    // A name that does not exist leads to the New Database dialog without a message.
    if (!isWild(dataBaseName) && fileExists(dataBaseName)) {
        DataBaseLockResult lock = lock_database(dataBaseName);
        if (!refusedByLock(lock)) {
            DataBaseReadResult read = read_database_file(dataBaseName);
            if (read.status == DataBaseRead::ok) {
                dataBase = std::move(read.dataBase);
                dataBaseLock = std::move(lock.lock);
            } else {
                const std::string text = database_read_message(read.status, dataBaseName);
                if (!text.empty()) messageBox(text, mfError | mfOKButton);
            }
        }
    }
    hide_info();
    post(dataBase != nullptr ? cmEditDataBase : cmNewDataBase);
}

void RadApp::EditDataBase() {
    if (dataBase == nullptr || dataBaseWindow != nullptr) return;
    TView* w = validView(
        dataBaseWindowFactory(deskTop->getExtent(), dataBaseName, dataBase.get(), devices));
    if (w == nullptr) return;
    dataBaseWindow = static_cast<TWindow*>(w);
    deskTop->insert(w);
    // Older versions let two databases of one folder name the same pack file: told once, here;
    // the commands on those records ask before they change such a pack.
    if (const std::string shared = shared_packs_message(dataBaseName, *dataBase); !shared.empty())
        messageBox(shared, mfWarning | mfOKButton);
}

void RadApp::ExitApp() {
    if (messageBox("\n\003Exit programme and return to DOS ?", mfInformation | mfYesNoCancel,
                   hcExitQuestion) != cmYes)
        return;
    show_info("Saving Configuration...");
    // Another radpack of this folder may have written the settings since they were read: the
    // last one to leave keeps its own. But a link put in the file's place is never followed.
    const FileIdentity now = file_identity(desktopFileName);
    if (compare_identity(desktopIdentity, now) == FileChange::relinked) {
        messageBox("\003Error writing desktop\n\003File: " + std::string(desktopFileName) +
                       "\n\003" + describe_change(FileChange::relinked, now),
                   mfError | mfOKButton);
    } else {
        ofpstream f(desktopFileName, desktopIdentity, Replace::evenIfChanged);
        if (f.isOpen()) {
            write_desktop(f, desktopSettings());
            f.close();
        }
        if (f.fail())
            messageBox(mfError | mfOKButton, "\003Error writing desktop\n\003File: %s",
                       desktopFileName);
    }
    hide_info();
    post(cmQuit);
}

/*
 * Lets the user choose a path by typing it or by picking it from a directory listing. The parts
 * talk through broadcasts: the list sends the focused entry, from which the input line takes its
 * text and the pane its details, and a chosen entry becomes the default button's command. The
 * dialog's directory and wildcard are the shared state; changeTo sets them and refills the list.
 * getFileName turns the line's text into a full path, valid decides whether that path may end the
 * dialog or should change the list instead, and getData delivers it.
 */
#include "tv/file_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tv/button.h"
#include "tv/history.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/scroll_bar.h"

namespace fs = std::filesystem;

namespace {

constexpr int maxNameLength = fileNameBufferSize - 1;

// The cast to uchar comes first because tolower is undefined for negative values, which a plain
// char above 0x7F can have.
uchar lower(char c) {
    return static_cast<uchar>(std::tolower(static_cast<uchar>(c)));
}

bool matchFrom(std::string_view p, std::string_view n) {
    // Iterative * matching with one backtrack point: linear enough for file names, and no
    // recursion for a pattern of many stars.
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, resume = 0;
    // After a mismatch the last star takes one more character and matching resumes behind it. For
    // "*.hdb" against "a.b.hdb" the first dot matches but "b" is not "h", so the star grows until
    // it covers "a.b" and the rest fits. Earlier stars need no second try, because a later star
    // can absorb whatever they would have.
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up here, so what is left of the pattern may only be stars, which match
    // nothing.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// The directory part (up to and including the last "/") and the name after it.
void splitPath(std::string_view path, std::string& dir, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        dir.clear();
        name = path;
    } else {
        dir = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

std::string currentDirectory() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string("/") : cwd.string();
}

// `path` made absolute against `base` and normalised, without a trailing "/" (but "/").
std::string absolutePath(const std::string& path, const std::string& base) {
    fs::path p(path);
    // An empty path is relative too, so it yields the base directory itself. Normalising is purely
    // textual: "../x/" against "/data/a" becomes "/data/x", with no look at the disk or at links.
    if (p.is_relative()) p = fs::path(base) / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    return dir == "/" ? dir + name : dir + "/" + name;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The list's wildcard for a plain name: the files of its extension.
std::string wildCardFor(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden name and a final dot has nothing after it, so ".profile" and
    // "notes." both list "*", while "clients.hdb" lists "*.hdb".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "*";
    return "*" + name.substr(dot);
}

// The extension a bare name gets: the wildcard's, when it names one.
std::string defaultExtension(const std::string& wildCard) {
    const std::size_t dot = wildCard.rfind('.');
    if (dot == std::string::npos || dot + 1 == wildCard.size()) return "";
    const std::string ext = wildCard.substr(dot + 1);
    // "*.hdb" gives "hdb", but "*.*" and "*.h?" give nothing, since a wildcard cannot complete a
    // name.
    return isWild(ext) ? "" : ext;
}

// Keeps the end of the text, the most telling part of a path: "/home/data/x" in 10 cells becomes
// ".../data/x". With 3 cells or fewer there is no room for the dots, so only the tail is shown.
std::string fitLeft(const std::string& s, int width) {
    if (width <= 0) return "";
    if (static_cast<int>(s.size()) <= width) return s;
    if (width <= 3) return s.substr(s.size() - width);
    return "..." + s.substr(s.size() - (width - 3));
}

}  // namespace

bool isWild(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return !name.empty() && name[0] != '.';
    // Checked before the general match, because a leading star would otherwise match the dot of a
    // hidden name.
    if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
    return matchFrom(pattern, name);
}

// ---------------------------------------------------------------- TFileCollection

int TFileCollection::compare(void* key1, void* key2) {
    const auto* a = static_cast<const TSearchRec*>(key1);
    const auto* b = static_cast<const TSearchRec*>(key2);
    const auto rank = [](const TSearchRec* r) {
        return r->name == ".." ? 2 : r->directory ? 1 : 0;
    };
    if (rank(a) != rank(b)) return rank(a) - rank(b);
    const int folded = strcasecmp(a->name.c_str(), b->name.c_str());
    // Names that differ only in case are ordered by their exact bytes, so "A.txt" and "a.txt" are
    // not equal and both can stay in the sorted list.
    return folded != 0 ? folded : a->name.compare(b->name);
}

void TFileCollection::freeItem(void* item) {
    delete static_cast<TSearchRec*>(item);
}

// ---------------------------------------------------------------- TFileInputLine

TFileInputLine::TFileInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {
    eventMask |= evBroadcast;
}

void TFileInputLine::handleEvent(TEvent& event) {
    TInputLine::handleEvent(event);
    // A line that is being edited ignores the list, so moving entries never overwrites what the
    // user types. A null entry, sent for an empty list, leaves the text alone.
    if (event.what != evBroadcast || event.message.command != cmFileFocused ||
        (state & sfSelected) || event.message.infoPtr == nullptr)
        return;
    const auto* rec = static_cast<const TSearchRec*>(event.message.infoPtr);
    std::string text = rec->name;
    if (rec->directory) {
        const auto* dialog = dynamic_cast<const TFileDialog*>(owner);
        text += "/" + (dialog != nullptr ? dialog->wildCard : std::string("*"));
    }
    data = text.substr(0, static_cast<std::size_t>(maxLen));
    // Remembered after the cut so that valid can tell a shortened name from one the user typed;
    // any edit makes the two differ.
    cutText = static_cast<int>(text.size()) > maxLen ? data : std::string();
    selectAll(False);
    drawView();
}

// ---------------------------------------------------------------- TFileList

TFileList::TFileList(const TRect& bounds, TScrollBar* aScrollBar)
    : TListBox(bounds, 2, aScrollBar) {}

TFileList::~TFileList() {
    // The entries go with the list, and the collection's destructor frees the records.
    delete entries();
}

bool TFileList::readDirectory(const std::string& directory, const std::string& wildCard) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return false;
    // The new list is built apart from the shown one, so a directory that cannot be opened leaves
    // the old entries in place.
    auto list = std::make_unique<TFileCollection>(64, 64);
    const int dirFd = dirfd(dir);
    const auto add = [&](const char* name, const struct stat& st) {
        auto* rec = new TSearchRec{name, S_ISDIR(st.st_mode), st.st_size, st.st_mtime};
        if (rec->directory) rec->size = 0;
        if (list->insert(rec) < 0) delete rec;  // a duplicate, or the list is full
    };
    while (const dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        // ".." comes below; hidden entries only for a pattern that asks for them.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // This test also drops hidden directories, which the later one would let through: that one
        // takes directories whatever the wildcard says.
        if (name[0] == '.' && !wildcardMatch(wildCard, name)) continue;
        struct stat st;
        // A link counts as what it points to; a dangling one as the link itself.
        if (fstatat(dirFd, name, &st, 0) != 0 &&
            fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode) || wildcardMatch(wildCard, name)) add(name, st);
    }
    // The parent is added by hand, outside the wildcard test, and not at the root, which has
    // nowhere to go up to. It must happen before closedir, which also closes dirFd.
    if (directory != "/") {
        struct stat st;
        if (fstatat(dirFd, "..", &st, 0) == 0) add("..", st);
    }
    closedir(dir);
    searchText.clear();
    // The old collection is fetched before newList replaces it and deleted only afterwards, so the
    // view does not refer to freed records in between.
    TFileCollection* old = entries();
    newList(list.release());
    delete old;
    // With no entry to focus, the null broadcast tells the information pane to blank its details.
    if (range == 0) message(owner, evBroadcast, cmFileFocused, nullptr);
    return true;
}

void TFileList::getText(char* dest, int item, int maxLen) {
    // Set first, so that each early return leaves an empty string. The caller's buffer needs
    // maxLen + 1 bytes, as the zero goes after at most maxLen characters.
    dest[0] = '\0';
    if (entries() == nullptr || item < 0 || item >= entries()->getCount() || maxLen <= 0) return;
    const TSearchRec* rec = entries()->entry(item);
    const std::string text = rec->directory ? rec->name + "/" : rec->name;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(maxLen));
    text.copy(dest, n);
    dest[n] = '\0';
}

void TFileList::focusItem(short item) {
    // The base class moves the focus before the broadcast goes out. Receivers get a pointer into
    // the list's own records, so they must copy what they want to keep: the next readDirectory
    // frees them.
    TListBox::focusItem(item);
    if (entries() != nullptr && item >= 0 && item < entries()->getCount())
        message(owner, evBroadcast, cmFileFocused, entries()->entry(item));
}

void TFileList::selectItem(int item) {
    if (entries() != nullptr && item >= 0 && item < entries()->getCount())
        message(owner, evBroadcast, cmFileDoubleClicked, entries()->entry(item));
}

void TFileList::handleEvent(TEvent& event) {
    if (event.what == evKeyDown && (state & sfSelected) && entries() != nullptr) {
        const uchar c = event.keyDown.charCode();
        // Space is left out so that it reaches the list box, and Alt combinations so that they can
        // serve as shortcuts.
        const bool typed = c > ' ' && c != 0x7F && !(event.keyDown.controlKeyState & kbAltShift);
        if (typed || (event.keyDown.keyCode == kbBack && !searchText.empty())) {
            // Typing the first letters of a name moves to the first entry that starts with
            // them; a letter that matches nothing is not taken into the search.
            std::string wanted = searchText;
            if (typed)
                wanted += static_cast<char>(c);
            else
                wanted.pop_back();
            // The scan starts at the top each time, and files sort before directories, so a file
            // wins over a directory with the same first letters. When Backspace removes the last
            // letter, the empty search matches the first entry and the focus returns there.
            for (int i = 0; i < entries()->getCount(); ++i) {
                const std::string& name = entries()->entry(i)->name;
                if (strncasecmp(name.c_str(), wanted.c_str(), wanted.size()) == 0) {
                    searchText = wanted;
                    focusItem(static_cast<short>(i));
                    break;
                }
            }
            clearEvent(event);
            return;
        }
        // Any other key ends the search, so the next letter starts a new one.
        searchText.clear();
    }
    TListBox::handleEvent(event);
}

// ---------------------------------------------------------------- TFileInfoPane

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) {
    eventMask |= evBroadcast;
}

const TPalette& TFileInfoPane::getPalette() const {
    static const TPalette palette("\x1E", 1);
    return palette;
}

void TFileInfoPane::draw() {
    const ushort color = getColor(1);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(1, fitLeft(pathText, size.x - 2), color);
    writeLine(0, 0, size.x, 1, b);

    b.moveChar(0, ' ', color, size.x);
    if (haveEntry) {
        // Name, then the size right-aligned in ten cells, then the time (20 cells).
        constexpr int timeWidth = 20;
        constexpr int sizeWidth = 10;
        // The columns are measured from the right edge, and the name gets what remains. At a width
        // of 47 the time starts at cell 26, the size field at 15, and the name has 13 cells from
        // cell 1, which leaves a blank before the size.
        const int timeX = size.x - 1 - timeWidth;
        const int sizeX = timeX - 1 - sizeWidth;
        b.moveStr(1, shown.name, color, std::max(sizeX - 2, 0));
        const std::string sizeText =
            shown.directory ? "Directory" : std::to_string(static_cast<long long>(shown.size));
        // Right-aligned by starting at the field's end less the text's length: "Directory", with 9
        // characters, starts one cell into the field.
        b.moveStr(sizeX + sizeWidth - static_cast<int>(sizeText.size()), sizeText, color);
        char when[32] = "";
        std::tm tm = {};
        // If the time cannot be converted, the text stays empty and the rest of the line is still
        // drawn.
        if (localtime_r(&shown.time, &tm) != nullptr) {
            // "Dec 23, 2026  5:52pm"
            static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            // Hours 0 and 12 both show as 12, told apart by am and pm; 17 shows as 5pm.
            const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
            std::snprintf(when, sizeof when, "%s %2d, %4d %2d:%02d%s", months[tm.tm_mon % 12],
                          tm.tm_mday, tm.tm_year + 1900, hour, tm.tm_min,
                          tm.tm_hour < 12 ? "am" : "pm");
        }
        b.moveStr(timeX, when, color, timeWidth);
    }
    writeLine(0, 1, size.x, 1, b);
    if (size.y > 2) {
        b.moveChar(0, ' ', color, size.x);
        writeLine(0, 2, size.x, size.y - 2, b);
    }
}

void TFileInfoPane::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmFileFocused) {
        haveEntry = event.message.infoPtr != nullptr;
        // Copied, because the list may free its record while the pane still has to redraw it.
        if (haveEntry) shown = *static_cast<const TSearchRec*>(event.message.infoPtr);
        drawView();
    }
}

// ---------------------------------------------------------------- TFileDialog

namespace {
// Must count the same buttons the constructor creates, since the dialog's height is worked out
// from it before any button exists. With five buttons the height is 3 * 5 + 6 = 21: the last
// button covers rows 15 and 16, and the pane starts at row 18.
int buttonCount(ushort options) {
    int n = 1;  // Cancel
    for (ushort f : {fdOpenButton, fdOKButton, fdReplaceButton, fdClearButton, fdHelpButton})
        if (options & f) ++n;
    return n;
}
}  // namespace

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle,
                         std::string_view inputName, ushort aOptions, uchar histId)
    // The buttons stand in a column beside the list, three rows apart; the information pane
    // stays below them.
    : TDialog(TRect(0, 0, 49, std::max(19, 3 * buttonCount(aOptions) + 6)), aTitle) {
    options |= ofCentered;

    fileName = new TFileInputLine(TRect(3, 3, 31, 4), fileNameBufferSize);
    insert(fileName);
    insert(new TLabel(TRect(2, 2, 3 + cstrlen(inputName), 3), inputName, fileName));
    insert(new THistory(TRect(31, 3, 34, 4), fileName, histId));
    auto* bar = new TScrollBar(TRect(3, 14, 34, 15));
    insert(bar);
    fileList = new TFileList(TRect(3, 6, 34, 14), bar);
    insert(fileList);
    insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", fileList));

    int y = 3;
    bool haveDefault = false;
    const auto button = [&](std::string_view text, ushort command) {
        // The first button other than Cancel and Help becomes the default, and its command is kept
        // for entries chosen in the list. If there is no such button, defaultCommand keeps its
        // initial cmFileOpen.
        const bool isDefault = !haveDefault && command != cmCancel && command != cmHelp;
        if (isDefault) defaultCommand = command;
        haveDefault = haveDefault || isDefault;
        insert(
            new TButton(TRect(35, y, 46, y + 2), text, command, isDefault ? bfDefault : bfNormal));
        y += 3;
    };
    if (aOptions & fdOpenButton) button("~O~pen", cmFileOpen);
    if (aOptions & fdOKButton) button("O~K~", cmFileOpen);
    if (aOptions & fdReplaceButton) button("~R~eplace", cmFileReplace);
    if (aOptions & fdClearButton) button("~C~lear", cmFileClear);
    button("Cancel", cmCancel);
    if (aOptions & fdHelpButton) button("Help", cmHelp);

    infoPane = new TFileInfoPane(TRect(1, size.y - 3, size.x - 1, size.y - 1));
    insert(infoPane);

    directory = currentDirectory();
    wildCard = "*";
    // Comes after all the controls exist, because it fills the line, the list and the pane.
    start(aWildCard);
    selectNext(False);
}

void TFileDialog::start(std::string_view text) {
    std::string dirPart, name;
    splitPath(text, dirPart, name);
    const std::string dir = absolutePath(dirPart, currentDirectory());
    // "/data/clients.hdb" lists "*.hdb" in /data with "clients.hdb" in the line; "*.txt" lists
    // itself in the current directory and also stands in the line.
    const std::string wild = isWild(name) ? name : wildCardFor(name);
    if (changeTo(dir, wild, false, false)) {
        // Set after the listing, because the broadcasts of a list being filled can write an
        // entry's name into the line. The same holds for clearing cutText below.
        fileName->data = name;
    } else {
        // No such directory: the line keeps the text, and choosing it says what is wrong.
        fileName->data = std::string(text.substr(0, maxNameLength));
    }
    fileName->cutText.clear();
    fileName->selectAll(True);
}

bool TFileDialog::changeTo(const std::string& dir, const std::string& wild, bool focusList,
                           bool report) {
    // A trial opening, made before anything changes, so that a failure keeps directory, wildCard
    // and the pane in step with the list still shown.
    DIR* probe = opendir(dir.c_str());
    if (probe == nullptr) {
        if (report)
            messageBox(mfError | mfOKButton,
                       "\x03"
                       "Cannot open directory\n\x03%s\n\x03%s",
                       dir.c_str(), std::strerror(errno));
        return false;
    }
    closedir(probe);
    directory = dir;
    wildCard = wild;
    infoPane->pathText = joinPath(directory, wildCard);
    infoPane->drawView();
    // The list takes the focus first, so that the line follows the entry it focuses.
    if (focusList) fileList->select();
    return fileList->readDirectory(directory, wildCard);
}

std::string TFileDialog::getFileName() const {
    const std::string& text = fileName->data;
    // An empty line stands for the listed directory, which valid then treats as a directory and
    // not as a file.
    if (text.empty()) return directory;
    std::string name = absolutePath(text, directory);
    const std::string ext = defaultExtension(wildCard);
    const std::string last = name.substr(name.rfind('/') + 1);
    std::error_code ec;
    // With "*.hdb" listed in /data, "clients" becomes "/data/clients.hdb" unless /data/clients
    // exists. symlink_status does not follow links, so a dangling link counts as existing too.
    if (!ext.empty() && !isWild(last) && last.find('.') == std::string::npos && !last.empty() &&
        !fs::exists(fs::symlink_status(name, ec)))
        name += "." + ext;
    return name;
}

void TFileDialog::getData(void* rec) {
    // The name fits, or the dialog would not have ended with it; a name that does not fit
    // leaves the caller's buffer as it was rather than cutting it.
    const std::string name = getFileName();
    if (static_cast<int>(name.size()) > maxNameLength) return;
    auto* bytes = static_cast<char*>(rec);
    // Clearing the whole record also supplies the closing zero, as at most 254 of its 255 bytes
    // are then filled.
    std::memset(bytes, 0, fileNameBufferSize);
    std::memcpy(bytes, name.data(), name.size());
}

void TFileDialog::setData(void* rec) {
    const auto* bytes = static_cast<const char*>(rec);
    start(std::string_view(bytes, strnlen(bytes, maxNameLength)));
}

void TFileDialog::handleEvent(TEvent& event) {
    // The base class goes first, so events it has consumed no longer match the tests below.
    TDialog::handleEvent(event);
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmFileOpen:
            case cmFileReplace:
            case cmFileClear:
                endModal(event.message.command);
                clearEvent(event);
                break;
            default:
                break;
        }
    } else if (event.what == evBroadcast && event.message.command == cmFileDoubleClicked) {
        // Posted as a command instead of ending the dialog here, so that choosing an entry takes
        // the same path as pressing the default button.
        TEvent e = TEvent::command(defaultCommand);
        putEvent(e);
        clearEvent(event);
    }
}

Boolean TFileDialog::valid(ushort command) {
    if (!TDialog::valid(command)) return False;
    // Cancel, Clear and other commands need no usable file name, so they skip the checks.
    if (command != cmFileOpen && command != cmFileReplace && command != cmOK) return True;

    const std::string name = getFileName();
    std::string dirPart, last;
    splitPath(name, dirPart, last);
    if (isWild(last)) {
        changeTo(absolutePath(dirPart, "/"), last, true, true);
        return False;
    }
    if (isDirectory(name)) {
        // The current wildcard is kept when only the directory changes.
        changeTo(name, wildCard, true, true);
        return False;
    }
    // Looks at the typed text, because getFileName has already removed a trailing slash from the
    // path.
    if (!fileName->data.empty() && fileName->data.back() == '/') {
        // Meant as a directory: never taken for a file of that name.
        messageBox(mfError | mfOKButton, "\x03No such directory\n\x03%s", name.c_str());
        return False;
    }
    // A cut name could point to a different file from the one listed, so it is refused even where
    // its length would fit.
    const bool cut = !fileName->cutText.empty() && fileName->data == fileName->cutText;
    if (cut || static_cast<int>(name.size()) > maxNameLength) {
        messageBox(mfError | mfOKButton,
                   "\x03"
                   "File name too long\n\x03(at most %d characters with its directory)\n\x03%s",
                   maxNameLength, name.c_str());
        return False;
    }
    const std::string parent = absolutePath(dirPart, "/");
    // Only the parent has to exist; the file itself may be new.
    if (!isDirectory(parent)) {
        messageBox(mfError | mfOKButton,
                   "\x03"
                   "No such directory\n\x03%s",
                   parent.c_str());
        return False;
    }
    return True;
}

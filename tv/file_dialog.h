// TFileDialog: asks for a file name. The user types a name into the input line (with its label
// and history list) or picks one from the list of matching files and directories below it;
// an information pane shows the focused entry. Typing a directory or a new wildcard and
// pressing Enter changes the list instead of ending the dialog. The dialog's data record is a
// 255-byte buffer holding the chosen file's full path name (absolute and normalised), so that
// running it on a name buffer replaces the name; a name that does not exist yet is accepted.
//
// Names are Linux paths ("/" separates directories); wildcards (* and ?) match names
// case-insensitively, as DOS did, so "*.HDB" lists clients.hdb too.
#pragma once

#include <sys/types.h>
#include <ctime>
#include <string>
#include <string_view>

#include "stream/collection.h"
#include "tv/dialog.h"
#include "tv/input_line.h"
#include "tv/list_box.h"

// Commands that end the dialog.
constexpr ushort cmFileOpen = 1001;     // the Open or OK button
constexpr ushort cmFileReplace = 1002;  // the Replace button
constexpr ushort cmFileClear = 1003;    // the Clear button
// Broadcasts of the file list: the focused entry changed (infoPtr: its TSearchRec, or null for
// an empty list), and an entry was chosen (double click, Space).
constexpr ushort cmFileFocused = 1010;
constexpr ushort cmFileDoubleClicked = 1011;

// The buttons a dialog gets; Cancel is always there.
constexpr ushort fdOKButton = 0x0001;
constexpr ushort fdOpenButton = 0x0002;
constexpr ushort fdReplaceButton = 0x0004;
constexpr ushort fdClearButton = 0x0008;
constexpr ushort fdHelpButton = 0x0010;

// The size of the dialog's data record: a name of at most 254 characters (the longest a
// length-byte string in the desktop file holds) and its zero.
constexpr int fileNameBufferSize = 255;

// True when the name holds a wildcard character (* or ?).
bool isWild(std::string_view name);
// Whether `name` matches `pattern`: * any run of characters, ? one character, letters in either
// case. A name starting with "." (a hidden file) only matches a pattern that starts with one,
// and "*.*" matches every name, dotted or not, as on DOS.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// One entry of a directory listing.
struct TSearchRec {
    std::string name;
    bool directory = false;
    off_t size = 0;
    std::time_t time = 0;
};

// The entries of a directory: files by name (case-insensitively), then the directories, then
// "..", the parent.
class TFileCollection : public TSortedCollection {
  public:
    TFileCollection(ccIndex aLimit, ccIndex aDelta) : TSortedCollection(aLimit, aDelta) {}
    ~TFileCollection() override { freeAll(); }

    TSearchRec* entry(ccIndex index) const { return static_cast<TSearchRec*>(at(index)); }
    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;
};

// The name line. While it is not the focused control it follows the list: a file's name, or a
// directory's name with the current wildcard behind it, so Enter goes into the directory.
class TFileInputLine : public TInputLine {
  public:
    TFileInputLine(const TRect& bounds, int aMaxLen);

    void handleEvent(TEvent& event) override;

    // What the line showed of a listed name too long for it (else empty): while the line
    // still holds just that, the name cannot be chosen.
    std::string cutText;
};

// The list of entries in two columns, scrolled sideways by its bar. Typing the first letters
// of a name moves to it.
class TFileList : public TListBox {
  public:
    TFileList(const TRect& bounds, TScrollBar* aScrollBar);
    ~TFileList() override;

    // Lists `directory` (absolute, ending without "/" unless it is the root): the files that
    // match `wildCard`, the directories, and ".." below the root. False, with the list left
    // as it was, when the directory cannot be read.
    bool readDirectory(const std::string& directory, const std::string& wildCard);

    // The list owns its entries; it moves no data record.
    ushort dataSize() override { return 0; }
    void getData(void*) override {}
    void setData(void*) override {}
    void getText(char* dest, int item, int maxLen) override;
    void focusItem(short item) override;
    void selectItem(int item) override;
    void handleEvent(TEvent& event) override;

    TFileCollection* entries() const { return static_cast<TFileCollection*>(items); }

  private:
    std::string searchText;
};

// Two lines under the list: the directory with its wildcard, and the focused entry's name,
// size (or "Directory") and time of last change.
class TFileInfoPane : public TView {
  public:
    explicit TFileInfoPane(const TRect& bounds);

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

    // The first line.
    std::string pathText;

  private:
    bool haveEntry = false;
    TSearchRec shown;
};

class TFileDialog : public TDialog {
  public:
    // aWildCard: the wildcard or the name to start with, optionally with its directory (a
    // relative one counts from the current directory). A plain name fills the input line and
    // the list shows the files of its extension.
    TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
                ushort aOptions, uchar histId);

    // The data record: fileNameBufferSize bytes, the full path name and zeros.
    ushort dataSize() override { return fileNameBufferSize; }
    void getData(void* rec) override;
    // A wildcard (with or without a directory) changes the list; a name fills the line.
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    // Ending with Open, OK or Replace needs a file name: a directory or a wildcard in the line
    // changes the list instead, and a name that is too long or lies in no directory is
    // refused with a message.
    Boolean valid(ushort command) override;

    // The full path name the line's text stands for: relative to the listed directory, made
    // absolute and normalised; a bare name gets the extension of the wildcard unless such a
    // file or directory exists as typed.
    std::string getFileName() const;

    TFileInputLine* fileName;
    TFileList* fileList;
    TFileInfoPane* infoPane;
    // The listed directory (absolute, normalised) and the wildcard its files match.
    std::string directory;
    std::string wildCard;

  private:
    // Starts from a name or wildcard as the constructor and setData get it.
    void start(std::string_view text);
    // Lists `dir` with `wild`, with the focus moved to the list if asked. False when the
    // directory cannot be read (and, if `report`, after a message saying so).
    bool changeTo(const std::string& dir, const std::string& wild, bool focusList, bool report);

    // The command of the default button, which choosing an entry of the list gives.
    ushort defaultCommand = cmFileOpen;
};

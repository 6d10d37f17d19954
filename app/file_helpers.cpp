#include "app/file_helpers.h"

#include <glob.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "tv/msgbox.h"

int fileExists(const char* path) {
    glob_t matches;
    // GLOB_NOCHECK is not set: a name without a match gives no result; a literal name that
    // exists matches itself.
    if (glob(path, GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &matches) != 0) return 0;
    int found = 0;
    for (size_t i = 0; i < matches.gl_pathc && !found; ++i) {
        struct stat st;
        if (stat(matches.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) found = 1;
    }
    globfree(&matches);
    return found;
}

unsigned long disk_free() {
    struct statvfs fs;
    if (statvfs(".", &fs) != 0) {
        messageBox("\x07\x03--- Internal Error --- \n\x03_dos_getdiskfree() call\n",
                   mfError | mfOKButton);
        return 0;
    }
    return static_cast<unsigned long>(fs.f_bavail) * fs.f_frsize;
}

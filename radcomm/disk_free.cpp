/*
 * Multiplies the blocks open to ordinary users by the fragment size, the unit in which statvfs
 * counts them.
 */
#include "radcomm/disk_free.h"

#include <sys/statvfs.h>

#include "tv/msgbox.h"

unsigned long disk_free() {
    struct statvfs fs;
    if (statvfs(".", &fs) != 0) {
        messageBox("\x07\x03--- Internal Error --- \n\x03_dos_getdiskfree() call\n",
                   mfError | mfOKButton);
        return 0;
    }
    return static_cast<unsigned long>(fs.f_bavail) * fs.f_frsize;
}

// Free space of the current directory's file system, for the start-up check.
#pragma once

// Free bytes for the user on the file system of the current directory; 0 after a failed
// query, which is reported in a message box.
unsigned long disk_free();

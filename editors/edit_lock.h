// Holds a list editor's lock for the length of one list-editing operation, so that the
// editor's redraw and command refresh run once at its end, even when the operation ends with
// an exception (memory that ran out): a lock left held would stop every later refresh.
#pragma once

#include "editors/list_edit.h"

class EditLock {
  public:
    explicit EditLock(MListEdit& editor) : editor_(editor) { editor_.lock(); }
    ~EditLock() { editor_.unlock(); }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

  private:
    MListEdit& editor_;
};

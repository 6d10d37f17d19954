// For the report tests: an output that keeps the report in memory (and can fail at a given
// write), the report split into pages and lines, and a client record with fixed values.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/dbase_record.h"
#include "print/print_output.h"

class MemoryOutput : public PrintOutput {
  public:
    // `failAt`: the number of the write (from 0) that fails, -1 for none.
    explicit MemoryOutput(int failAt = -1) : PrintOutput("memory"), failAt_(failAt) {}

    std::string bytes;
    int writes = 0;

  protected:
    bool put(const char* data, std::size_t n) override {
        if (writes++ == failAt_) {
            fail("No space left on device");
            return false;
        }
        bytes.append(data, n);
        return true;
    }
    bool finish(bool complete) override { return complete; }

  private:
    int failAt_;
};

// The report's pages (split at the form feeds) and each page's lines (split at CR LF; the
// text after the last CR LF of a page is dropped: it is empty in a well-formed report).
inline std::vector<std::vector<std::string>> reportPages(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x0C') {
            if (!line.empty()) pages.back().push_back(line + "<no line end>");
            line.clear();
            pages.emplace_back();
        } else if (bytes.compare(i, 2, "\r\n") == 0) {
            pages.back().push_back(line);
            line.clear();
            ++i;
        } else {
            line += bytes[i];
        }
    }
    return pages;
}

// A record with every field set; its dates in 2005 and 1994 (shown in UTC, see UtcZone).
inline _dbase_record reportRecord() {
    _dbase_record rec;
    std::strcpy(rec.client, "HARBOUR PATROL 7");
    rec.serial_no = 123;
    rec.selcall_id = 4567;
    rec.pack_version = defaultPackVersion;
    rec.version = 0x52;
    rec.created = 1110196800;  // 7 Mar 2005 12:00 UTC
    rec.modified = 786187800;  // 30 Nov 1994 09:30 UTC
    return rec;
}

// The local time zone is UTC while it lives, so that dates print the same everywhere.
class UtcZone {
  public:
    UtcZone() {
        if (const char* tz = getenv("TZ")) saved_ = tz, had_ = true;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string saved_;
    bool had_ = false;
};

inline const std::string doubleRule =
    " =========================================================================";
inline const std::string singleRule =
    " -------------------------------------------------------------------------";

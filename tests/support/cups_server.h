// A private CUPS server for the printing tests: cupsd in the foreground on a socket in a scratch
// folder of its own, with one raw queue whose device is a backend of the test's own that copies
// each job, byte for byte, into a file. Nothing of the machine's CUPS (its queues, its
// settings, its port) takes part.
//
//     CupsServer cups;
//     ASSERT_TRUE(cups.start()) << cups.problem();
//     ... "lp -h " + cups.socket() + " -d " + cups.queue() + " -o raw" ...
//     EXPECT_EQ(cups.waitForJob(), report);
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scratch_dir.h"

class CupsServer {
  public:
    CupsServer();
    // Stops cupsd.
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // What of CUPS is not installed ("cupsd, lp"), empty when all is: a test skips with it.
    static std::string missing();

    // Starts cupsd and adds the queue; false with problem() when it could not.
    bool start();
    const std::string& problem() const { return problem_; }

    std::string socket() const { return dir_.file("cups.sock"); }
    std::string queue() const { return "radpack"; }
    // The print command of a printer port that prints on the queue.
    std::string printCommand() const { return "lp -h " + socket() + " -d " + queue() + " -o raw"; }

    // The bytes of the next job the queue prints, once it has printed them (empty when none
    // came within a few seconds).
    std::string waitForJob();
    // Stops the queue and makes it refuse jobs, as an administrator stops a printer, with
    // `reason`.
    bool stopQueue(const std::string& reason);

  private:
    // Runs a CUPS command against this server; false (and problem()) when it fails.
    bool run(const std::string& command);

    ScratchDir dir_{"radpack-cups"};
    pid_t cupsd_ = -1;
    std::string problem_;
};

/*
 * Runs a cupsd for one test out of a scratch folder that holds its configuration, spool, logs and
 * socket. start() fills the folder, forks the daemon, waits for its socket and only then adds the
 * queue, because lpadmin needs a server that answers. The queue's backend puts each job at
 * jobs/job, where waitForJob() collects and deletes it. start() and run() leave the reason for a
 * failure in problem_, and cupsd_ keeps the process that the destructor has to stop.
 */
#include "support/cups_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/file_bytes.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// The backend: with no arguments it names its device (as cupsd asks at start), else it copies
// the job (the file named by its sixth argument, or standard input) to the path after
// "capture:" in DEVICE_URI, then renames it into place, so that a job is seen only whole.
const char kCaptureBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture"'
    exit 0
fi
out=${DEVICE_URI#capture:}
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi && mv "$out.part" "$out"
)";

// Polls every 20 ms and tests the condition before the clock, so a condition that already holds
// succeeds whatever the limit. The steady clock keeps changes of the system time out of the wait.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

CupsServer::CupsServer() = default;

CupsServer::~CupsServer() {
    // cupsd_ is -1 before start() and after a failed fork, and kill(-1) would signal every process
    // the user may signal. Waiting for the exit here means cupsd is gone before the member dir_
    // deletes the folder it works in.
    if (cupsd_ > 0) {
        kill(cupsd_, SIGTERM);
        waitpid(cupsd_, nullptr, 0);
    }
}

std::string CupsServer::missing() {
    std::string names;
    for (const char* program : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/sbin/cupsdisable",
                                "/usr/sbin/cupsreject", "/usr/bin/lp"}) {
        // Programs that can be executed are passed over; the rest are joined by their bare names,
        // so /usr/sbin/cupsd and /usr/bin/lp give "cupsd, lp".
        if (access(program, X_OK) == 0) continue;
        names += (names.empty() ? "" : ", ") + fs::path(program).filename().string();
    }
    return names;
}

// Call it once for each object. Folders, permissions and links that cannot be made throw, while a
// daemon or a queue that does not come up returns false.
bool CupsServer::start() {
    const fs::path root = dir_.path();
    // The backend runs as CUPS's own user (lp) when cupsd runs as root: it must reach the
    // folder and write the jobs into one.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const char* sub : {"bin/backend", "spool", "cache", "state", "tmp", "log", "jobs"})
        fs::create_directories(root / sub);
    fs::permissions(root / "jobs", fs::perms::all);
    // The server's own programs but for the backends: only the capture backend is there.
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups"))
        if (entry.path().filename() != "backend")
            fs::create_symlink(entry.path(), root / "bin" / entry.path().filename());
    writeFile(root / "bin/backend/capture", std::string_view(kCaptureBackend));
    // Mode 0755: the script was written as an ordinary file and needs the execute bits before it
    // can be run as a backend.
    fs::permissions(root / "bin/backend/capture",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    // The only Listen line names the socket, so no network port is opened. The policy lets every
    // operation through, so lpadmin and the other commands need no login.
    std::ofstream(root / "cupsd.conf") << "Listen " << socket() << "\n"
                                       << "LogLevel warn\n"
                                          "<Policy default>\n  <Limit All>\n"
                                          "    Order allow,deny\n    Allow all\n"
                                          "  </Limit>\n</Policy>\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n"
                                          "</Location>\n";
    std::ofstream(root / "cups-files.conf")
        << "ServerRoot " << root.string() << "\n"
        << "RequestRoot " << (root / "spool").string() << "\n"
        << "CacheDir " << (root / "cache").string() << "\n"
        << "StateDir " << (root / "state").string() << "\n"
        << "TempDir " << (root / "tmp").string() << "\n"
        << "ServerBin " << (root / "bin").string() << "\n"
        << "AccessLog " << (root / "log/access_log").string() << "\n"
        << "ErrorLog " << (root / "log/error_log").string() << "\n"
        << "PageLog " << (root / "log/page_log").string() << "\n";

    const std::string conf = (root / "cupsd.conf").string();
    const std::string files = (root / "cups-files.conf").string();
    const std::string out = (root / "log/cupsd.out").string();
    cupsd_ = fork();
    // The child leaves by _exit, so that the test's exit handlers and buffered output do not run a
    // second time in it.
    if (cupsd_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int said = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || said < 0 || dup2(in, 0) < 0 || dup2(said, 1) < 0 || dup2(said, 2) < 0)
            _exit(126);
        // With -f cupsd stays in the foreground, so the forked process is the daemon itself and
        // the destructor's signal reaches it.
        execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The socket's appearance is the sign that cupsd is up. A failed fork is reported at once,
    // without the wait.
    if (cupsd_ < 0 || !waitUntil([&] { return fs::exists(socket()); }, std::chrono::seconds(10))) {
        problem_ = "cupsd did not start: " + fileText(root / "log/cupsd.out") +
                   fileText(root / "log/error_log");
        return false;
    }
    // The scheme "capture" selects the backend script of that name, and the path after it is where
    // the script leaves the job. After -p, -E enables the queue and makes it accept jobs; before
    // it, the option would ask for encryption.
    return run("lpadmin -h " + socket() + " -p " + queue() +
               " -E -v capture:" + (root / "jobs/job").string() + " -m raw");
}

bool CupsServer::run(const std::string& command) {
    // Goes through a shell because the commands use quotes and &&.
    const ToolRun r = runTool({"-c", command}, {.program = "/bin/sh"});
    // lpadmin says on standard error that raw queues are deprecated; only the status counts.
    if (r.status == 0) return true;
    problem_ = command + ": " + r.out + r.err;
    return false;
}

// Collect each job before sending the next: all of them arrive under one name, so a later job
// replaces one still lying there. Removing the file makes the next call wait for a new job.
std::string CupsServer::waitForJob() {
    const fs::path job = dir_.path() / "jobs/job";
    if (!waitUntil([&] { return fs::exists(job); }, std::chrono::seconds(10))) return {};
    std::string bytes = fileText(job);
    fs::remove(job);
    return bytes;
}

// The reason stands between single quotes in the shell command, so it must not contain one. Jobs
// are refused only once the queue has been stopped, and either failure gives false.
bool CupsServer::stopQueue(const std::string& reason) {
    return run("cupsdisable -h " + socket() + " -r '" + reason + "' " + queue() +
               " && cupsreject -h " + socket() + " -r '" + reason + "' " + queue());
}

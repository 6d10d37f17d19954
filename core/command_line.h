// The command lines of radpack's programs (radpack, radpack-tool, radiosim, helpc), read one way
// with CLI11: --help and -h print the help of the program, or of the command they follow, on
// standard output and end with 0; --version prints "PROGRAM VERSION" wherever it is given; a
// word that looks like an option and names none is a usage error, never taken for a file name
// ("--" ends the options, for a file whose name begins with "-"). A usage error is one line
// "PROGRAM: why" on standard error, then the usage lines of the command and where to read more.
// Help is laid out to fit 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The width the help is laid out for.
constexpr std::size_t helpColumns = 80;

// `text` broken at blanks into lines of at most `width` characters (a longer word stays whole);
// a '\n' in `text` always breaks the line.
std::string wrapText(const std::string& text, std::size_t width);

class CommandLine {
  public:
    // `program` names the program in its help, its version line and its messages;
    // `usageExitCode` is the exit code of a usage error.
    CommandLine(std::string program, std::string description, int usageExitCode = 2);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& app() { return app_; }
    const std::string& program() const { return program_; }

    // A command under `parent` (the program, or a command that groups others), with its help
    // line; more on it goes in its footer, shown after that line in its own help. At most one
    // command is chosen at each level, so a later word that happens to be a command's name is an
    // argument ("radpack-tool trace show show").
    CLI::App& command(CLI::App& parent, const std::string& name, const std::string& description);
    // What runs when `command` is the one chosen (run); answers the exit code.
    void action(CLI::App& command, std::function<int()> run);
    // The usage lines of `app`, each following "usage: PROGRAM [COMMAND...] " in its help and in
    // a usage error; without them, "[OPTIONS]" or "COMMAND ...".
    void synopsis(const CLI::App& app, std::vector<std::string> lines);

    // Reads the words of `argv` and answers what ends the program at once: 0 after the help or
    // the version was printed on `out`, usageExitCode after a usage error told on `err`. Empty
    // when the program goes on: the options are set, and chosen() is the command named.
    std::optional<int> parse(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);
    // The command that the words named, the program itself when they named none.
    const CLI::App& chosen() const;
    // Runs the action of the chosen command, after a parse that went on. A command that groups
    // others and was named alone is a usage error ("db needs a command").
    int run(std::ostream& err);

    // Tells a usage error of the chosen command on `err` and answers usageExitCode.
    int usageError(const std::string& text, std::ostream& err) const;
    // The help of `app`, as --help prints it.
    std::string help(const CLI::App& app) const;
    // "radpack-tool db export": the words that name `app`.
    std::string path(const CLI::App& app) const;

  private:
    class Formatter;

    std::string program_;
    int usageExitCode_;
    CLI::App app_;
    std::shared_ptr<Formatter> formatter_;
    std::map<const CLI::App*, std::function<int()>> actions_;
};

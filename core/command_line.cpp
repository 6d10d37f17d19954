/*
 * Builds a command line on CLI11 with its own help layout and error texts. Commands are registered
 * first, with their actions and usage lines stored under the address of their CLI::App. parse then
 * reads the arguments and returns an exit code when the run should end there, or nothing when run
 * may call the chosen command's action. Help and usage errors both take their usage lines from the
 * one Formatter, and long lines go through wrapText.
 */
#include "core/command_line.h"

#include <algorithm>
#include <ostream>
#include <regex>
#include <sstream>

// Fills each line word by word and keeps the line breaks of the text. Continuation lines repeat
// the line's indent: "  ab cd" at width 5 becomes "  ab" and "  cd". Runs of blanks between words
// shrink to one.
std::string wrapText(const std::string& text, std::size_t width) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    bool firstLine = true;
    while (std::getline(lines, line)) {
        if (!firstLine) out += '\n';
        firstLine = false;
        std::istringstream words(line);
        std::string word;
        std::size_t column = 0;
        // Leading blanks of a line are kept: they indent it.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent != std::string::npos && indent > 0) {
            out.append(indent, ' ');
            column = indent;
        }
        const std::size_t start = column;
        while (words >> word) {
            // The first word of a line is placed whatever its length, so a word wider than the
            // limit overruns it uncut instead of leaving an empty line before it.
            if (column > start && column + 1 + word.size() > width) {
                out += '\n';
                out.append(start, ' ');
                column = start;
            }
            if (column > start) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
        }
    }
    return out;
}

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The column of the descriptions: after the longest name that leaves room for them.
std::size_t descriptionColumn(const std::vector<Entries>& lists) {
    // The 4 added to a name is two blanks before it and at least two after, so names up to 18
    // characters count here. A longest name of 9 gives column 13; below 8 the minimum of 12 holds.
    constexpr std::size_t widest = 22;
    std::size_t column = 12;
    for (const Entries& list : lists)
        for (const auto& entry : list)
            if (entry.first.size() + 4 <= widest) column = std::max(column, entry.first.size() + 4);
    return column;
}

// "  NAME   description", the descriptions wrapped within the help's width; a name too long
// for the column has its description on the next line.
std::string entries(const Entries& list, std::size_t column) {
    std::string out;
    for (const auto& [name, text] : list) {
        std::string line = "  " + name;
        if (line.size() + 2 > column) {
            out += line + '\n';
            line.clear();
        }
        // This only pads, never cuts: a name that would not fit was moved to its own line above,
        // leaving an empty one to fill with blanks.
        line.resize(column, ' ');
        std::string body = wrapText(text, helpColumns - column);
        for (std::size_t at = body.find('\n'); at != std::string::npos;
             at = body.find('\n', at + 1))
            body.insert(at + 1, column, ' ');
        out += line + body + '\n';
    }
    return out;
}

std::string optionName(const CLI::Option& option) {
    // Asks for all the names of the option, joined by commas; "-h,--help" then becomes "-h,
    // --help". A type size of 0 marks a flag, which takes no value and so shows no type.
    std::string names = option.get_name(false, true);
    for (std::size_t at = names.find(','); at != std::string::npos; at = names.find(',', at + 2))
        names.insert(at + 1, " ");
    if (option.get_type_size() != 0) names += " " + option.get_type_name();
    return names;
}

}  // namespace

// Help in radpack's own layout: the usage lines, the description (the line that the command
// list shows too), the details (CLI11's footer), the options and the commands.
class CommandLine::Formatter : public CLI::Formatter {
  public:
    std::map<const CLI::App*, std::vector<std::string>> synopses;

    std::vector<std::string> synopsisOf(const CLI::App& app) const {
        if (const auto it = synopses.find(&app); it != synopses.end()) return it->second;
        // With an empty filter CLI11 lists all declared subcommands; without an argument, as in
        // chosen, it lists those that were parsed.
        if (!app.get_subcommands({}).empty()) return {"COMMAND ..."};
        return {"[OPTIONS]"};
    }

    // A usage line too long for the help's width goes on under its first word, broken between
    // its parts: never inside brackets.
    std::string usage(const CLI::App& app, const std::string& name) const {
        std::string out;
        const char* lead = "usage: ";
        for (std::string line : synopsisOf(app)) {
            int depth = 0;
            // Blanks inside brackets are swapped for character 1, which wrapText does not split
            // at, so "[-a FILE] NAME" wraps as two words. The loop below turns them back after the
            // wrapping.
            for (char& c : line) {
                depth += c == '[' ? 1 : c == ']' ? -1 : 0;
                if (c == ' ' && depth > 0) c = '\x01';
            }
            const std::string head = lead + name + " ";
            std::string body = wrapText(line, helpColumns - head.size());
            for (std::size_t at = 0; at < body.size(); ++at) {
                if (body[at] == '\x01') body[at] = ' ';
                if (body[at] == '\n') body.insert(at + 1, head.size(), ' ');
            }
            out += head + body + '\n';
            // Seven blanks, as wide as "usage: ", so that further usage lines stand under the
            // first.
            lead = "       ";
        }
        return out;
    }

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode) const override {
        std::string out = usage(*app, name);
        if (!app->get_description().empty())
            out += '\n' + wrapText(app->get_description(), helpColumns) + '\n';
        if (!app->get_footer().empty())
            out += '\n' + wrapText(app->get_footer(), helpColumns) + '\n';
        // Each group of options under its name ("Options", "Faults") in lower case, then the
        // commands.
        std::vector<std::string> titles;
        std::vector<Entries> lists;
        for (const std::string& group : app->get_groups()) {
            // CLI11 hides options by giving them an empty group name.
            if (group.empty()) continue;
            Entries list;
            for (const CLI::Option* option : app->get_options([&](const CLI::Option* o) {
                     return o->nonpositional() && o->get_group() == group;
                 }))
                list.emplace_back(optionName(*option), option->get_description());
            titles.push_back(CLI::detail::to_lower(group));
            lists.push_back(std::move(list));
        }
        Entries commands;
        for (const CLI::App* sub : app->get_subcommands({}))
            commands.emplace_back(sub->get_name(), sub->get_description());
        titles.push_back("commands");
        lists.push_back(std::move(commands));
        // One column for all the lists, so descriptions line up across the groups; titles and
        // lists must therefore stay in step by index, with the commands last.
        const std::size_t column = descriptionColumn(lists);
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (!lists[i].empty()) out += '\n' + titles[i] + ":\n" + entries(lists[i], column);
        return out;
    }
};

CommandLine::CommandLine(std::string program, std::string description, int usageExitCode)
    : program_(std::move(program)),
      usageExitCode_(usageExitCode),
      app_(std::move(description), program_),
      formatter_(std::make_shared<Formatter>()) {
    // Commands made later take these over from the program.
    app_.formatter(formatter_);
    app_.set_help_flag("-h,--help", "show this help and exit");
    app_.set_version_flag("--version", program_ + " " RADPACK_VERSION, "show the version and exit");
    // An unknown word is told in this program's words (parse), and --version works after a
    // command's name too.
    app_.allow_extras();
    app_.fallthrough();
}

CLI::App& CommandLine::command(CLI::App& parent, const std::string& name,
                               const std::string& description) {
    // At most one subcommand is taken, which chosen relies on. None is accepted too, so that a
    // missing command is reported by run in this program's words.
    parent.require_subcommand(0, 1);
    CLI::App& command = *parent.add_subcommand(name, description);
    command.footer("");  // CLI11 would hand the parent's down
    return command;
}

void CommandLine::action(CLI::App& command, std::function<int()> run) {
    // Stored only, to be called by run after parsing; a second action for the same command
    // replaces the first.
    actions_[&command] = std::move(run);
}

// The lines leave out "usage:" and the command's name, which the formatter puts in front.
void CommandLine::synopsis(const CLI::App& app, std::vector<std::string> lines) {
    formatter_->synopses[&app] = std::move(lines);
}

namespace {
// CLI11's "--lines: 1 required N missing" as "--lines wants N".
std::string plainWords(const std::string& what) {
    static const std::regex missing(R"(^(\S+): \d+ required (.+) missing$)");
    std::smatch m;
    if (std::regex_match(what, m, missing)) return m[1].str() + " wants " + m[2].str();
    return what;
}
}  // namespace

std::optional<int> CommandLine::parse(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err) {
    // The help and version exceptions derive from ParseError, so their handlers must stay ahead of
    // its handler, or asking for help would end as a usage error.
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << help(chosen()) << std::flush;
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << help(chosen()) << std::flush;
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n' << std::flush;
        return 0;
    } catch (const CLI::ParseError& e) {
        return usageError(plainWords(e.what()), err);
    }
    // CLI11 may keep the "--" that ends the options among the words left over; after it, a
    // word is an argument whatever it looks like.
    bool options = true;
    std::string word;
    // Collects the words left over by the subcommands as well; only the first one is reported.
    for (const std::string& extra : app_.remaining(true)) {
        if (extra != "--") {
            word = extra;
            break;
        }
        options = false;
    }
    if (word.empty()) return std::nullopt;
    // A lone "-" counts as a word, not an option. "-x" is an unknown option, but after a "--"
    // found here it is an unexpected argument.
    if (options && word.size() > 1 && word[0] == '-')
        return usageError("unknown option '" + word + "'", err);
    const CLI::App& at = chosen();
    if (!at.get_subcommands({}).empty()) {
        const std::string named = path(at);
        // For a command db of radpack, the path "radpack db" is cut at 8 to "db", giving "unknown
        // command 'db foo'". The program itself has nothing after its name, and cutting there
        // would throw.
        const std::string words = named == program_ ? "" : named.substr(program_.size() + 1) + " ";
        return usageError("unknown command '" + words + word + "'", err);
    }
    return usageError("unexpected argument '" + word + "'", err);
}

// Follows the parsed subcommands down to the deepest one; it is the program itself when no command
// was given.
const CLI::App& CommandLine::chosen() const {
    const CLI::App* app = &app_;
    for (std::vector<CLI::App*> subs = app->get_subcommands(); !subs.empty();
         subs = app->get_subcommands())
        app = subs.front();
    return *app;
}

int CommandLine::run(std::ostream& err) {
    const CLI::App& at = chosen();
    if (const auto it = actions_.find(&at); it != actions_.end()) return it->second();
    // Must come before the next line, whose substr would start past the end of the program's bare
    // name and throw.
    if (&at == &app_) return usageError("no command given", err);
    return usageError(path(at).substr(program_.size() + 1) + " needs a command", err);
}

// Prints the message with the usage of the chosen command and returns the exit code for the caller
// to pass on; it does not end the program.
int CommandLine::usageError(const std::string& text, std::ostream& err) const {
    const CLI::App& at = chosen();
    err << program_ << ": " << text << '\n'
        << formatter_->usage(at, path(at)) << "(" << path(at) << " --help tells more)\n"
        << std::flush;
    return usageExitCode_;
}

// Calls the formatter directly so that the usage line carries the full path, not just the
// command's last word.
std::string CommandLine::help(const CLI::App& app) const {
    return formatter_->make_help(&app, path(app), CLI::AppFormatMode::Normal);
}

// Climbs the parents up to the program, putting each name in front: add, then "db add", then
// "radpack db add".
std::string CommandLine::path(const CLI::App& app) const {
    std::string words = app.get_name();
    for (const CLI::App* up = app.get_parent(); up != nullptr; up = up->get_parent())
        words = up->get_name() + " " + words;
    return words;
}

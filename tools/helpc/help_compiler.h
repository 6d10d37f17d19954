// The help compiler: turns the readable help source into the contents of a help file
// (tv/help_file.h) and into the header that names the program's help contexts. The source,
// UTF-8 text:
//
//   ; a comment line
//   .range hcDBWindowContexts = 24-67   a run of help contexts that shares one status line
//   .topic DatabaseWindow               a topic
//   .context hcDBWindow = 24            a help context of the program, leading to the topic
//                                       above it; the name is the one the code uses
//   .context hcDefaultPacks = 43-46     a control whose items have contexts of their own
//                                       (radio buttons: the control's, plus the item's index)
//   Lines of text. Consecutive lines form a paragraph, wrapped to the window's width; a line
//   that starts with a space is shown as it stands; an empty line stays an empty line.
//   {Send a pack:SendPack} is a cross reference shown as "Send a pack" leading to the topic
//   SendPack; the target may also be a help context's name; {Index} is short for
//   {Index:Index}. "{{" and "}}" stand for the braces themselves.
//
// The topic named "Index" is the help index. Characters must exist in code page 437. Context
// and range names start with "hc"; a topic may have any number of contexts, or none (then it
// is reached only through references).
#pragma once

#include <string>
#include <vector>

#include "tv/help_file.h"

// A named help context: `first`, or `first` to `last` for a control with items.
struct HelpContextName {
    std::string name;
    ushort first;
    ushort last;
};

struct HelpCompileResult {
    THelpFile::Contents contents;
    // In the order of the source.
    std::vector<HelpContextName> contexts;
    std::vector<HelpContextName> ranges;
    // "name:line: what is wrong", one per problem; contents are only usable without errors.
    std::vector<std::string> errors;
};

// `sourceName` only names the source in the messages.
HelpCompileResult compileHelp(const std::string& source, const std::string& sourceName);

// The C++ header that names the contexts and ranges of a compile without errors.
std::string helpContextsHeader(const HelpCompileResult& result, const std::string& sourceName);

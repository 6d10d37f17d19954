// The help compiler: turns the readable help source into the contents of a help file
// (tv/help_file.h). The source, UTF-8 text:
//
//   ; a comment line
//   .topic Index                    a topic reached only through references
//   .topic DatabaseWindow = 24      a topic with its help contexts: numbers, ranges (25-40),
//   .topic Menus = 25-40, 43         separated by commas
//   Lines of text. Consecutive lines form a paragraph, wrapped to the window's width; a line
//   that starts with a space is shown as it stands; an empty line stays an empty line.
//   {Send a pack:SendPack} is a cross reference shown as "Send a pack" leading to the topic
//   SendPack; the target may also be a help context number; {Index} is short for {Index:Index}.
//   "{{" and "}}" stand for the braces themselves.
//
// The topic named "Index" is the help index. Characters must exist in code page 437.
#pragma once

#include <string>
#include <vector>

#include "tv/help_file.h"

struct HelpCompileResult {
    THelpFile::Contents contents;
    // "name:line: what is wrong", one per problem; contents are only usable without errors.
    std::vector<std::string> errors;
};

// `sourceName` only names the source in the messages.
HelpCompileResult compileHelp(const std::string& source, const std::string& sourceName);

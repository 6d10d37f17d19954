// Answers message boxes from a script and records what they said, so tests can check both the
// questions and the path taken after each answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/commands.h"
#include "tv/msgbox.h"

class MessageScript {
  public:
    struct Shown {
        std::string text;  // as given, centring characters included
        ushort options;
    };

    // Each box takes the next answer; with none left it answers cmCancel.
    explicit MessageScript(std::vector<ushort> answers = {})
        : answers_(answers.begin(), answers.end()) {
        previous_ = setMessageBoxHandler([this](const std::string& msg, ushort options) {
            shown.push_back({msg, options});
            if (answers_.empty()) return static_cast<ushort>(cmCancel);
            const ushort a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    ~MessageScript() { setMessageBoxHandler(previous_); }
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    // The texts shown, without the centring characters.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Shown& s : shown)
            out.push_back(plainMessageText(s.text));
        return out;
    }

    std::vector<Shown> shown;

  private:
    std::deque<ushort> answers_;
    MessageBoxHandler previous_;
};

// Answers from a script for the questions the code under test asks, and what it asked: model
// code asks a Decider, screens a message box (support/message_script.h). Each question takes the
// next answer; once the script has run out the answer is cmCancel.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"

class AnswerScript {
  public:
    struct Shown {
        std::string text;  // as given, centring characters included
        ushort options;
    };

    explicit AnswerScript(std::vector<ushort> answers = {})
        : answers_(answers.begin(), answers.end()) {}

    ushort answer(const std::string& text, ushort options) {
        shown.push_back({text, options});
        if (answers_.empty()) return cmCancel;
        const ushort a = answers_.front();
        answers_.pop_front();
        return a;
    }

    // The texts asked, without the centring characters.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Shown& s : shown)
            out.push_back(plainMessageText(s.text));
        return out;
    }

    std::vector<Shown> shown;

  private:
    std::deque<ushort> answers_;
};

// The Decider handed to model code under test.
class ScriptedDecider : public Decider, public AnswerScript {
  public:
    using AnswerScript::AnswerScript;
    ushort ask(const std::string& message, ushort options) override {
        return answer(message, options);
    }
};

// A Decider that answers from a script and records what it was told, so tests of the models
// can check both the questions and the path taken after each answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/decider.h"

class ScriptedDecider : public Decider {
  public:
    struct Shown {
        std::string text;  // as given, centring characters included
        ushort options;
    };

    // Each question takes the next answer; with none left it answers cmCancel.
    explicit ScriptedDecider(std::vector<ushort> answers = {})
        : answers_(answers.begin(), answers.end()) {}

    ushort ask(const std::string& message, ushort options) override {
        shown.push_back({message, options});
        if (answers_.empty()) return cmCancel;
        const ushort answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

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
};

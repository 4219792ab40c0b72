#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/front_end.h"

namespace railmate::testing_support {

// A front-end that records what the engine asked of the person and answers Yes/No questions from
// a script: the next of `answers`, else `yes_no_answer`, else the unattended answer.
class RecordingFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string& text) override { messages.push_back(text); }
  bool ask_yes_no(const std::string& question, bool unattended_answer) override {
    questions.push_back(question);
    if (answers.empty()) return yes_no_answer.value_or(unattended_answer);
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override {
    pictures.push_back(image_bytes);
    return std::nullopt;
  }
  void open_address(const std::string& url) override { opened.push_back(url); }
  void end_program(int exit_code) override { end_codes.push_back(exit_code); }

  std::deque<bool> answers;
  std::optional<bool> yes_no_answer;

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> pictures;
  std::vector<std::string> opened;
  std::vector<int> end_codes;
};

}  // namespace railmate::testing_support

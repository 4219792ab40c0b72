#pragma once

#include <functional>
#include <utility>

#include "core/front_end.h"

namespace railmate {

// The front-end as one account's parts see it: questions and messages go to the program's
// front-end; "end the program" ends this account, and the engine decides whether the program
// ends with it.
class AccountFrontEnd final : public FrontEnd {
 public:
  AccountFrontEnd(FrontEnd& front_end, std::function<void(int exit_code)> end_account)
      : front_end_(front_end), end_account_(std::move(end_account)) {}

  void show_message(const std::string& text) override { front_end_.show_message(text); }
  bool ask_yes_no(const std::string& question, bool unattended_answer) override {
    return front_end_.ask_yes_no(question, unattended_answer);
  }
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override {
    return front_end_.ask_picture_code(image_bytes);
  }
  void open_address(const std::string& url) override { front_end_.open_address(url); }
  void end_program(int exit_code) override { end_account_(exit_code); }

 private:
  FrontEnd& front_end_;
  std::function<void(int exit_code)> end_account_;
};

}  // namespace railmate

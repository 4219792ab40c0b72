#pragma once

#include <optional>

#include "core/front_end.h"
#include "core/stop.h"

namespace railmate {

// The front-end as the engine's parts see it: ending the program first requests the stop, so
// every wait and retry loop on the call stack ends and the program exits once it has unwound.
// The first exit code asked for wins.
class StoppingFrontEnd final : public FrontEnd {
 public:
  StoppingFrontEnd(FrontEnd& front_end, StopSource& stop) : front_end_(front_end), stop_(stop) {}

  void show_message(const std::string& text) override { front_end_.show_message(text); }
  bool ask_yes_no(const std::string& question, bool unattended_answer) override {
    return front_end_.ask_yes_no(question, unattended_answer);
  }
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override {
    return front_end_.ask_picture_code(image_bytes);
  }
  void open_address(const std::string& url) override { front_end_.open_address(url); }
  void end_program(int exit_code) override {
    stop_.request();
    if (exit_code_) return;
    exit_code_ = exit_code;
    front_end_.end_program(exit_code);
  }

  // Whether something asked the program to end, and with which code.
  bool ended() const { return exit_code_.has_value(); }
  int exit_code() const { return exit_code_.value_or(0); }

 private:
  FrontEnd& front_end_;
  StopSource& stop_;
  std::optional<int> exit_code_;
};

}  // namespace railmate

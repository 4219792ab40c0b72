#pragma once

#include "core/front_end.h"

#include <filesystem>
#include <iosfwd>

namespace railmate {

class Terminal;

// The front-end without windows: messages on stderr, answers from the terminal, and without
// one the answers that let an unattended run go on.
class HeadlessFrontEnd final : public FrontEnd {
 public:
  // Picture codes are written into `picture_dir`.
  HeadlessFrontEnd(Terminal& terminal, std::ostream& err, std::filesystem::path picture_dir);

  void show_message(const std::string& text) override;
  bool ask_yes_no(const std::string& question, bool unattended_answer) override;
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override;
  void open_address(const std::string& url) override;
  // The run's loop ends with the engine's stop; the engine keeps the code.
  void end_program(int) override {}

 private:
  Terminal& terminal_;
  std::ostream& err_;
  std::filesystem::path picture_dir_;
};

}  // namespace railmate

#pragma once

#include <optional>
#include <string>

namespace railmate {

// What the engine needs from a person. The GUI answers with dialogs; the headless front-end
// with the terminal, or with the answer that lets an unattended run go on.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  virtual void show_message(const std::string& text) = 0;

  // `unattended_answer` is what a front-end without a person takes.
  virtual bool ask_yes_no(const std::string& question, bool unattended_answer) = 0;

  // The picture code the person reads from `image_bytes` (a PNG or JPEG); nullopt when nobody
  // can answer.
  virtual std::optional<std::string> ask_picture_code(const std::string& image_bytes) = 0;

  // Opens an address with the desktop's default handler.
  virtual void open_address(const std::string& url) = 0;

  // Ends the program with `exit_code` once control returns to the event loop.
  virtual void end_program(int exit_code) = 0;
};

}  // namespace railmate

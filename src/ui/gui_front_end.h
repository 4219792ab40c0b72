#pragma once

#include "core/front_end.h"

#include <optional>

class QWidget;

namespace railmate {

// The front-end with windows: message boxes and questions modal to the whole program, a dialog
// that shows the picture code, the desktop's default handler for addresses.
class GuiFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string& text) override;
  bool ask_yes_no(const std::string& question, bool unattended_answer) override;
  std::optional<std::string> ask_picture_code(const std::string& image_bytes) override;
  void open_address(const std::string& url) override;
  // The engine's stop has been requested by now; the application leaves its event loop once
  // control is back there.
  void end_program(int exit_code) override;
};

}  // namespace railmate

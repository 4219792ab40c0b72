/*
 * Prompts on standard error and reads lines from standard input, with echo switched off for hidden
 * entries. EchoOff puts the saved settings back when its scope ends, whether or not a line was
 * read.
 */
#include "terminal.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace railmate {
namespace {

// Switches echo off for its lifetime.
class EchoOff {
 public:
  EchoOff() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  // Declared before active_, whose initializer fills it; in the other order {} would wipe the
  // settings just saved.
  termios saved_{};
  bool active_;
};

}  // namespace

bool ProcessTerminal::interactive() const { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ProcessTerminal::read_line(const std::string& prompt, bool echo) {
  std::cerr << prompt << std::flush;
  std::string line;
  bool got = false;
  if (echo) {
    got = static_cast<bool>(std::getline(std::cin, line));
  } else {
    EchoOff quiet;
    got = static_cast<bool>(std::getline(std::cin, line));
    std::cerr << '\n';  // the Enter key was not echoed
  }
  // Enter alone gives an empty string, not nullopt.
  if (!got) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace railmate

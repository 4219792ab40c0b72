#pragma once

#include <optional>
#include <string>

namespace railmate {

// The person at the terminal, if any. Prompts go to stderr, since stdout carries the log.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // True when a person can answer: standard input is a terminal.
  virtual bool interactive() const = 0;
  // One line without its line end; nullopt at end of input. `echo` false hides what is typed.
  virtual std::optional<std::string> read_line(const std::string& prompt, bool echo) = 0;
};

// Standard input and standard error of this process.
class ProcessTerminal final : public Terminal {
 public:
  bool interactive() const override;
  std::optional<std::string> read_line(const std::string& prompt, bool echo) override;
};

}  // namespace railmate

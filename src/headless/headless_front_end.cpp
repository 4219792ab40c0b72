/*
 * Lets a run without windows talk to a person through the terminal. Messages and questions are
 * written to err_, while answers are read from terminal_. Both asking methods first check that
 * someone can type, and otherwise return the unattended answer or no code. A picture code goes
 * through a file, whose path is printed before the prompt.
 */
#include "headless_front_end.h"

#include "terminal.h"

#include <QDir>
#include <QTemporaryFile>

#include <ostream>

namespace railmate {
namespace {

// rfind with position 0 matches only at the start, so this is a prefix test; empty or unknown
// bytes get ".img".
std::string picture_suffix(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return ".png";
  if (bytes.rfind("\xFF\xD8", 0) == 0) return ".jpg";
  if (bytes.rfind("GIF8", 0) == 0) return ".gif";
  return ".img";
}

// Owner-only, under a name nobody can predict; kept for the person to open.
std::optional<std::string> write_picture(const std::filesystem::path& dir, const std::string& bytes) {
  QTemporaryFile file(QDir(QString::fromStdString(dir.string())).filePath("railmate-code-XXXXXX") +
                      QString::fromStdString(picture_suffix(bytes)));
  // Otherwise the destructor would delete the file on return, before its path is even printed.
  file.setAutoRemove(false);
  if (!file.open()) return std::nullopt;
  const auto written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  file.close();
  // A short write leaves a damaged picture. It is removed by hand because automatic removal is
  // off.
  if (written != static_cast<qint64>(bytes.size())) {
    file.remove();
    return std::nullopt;
  }
  // After open() this is the real name, with the X's replaced.
  return file.fileName().toStdString();
}

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(Terminal& terminal, std::ostream& err, std::filesystem::path picture_dir)
    : terminal_(terminal), err_(err), picture_dir_(std::move(picture_dir)) {}

void HeadlessFrontEnd::show_message(const std::string& text) { err_ << text << std::endl; }

bool HeadlessFrontEnd::ask_yes_no(const std::string& question, bool unattended_answer) {
  err_ << question << std::endl;
  if (!terminal_.interactive()) {
    err_ << "(no terminal: answered " << (unattended_answer ? "yes" : "no") << ")" << std::endl;
    return unattended_answer;
  }
  for (;;) {
    const std::optional<std::string> answer = terminal_.read_line("[y/n] ", true);
    // End of input takes the unattended answer; asking again would loop forever. Other text, even
    // "yes", repeats the prompt.
    if (!answer) return unattended_answer;
    if (*answer == "y" || *answer == "Y") return true;
    if (*answer == "n" || *answer == "N") return false;
  }
}

std::optional<std::string> HeadlessFrontEnd::ask_picture_code(const std::string& image_bytes) {
  if (!terminal_.interactive()) {
    err_ << "The login server asks for a picture code, and there is no terminal to type it." << std::endl;
    return std::nullopt;
  }
  // Without a file there is nothing to read the code from, so no code is returned and log_in()
  // gives up the login.
  const std::optional<std::string> path = write_picture(picture_dir_, image_bytes);
  if (!path) {
    err_ << "The picture code could not be written to " << picture_dir_.string() << std::endl;
    return std::nullopt;
  }
  err_ << "Picture code: " << *path << std::endl;
  return terminal_.read_line("Code shown in the picture: ", true);
}

void HeadlessFrontEnd::open_address(const std::string& url) { err_ << "Open in a browser: " << url << std::endl; }

}  // namespace railmate

#include "gui_front_end.h"

#include "picture_code_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace railmate {
namespace {

constexpr const char* kTitle = "Railmate";

// Modal to every window of the program, as the program's questions block all of them.
QMessageBox::StandardButton run_box(QMessageBox::Icon icon, const std::string& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, kTitle, QString::fromStdString(text), buttons, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void GuiFrontEnd::show_message(const std::string& text) { run_box(QMessageBox::Information, text, QMessageBox::Ok); }

bool GuiFrontEnd::ask_yes_no(const std::string& question, bool) {
  return run_box(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> GuiFrontEnd::ask_picture_code(const std::string& image_bytes) {
  PictureCodeDialog dialog(image_bytes, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.code();
}

void GuiFrontEnd::open_address(const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

void GuiFrontEnd::end_program(int exit_code) {
  // Queued: the handler that asked unwinds first, its waits already ended by the stop.
  QTimer::singleShot(0, qApp, [exit_code] { QCoreApplication::exit(exit_code); });
}

}  // namespace railmate

#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace railmate {

// Shows a picture code and takes the characters the person reads from it.
class PictureCodeDialog : public QDialog {
  Q_OBJECT

 public:
  PictureCodeDialog(const std::string& image_bytes, QWidget* parent = nullptr);

  std::string code() const;

 private:
  QLineEdit* code_edit_;
};

}  // namespace railmate

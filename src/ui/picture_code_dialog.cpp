/*
 * Asks for the characters in a picture: the constructor decodes the image above a text box, Ok and
 * Cancel end the dialog, and code() hands back what was typed.
 */
#include "picture_code_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace railmate {

PictureCodeDialog::PictureCodeDialog(const std::string& image_bytes, QWidget* parent)
    : QDialog(parent), code_edit_(new QLineEdit(this)) {
  setWindowTitle("Railmate - 验证码");
  setWindowModality(Qt::ApplicationModal);
  auto* picture = new QLabel(this);
  QPixmap pixmap;
  // The format is detected from the bytes themselves; bytes that are no image leave the pixmap
  // null and the label blank.
  pixmap.loadFromData(reinterpret_cast<const uchar*>(image_bytes.data()), static_cast<uint>(image_bytes.size()));
  picture->setPixmap(pixmap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("请输入验证码:", this));
  layout->addWidget(picture);
  layout->addWidget(code_edit_);
  layout->addWidget(buttons);
  code_edit_->setFocus();
}

// Surrounding blanks are cut, so " ab3 " gives "ab3"; whether Ok or Cancel ended the dialog is
// told only by its result.
std::string PictureCodeDialog::code() const { return code_edit_->text().trimmed().toStdString(); }

}  // namespace railmate

/*
 * Makes a page of one label on a new widget owned by `parent`: text wrapped, kept at the top left,
 * selectable by mouse.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "pages.h"

namespace railmate {

QWidget* make_text_page(const QString& text, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(text, page);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  return page;
}

}  // namespace railmate

#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace railmate {

// Small makers for the pages: every control carries its name from the window's design.

inline QPushButton* named_button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

inline QLabel* named_label(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

// A box the program writes and the user only reads.
inline QLineEdit* named_box(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setReadOnly(true);
  return box;
}

// Shows `source`'s text now and whenever `changed` says it changed.
template <class Widget, class Source, class Signal>
void show_text(Widget* widget, const QString& now, Source* source, Signal changed) {
  widget->setText(now);
  QObject::connect(source, changed, widget, &Widget::setText);
}

// Runs `action` with the button disabled, so a click cannot start it again inside its own waits.
template <class Action>
void while_disabled(QPushButton* button, Action action) {
  QObject::connect(button, &QPushButton::clicked, button, [button, action] {
    const QPointer<QPushButton> alive(button);  // the window may close inside the action's waits
    button->setEnabled(false);
    action();
    if (alive) alive->setEnabled(true);
  });
}

}  // namespace railmate

#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace railmate::testing_support {

// The child of `parent` with the objectName `name`; fails the test when there is none.
template <class Widget>
Widget* child(const QWidget& parent, const char* name) {
  auto* widget = parent.findChild<Widget*>(QString::fromUtf8(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace railmate::testing_support

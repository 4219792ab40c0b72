/*
 * Builds the help page by adding two link labels, mail and web site, under a plain text page. Both
 * go through one helper, which sends clicks to the front end and hides a label without an address.
 * The addresses are read once, while the page is built.
 */
#include <QVBoxLayout>

#include "core/front_end.h"
#include "pages.h"
#include "views/clickable_label.h"

namespace railmate {

namespace {

// A link-styled label that opens `address` through the front end; not shown without an address.
ClickableLabel* address_label(const char* name, const QString& caption, const std::string& address,
                              const MainWindowState& state, QWidget* parent) {
  auto* label = new ClickableLabel(caption, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #0645ad;"));
  label->setVisible(!address.empty());
  FrontEnd& front_end = state.front_end;
  // The lambda copies address because the caller's string may be a temporary, while the front end
  // is held by reference and must outlive the label.
  QObject::connect(label, &ClickableLabel::clicked, label, [&front_end, address] {
    if (!address.empty()) front_end.open_address(address);
  });
  return label;
}

}  // namespace

QWidget* make_help_page(const MainWindowState& state, QWidget* parent) {
  QWidget* page =
      make_text_page(QStringLiteral("挂机后程序自己上客、发车、接受线路、升级和领取奖励，"
                                    "所做的一切都写在下方的日志里。\n设置在“软件设置”页修改，立即生效；按“保存”写入设置文件，下次登录仍然有效。"),
                     parent);
  // The cast is unchecked, so make_text_page must keep giving its page a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  const std::string& mail = state.support_mail;
  // An empty mail stays empty here; a bare "mailto:" would count as an address and make the label
  // visible.
  layout->addWidget(address_label("标签13", QStringLiteral("发现BUG请发邮件：") + QString::fromStdString(mail),
                                  mail.empty() ? mail : "mailto:" + mail, state, page));
  layout->addWidget(address_label("标签14", QStringLiteral("官方网站: ") + QString::fromStdString(state.maker_site),
                                  state.maker_site, state, page));
  return page;
}

}  // namespace railmate

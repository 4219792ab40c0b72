/*
 * Builds the friends page: a caption and a refresh button above a wide table of friends and a
 * narrow checklist. Both views read models held by the session, so a refresh needs no code here to
 * update them.
 */
#include <QGridLayout>
#include <QListView>

#include "game/friends_loader.h"
#include "pages.h"
#include "views/report_view.h"
#include "widgets.h"

namespace railmate {

QWidget* make_friends_page(const MainWindowState& state, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* grid = new QGridLayout(page);
  FriendsState& friends = state.friends;
  // The current caption is read once because the signal reports only later changes.
  auto* count = named_label("标签1", QString::fromStdString(friends.view.caption()), page);
  QObject::connect(&friends.view, &FriendsModel::caption_changed, count, &QLabel::setText);
  auto* refresh = named_button("按钮_刷新好友", QStringLiteral("刷新好友"), page);
  MainWindowActions& actions = state.actions;
  while_disabled(refresh, [&actions] { actions.refresh_friends(); });
  auto* frame = new QWidget(page);
  frame->setObjectName(QStringLiteral("图片框3"));
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->setContentsMargins(0, 0, 0, 0);
  frame_layout->addWidget(new ReportView(friends.view, QStringLiteral("好友列表"), frame));
  auto* checklist = new QListView(page);
  checklist->setObjectName(QStringLiteral("选择列表框_好友1"));
  checklist->setModel(&friends.checklist);
  // Lets the view measure one row for all, which keeps long lists quick to lay out.
  checklist->setUniformItemSizes(true);
  grid->addWidget(count, 0, 0);
  grid->addWidget(refresh, 0, 1, Qt::AlignRight);
  grid->addWidget(frame, 1, 0);
  grid->addWidget(checklist, 1, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);
  return page;
}

}  // namespace railmate

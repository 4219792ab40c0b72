/*
 * Builds the event page: a list of counts with pictures, a progress row, the action buttons and a
 * quiz box. The counts pass through a proxy model that adds the icons, so the event's own model
 * carries only a picture number. Progress, texts and button states are read once and then follow
 * the event's signals, and clicks on the scan, mix and refresh buttons call back into the event.
 * The event is held by reference and is not owned by the page.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QListView>
#include <QProgressBar>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "automation/mid_autumn/mid_autumn.h"
#include "feature_pages.h"
#include "widgets.h"

namespace railmate {

namespace {

// The counts with their pictures: each item's data value names its image.
class CountIcons : public QIdentityProxyModel {
 public:
  explicit CountIcons(QObject* parent) : QIdentityProxyModel(parent) {
    // All icons are painted once here, because a view asks for decorations on every repaint. The
    // array size has to match the image numbers mid_autumn_icon can draw, 0 to 6.
    for (int image = 0; image < static_cast<int>(icons_.size()); ++image) icons_[image] = mid_autumn_icon(image);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Only the decoration is replaced; text and all other roles come unchanged from the source
    // model.
    if (role != Qt::DecorationRole) return QIdentityProxyModel::data(index, role);
    const int image = QIdentityProxyModel::data(index, Qt::UserRole).toInt();
    // A number outside the array gives an empty QVariant, which the view takes as no picture. For
    // example 6 shows the last icon and 7 shows none.
    return image >= 0 && image < static_cast<int>(icons_.size()) ? QVariant(icons_[image]) : QVariant();
  }

 private:
  std::array<QIcon, 7> icons_;
};

// The signal type is a template parameter so that any MidAutumn signal carrying a bool can be
// passed. The button is the receiver, so the connection ends with it.
template <class Signal>
QPushButton* event_button(const char* name, const QString& caption, bool enabled_now, MidAutumn& event,
                          Signal changed, QWidget* parent) {
  auto* button = named_button(name, caption, parent);
  button->setEnabled(enabled_now);
  QObject::connect(&event, changed, button, &QPushButton::setEnabled);
  return button;
}

QWidget* make_quiz(QWidget* parent) {
  auto* quiz = new QGroupBox(QStringLiteral("题目"), parent);
  auto* layout = new QVBoxLayout(quiz);
  auto* question = named_box("编辑框6", quiz);
  layout->addWidget(question);
  auto* answers = new QHBoxLayout;
  const std::pair<const char*, const char*> buttons[] = {{"按钮13", "A"}, {"按钮14", "B"}, {"按钮15", "C"}};
  for (const auto& [name, caption] : buttons) answers->addWidget(named_button(name, QString::fromUtf8(caption), quiz));
  layout->addLayout(answers);
  return quiz;
}

}  // namespace

QWidget* make_mid_autumn_page(MidAutumn& event, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* counts = new QListView(page);
  counts->setObjectName(QStringLiteral("超级列表框_中秋猜题"));
  // The proxy is a child of the view and is deleted with it. Neither setSourceModel nor setModel
  // takes ownership, so the event's model stays with the event.
  auto* icons = new CountIcons(counts);
  icons->setSourceModel(&event.counts());
  counts->setModel(icons);
  counts->setViewMode(QListView::IconMode);
  // The size equals the 48 pixels the icons are painted at, so they are not scaled. The 80 pixel
  // grid leaves room for the text below each.
  counts->setIconSize(QSize(48, 48));
  counts->setGridSize(QSize(80, 80));
  // Icon mode would otherwise let the user drag items about; Static pins them, and Adjust lays
  // them out again when the view is resized.
  counts->setMovement(QListView::Static);
  counts->setResizeMode(QListView::Adjust);
  layout->addWidget(counts, 1);

  auto* progress = new QProgressBar(page);
  progress->setObjectName(QStringLiteral("进度条2"));
  // The range must be set before the value, because QProgressBar ignores a value outside its
  // range. With the default maximum of 100, a value of 150 out of 200 would be dropped.
  progress->setRange(0, event.progress_maximum());
  progress->setValue(event.progress());
  // The same order matters later: a value above the old maximum shows only if the new maximum
  // arrives first. A maximum below the shown value resets the bar.
  QObject::connect(&event, &MidAutumn::progress_maximum_changed, progress, [progress](int maximum) { progress->setMaximum(maximum); });
  QObject::connect(&event, &MidAutumn::progress_changed, progress, &QProgressBar::setValue);
  auto* asking = named_label("标签18", {}, page);
  show_text(asking, event.asking_text(), &event, &MidAutumn::asking_text_changed);
  auto* done = named_label("标签19", {}, page);
  show_text(done, event.progress_text(), &event, &MidAutumn::progress_text_changed);
  auto* status = new QHBoxLayout;
  status->addWidget(progress, 1);
  status->addWidget(asking);
  status->addWidget(done);
  layout->addLayout(status);

  auto* actions = new QGroupBox(QStringLiteral("功能区"), page);
  actions->setObjectName(QStringLiteral("功能区"));
  auto* buttons = new QHBoxLayout(actions);
  auto* scan = event_button("按钮17", QStringLiteral("扫描好友"), event.scan_enabled(), event, &MidAutumn::scan_enabled_changed, actions);
  // The event is the context object of these click connections, so they end when either the button
  // or the event is destroyed.
  QObject::connect(scan, &QPushButton::clicked, &event, [&event] { event.scan_friends_for_mooncakes(); });
  auto* mix = event_button("按钮18", QStringLiteral("合成月饼"), event.mix_enabled(), event, &MidAutumn::mix_enabled_changed, actions);
  QObject::connect(mix, &QPushButton::clicked, &event, [&event] { event.mix_mooncakes(); });
  auto* refresh = event_button("按钮20", QStringLiteral("刷新数据"), event.refresh_enabled(), event,
                               &MidAutumn::refresh_enabled_changed, actions);
  QObject::connect(refresh, &QPushButton::clicked, &event, [&event] { event.refresh_mixture_data(); });
  buttons->addWidget(scan);
  buttons->addWidget(mix);
  buttons->addWidget(refresh);
  buttons->addWidget(named_button("按钮19", QStringLiteral("合成广寒宫"), actions));  // does nothing
  auto* lower = new QHBoxLayout;
  lower->addWidget(actions);
  lower->addWidget(make_quiz(page));
  layout->addLayout(lower);
  return page;
}

}  // namespace railmate

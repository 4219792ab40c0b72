#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "automation/button_run.h"
#include "game/definitions.h"
#include "game/item_list_model.h"

namespace railmate {

class FriendList;
struct MixtureCounts;
class GameClient;
struct PlayerState;

// The page 中秋猜题: asking every friend's rabbit for ingredients, mixing mooncakes and showing
// the counts in the icon list. Nothing is loaded at the session start; the counts show after the
// first scan, refresh or mixing. A run ends once the stop is requested or this object is
// destroyed inside one of its waits.
class MidAutumn : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool scan_enabled READ scan_enabled NOTIFY scan_enabled_changed)
  Q_PROPERTY(bool mix_enabled READ mix_enabled NOTIFY mix_enabled_changed)
  Q_PROPERTY(bool refresh_enabled READ refresh_enabled NOTIFY refresh_enabled_changed)
  Q_PROPERTY(int progress READ progress NOTIFY progress_changed)
  Q_PROPERTY(int progress_maximum READ progress_maximum NOTIFY progress_maximum_changed)
  Q_PROPERTY(QString asking_text READ asking_text NOTIFY asking_text_changed)
  Q_PROPERTY(QString progress_text READ progress_text NOTIFY progress_text_changed)

 public:
  static constexpr int32_t kFriendPauseUs = 1'000'000;  // between two friends' rabbits

  MidAutumn(GameClient& game, const PlayerState& player, const FriendList& friends,
            const std::vector<MixtureDef>& mixtures, QObject* parent = nullptr);

  bool scan_enabled() const { return scan_enabled_; }        // 按钮17
  bool mix_enabled() const { return mix_enabled_; }          // 按钮18
  bool refresh_enabled() const { return refresh_enabled_; }  // 按钮20
  int progress() const { return progress_; }                 // 进度条2
  int progress_maximum() const { return progress_maximum_; }
  QString asking_text() const { return asking_text_; }      // 标签18
  QString progress_text() const { return progress_text_; }  // 标签19
  // 超级列表框_中秋猜题: the counts, each item's value its image.
  ItemListModel& counts() { return counts_; }
  const ItemListModel& counts() const { return counts_; }
  // The building plans last reported; empty before any.
  const std::string& building_plan_count() const { return building_plan_count_; }

  // 按钮17: asks each friend's rabbit once, one second apart, then shows the counts.
  void scan_friends_for_mooncakes();
  // 按钮20: shows the current counts.
  void refresh_mixture_data();
  // 按钮18: mixes mooncakes until the game refuses or does not answer. Returns how many.
  int mix_mooncakes();

 signals:
  void scan_enabled_changed(bool enabled);
  void mix_enabled_changed(bool enabled);
  void refresh_enabled_changed(bool enabled);
  void progress_changed(int position);
  void progress_maximum_changed(int maximum);
  void asking_text_changed(const QString& text);
  void progress_text_changed(const QString& text);

 private:
  void set_scan_enabled(bool enabled);
  void set_mix_enabled(bool enabled);
  void set_refresh_enabled(bool enabled);
  void set_progress(int position);
  void set_progress_maximum(int maximum);
  void set_asking_text(const QString& text);
  void set_progress_text(const QString& text);

  void ask_friend_mooncake(const std::string& uid, const std::string& name);
  void show_mixture_counts(const MixtureCounts& counts);

  GameClient& game_;
  const PlayerState& player_;
  const FriendList& friends_;
  const std::vector<MixtureDef>& mixtures_;
  RunLife life_;
  ItemListModel counts_;
  std::string building_plan_count_;
  bool scan_enabled_ = true;
  bool mix_enabled_ = true;
  bool refresh_enabled_ = true;
  int progress_ = 0;
  int progress_maximum_ = 0;
  QString asking_text_ = QStringLiteral("等待操作");
  QString progress_text_ = QStringLiteral("0/0");
};

}  // namespace railmate

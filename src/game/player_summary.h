#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace railmate {

struct PlayerDisplay;

// What the main window shows of the player, as properties that signal their changes, so views
// bind to it instead of being told. A setter that does not change the value signals nothing.
class PlayerSummary : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString money READ money NOTIFY money_changed)
  Q_PROPERTY(QString experience READ experience WRITE set_experience NOTIFY experience_changed)
  Q_PROPERTY(QString level READ level WRITE set_level NOTIFY level_changed)
  Q_PROPERTY(QString name READ name WRITE set_name NOTIFY name_changed)
  Q_PROPERTY(bool vip READ vip WRITE set_vip NOTIFY vip_changed)

 public:
  using QObject::QObject;

  // The player's coins; 0 until a player-data load (or a money value) has given them.
  int64_t money_value() const { return money_.value_or(0); }
  // For display: 编辑框_金钱, empty until known.
  QString money() const;
  QString experience() const { return experience_; }  // "exp/next level's exp" or "exp/满级"
  QString level() const { return level_; }
  QString name() const { return name_; }
  bool vip() const { return vip_; }  // a yearly VIP

  void set_money(int64_t money);
  void set_experience(const QString& experience);
  void set_level(const QString& level);
  void set_name(const QString& name);
  void set_vip(bool vip);

  // Takes money, level, experience and VIP from a player-data load; an empty money text leaves
  // the money unknown.
  void show(const PlayerDisplay& display);

 signals:
  void money_changed(const QString& money);  // the text for display
  void experience_changed(const QString& experience);
  void level_changed(const QString& level);
  void name_changed(const QString& name);
  void vip_changed(bool vip);

 private:
  std::optional<int64_t> money_;
  QString experience_;
  QString level_;
  QString name_;
  bool vip_ = false;
};

}  // namespace railmate

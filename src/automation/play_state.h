#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

namespace railmate {

// What the main window shows and what play features read back from it: the hang-up button, the
// buttons the start sequence enables, the status bar, the page of 选择夹1 and the totals of the
// group 统计. Properties signal their changes, so the GUI binds widgets both ways and the
// headless front-end reads the same state; a write that changes nothing signals nothing.
class PlayState : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString hangup_caption READ hangup_caption WRITE set_hangup_caption NOTIFY hangup_caption_changed)
  Q_PROPERTY(bool hangup_enabled READ hangup_enabled WRITE set_hangup_enabled NOTIFY hangup_enabled_changed)
  Q_PROPERTY(bool refresh_enabled READ refresh_enabled WRITE set_refresh_enabled NOTIFY refresh_enabled_changed)
  Q_PROPERTY(bool confirm_routes_enabled READ confirm_routes_enabled WRITE set_confirm_routes_enabled NOTIFY
                 confirm_routes_enabled_changed)
  Q_PROPERTY(bool route_management_enabled READ route_management_enabled WRITE set_route_management_enabled NOTIFY
                 route_management_enabled_changed)
  Q_PROPERTY(int current_page READ current_page WRITE set_current_page NOTIFY current_page_changed)
  Q_PROPERTY(QString exp_total READ exp_total WRITE set_exp_total NOTIFY exp_total_changed)
  Q_PROPERTY(QString coins_total READ coins_total WRITE set_coins_total NOTIFY coins_total_changed)

 public:
  static constexpr int kStatusParts = 7;  // 状态条1, counted from 0
  static constexpr int kClockPart = 1;    // the server's current time
  static constexpr int kActivityPart = 3; // "正在挂机。", "把乘客放进火车...", …
  static constexpr int kRunTimePart = 6;  // running time as hms_text
  static constexpr int kFirstPage = 0;    // 软件界面
  static constexpr int kRewardPage = 4;   // 连续登录

  using QObject::QObject;

  // 按钮_挂机: "开始挂机" while stopped, "取消挂机" while running.
  QString hangup_caption() const { return hangup_caption_; }
  bool hangup_enabled() const { return hangup_enabled_; }                      // 按钮_挂机
  bool refresh_enabled() const { return refresh_enabled_; }                    // 按钮_刷新信息
  bool confirm_routes_enabled() const { return confirm_routes_enabled_; }      // 按钮_确认线路
  bool route_management_enabled() const { return route_management_enabled_; }  // 按钮_线路管理
  int current_page() const { return current_page_; }                           // 选择夹1's page index
  QString exp_total() const { return exp_total_; }                             // 标签_EXP; "-" reads as 0
  QString coins_total() const { return coins_total_; }                         // 标签_金币; "-" reads as 0
  QString status(int part) const;

  void set_hangup_caption(const QString& caption);
  void set_hangup_enabled(bool enabled);
  void set_refresh_enabled(bool enabled);
  void set_confirm_routes_enabled(bool enabled);
  void set_route_management_enabled(bool enabled);
  void set_current_page(int page);
  void set_exp_total(const QString& total);
  void set_coins_total(const QString& total);
  // Parts outside 0 … kStatusParts − 1 are ignored.
  void set_status(int part, const QString& text);

  // Adds to the totals of 统计 (a dispatch, a claimed reward), reading "-" as 0.
  void add_to_totals(int64_t exp, int64_t coins);

 signals:
  void hangup_caption_changed(const QString& caption);
  void hangup_enabled_changed(bool enabled);
  void refresh_enabled_changed(bool enabled);
  void confirm_routes_enabled_changed(bool enabled);
  void route_management_enabled_changed(bool enabled);
  void current_page_changed(int page);
  void exp_total_changed(const QString& total);
  void coins_total_changed(const QString& total);
  void status_changed(int part, const QString& text);

 private:
  QString hangup_caption_ = QStringLiteral("开始挂机");
  bool hangup_enabled_ = false;
  bool refresh_enabled_ = false;
  bool confirm_routes_enabled_ = false;
  bool route_management_enabled_ = false;
  int current_page_ = kFirstPage;
  QString exp_total_ = QStringLiteral("-");
  QString coins_total_ = QStringLiteral("-");
  std::array<QString, kStatusParts> status_;
};

}  // namespace railmate

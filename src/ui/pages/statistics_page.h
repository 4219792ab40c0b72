#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QChartView;
class QTableWidget;

namespace railmate {

class Clock;
class ClockTimer;

// 统计: EXP and coins per hour over the last 7 days as a chart, and the totals of each day, read
// from the statistics database when the page is shown and once a minute while it is.
class StatisticsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDays = 7;

  // `qq` empty: every account together.
  StatisticsPage(Clock& clock, std::filesystem::path database, std::optional<std::string> qq, QWidget* parent = nullptr);
  ~StatisticsPage() override;

  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Clock& clock_;
  const std::filesystem::path database_;
  const std::optional<std::string> qq_;
  QChartView* chart_view_;
  QTableWidget* days_;
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace railmate

/*
 * Shows recorded play statistics as an hourly chart of experience and coins above a table of daily
 * totals. Each refresh reads the rows for the last kDays days from the database once and feeds
 * both: the chart from sums per hour, the table from sums per local day. Refreshing is tied to
 * visibility, with one read when the page is shown and a timer that runs until it is hidden. The
 * chart is rebuilt every time, while the table widget is kept and refilled.
 */
#include "pages/statistics_page.h"

#include "engine/statistics/statistics_report.h"
#include "engine/statistics/statistics_store.h"

#include "core/clock.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLineSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace railmate {
namespace {

constexpr int kMinuteMs = 60'000;

// Ties a caption to the HourlyCounts field it shows. Headers and cells both loop over kDayColumns,
// so a column added there appears in both at the same position.
struct DayColumn {
  const char* caption;
  int64_t HourlyCounts::*field;
};
constexpr DayColumn kDayColumns[] = {
    {"发车", &HourlyCounts::dispatches},     {"经验", &HourlyCounts::exp},
    {"金币", &HourlyCounts::coins},          {"卡片", &HourlyCounts::cards},
    {"升级房屋", &HourlyCounts::house_upgrades}, {"升级列车", &HourlyCounts::train_upgrades},
    {"奖励", &HourlyCounts::rewards},        {"出错", &HourlyCounts::errors},
};

// One point per hour of the span, hours without a row at 0, so the line drops where play stopped.
void fill_series(QLineSeries& series, const std::map<int64_t, HourlyCounts>& by_hour, int64_t from_hour,
                 int64_t to_hour, int64_t HourlyCounts::*field) {
  // hour steps over the span with both ends included and must hit the map keys exactly, so both
  // have to be whole hours in seconds. QDateTimeAxis expects milliseconds, hence the factor 1000.
  QList<QPointF> points;
  for (int64_t hour = from_hour; hour <= to_hour; hour += kSecondsPerHour) {
    const auto found = by_hour.find(hour);
    points.append(QPointF(static_cast<double>(hour) * 1000.0,
                          found == by_hour.end() ? 0.0 : static_cast<double>(found->second.*field)));
  }
  // Replacing the whole list at once updates the chart once instead of once per point.
  series.replace(points);
}

QValueAxis* value_axis(const QString& title, double largest) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  // Leaves a tenth of headroom: a largest value of 200 gives 0 to 220. The minimum of 1 keeps the
  // range from collapsing when there is no data.
  axis->setRange(0, std::max(1.0, largest * 1.1));
  axis->setLabelFormat(QStringLiteral("%d"));
  return axis;
}

}  // namespace

StatisticsPage::StatisticsPage(Clock& clock, std::filesystem::path database, std::optional<std::string> qq,
                               QWidget* parent)
    : QWidget(parent), clock_(clock), database_(std::move(database)), qq_(std::move(qq)) {
  chart_view_ = new QChartView(this);
  chart_view_->setObjectName(QStringLiteral("图表_统计"));
  chart_view_->setRenderHint(QPainter::Antialiasing);
  days_ = new QTableWidget(this);
  days_->setObjectName(QStringLiteral("表格_每日"));
  QStringList captions{QStringLiteral("日期")};
  for (const DayColumn& column : kDayColumns) captions << QString::fromUtf8(column.caption);
  captions << QStringLiteral("挂机分钟");
  days_->setColumnCount(static_cast<int>(captions.size()));
  days_->setHorizontalHeaderLabels(captions);
  days_->verticalHeader()->hide();
  days_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Has to follow the call for the whole header, which sets every section and would undo this
  // exception for the date column. The column must also exist already.
  days_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  days_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(chart_view_, 3);
  layout->addWidget(days_, 2);
  // The timer is only created here; showEvent starts it.
  timer_ = clock_.create_timer([this] { refresh(); });
}

StatisticsPage::~StatisticsPage() = default;

void StatisticsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refreshes at once, because the timer would leave old or empty content on screen for its first
  // minute.
  refresh();
  timer_->start(kMinuteMs);
}

void StatisticsPage::hideEvent(QHideEvent* event) {
  timer_->stop();
  QWidget::hideEvent(event);
}

void StatisticsPage::refresh() {
  const int64_t to_hour = hour_of(unix_now(clock_));
  // The current hour counts as one of the kDays * 24, so one hour is added back. With kDays at 2
  // the span starts 47 hours ago and has 48 points.
  const int64_t from_hour = to_hour - int64_t{kDays} * 24 * kSecondsPerHour + kSecondsPerHour;
  std::vector<HourlyCounts> rows;
  // Reading never creates the database.
  if (std::filesystem::exists(database_)) rows = StatisticsStore(database_).rows(from_hour, qq_);

  std::map<int64_t, HourlyCounts> by_hour;  // accounts added together
  // The first access to an hour creates an entry that the row is then added to, so several
  // accounts in the same hour end up in one sum.
  for (const HourlyCounts& row : rows) by_hour[row.hour] += row;

  auto* exp = new QLineSeries;
  exp->setName(QStringLiteral("经验/小时"));
  fill_series(*exp, by_hour, from_hour, to_hour, &HourlyCounts::exp);
  auto* coins = new QLineSeries;
  coins->setName(QStringLiteral("金币/小时"));
  fill_series(*coins, by_hour, from_hour, to_hour, &HourlyCounts::coins);
  // The maxima come from the summed hours, not the single rows, because the sums are what the
  // lines show.
  int64_t most_exp = 0, most_coins = 0;
  for (const auto& [hour, counts] : by_hour) {
    most_exp = std::max(most_exp, counts.exp);
    most_coins = std::max(most_coins, counts.coins);
  }

  auto* chart = new QChart;
  chart->addSeries(exp);
  chart->addSeries(coins);
  chart->legend()->setAlignment(Qt::AlignTop);
  chart->setMargins(QMargins(2, 2, 2, 2));
  auto* time_axis = new QDateTimeAxis;
  time_axis->setFormat(QStringLiteral("MM-dd"));
  time_axis->setTickCount(kDays + 1);
  time_axis->setRange(QDateTime::fromSecsSinceEpoch(from_hour), QDateTime::fromSecsSinceEpoch(to_hour));
  chart->addAxis(time_axis, Qt::AlignBottom);
  // Experience and coins get separate axes, each scaled to its own maximum, so the smaller one is
  // not pressed flat.
  QValueAxis* exp_axis = value_axis(QStringLiteral("经验"), static_cast<double>(most_exp));
  chart->addAxis(exp_axis, Qt::AlignLeft);
  QValueAxis* coins_axis = value_axis(QStringLiteral("金币"), static_cast<double>(most_coins));
  chart->addAxis(coins_axis, Qt::AlignRight);
  // A series can be attached only to an axis of the same chart, so this has to come after
  // addSeries and addAxis. The chart owns both from then on.
  exp->attachAxis(time_axis);
  exp->attachAxis(exp_axis);
  coins->attachAxis(time_axis);
  coins->attachAxis(coins_axis);
  // setChart hands the previous chart back to the caller, so it is fetched first and deleted after
  // the swap, along with its series and axes. Without this each refresh would leak a chart.
  QChart* old = chart_view_->chart();
  chart_view_->setChart(chart);
  delete old;

  // Whole days: from the local midnight kDays - 1 days ago.
  const int64_t first_day = local_day_start(clock_, to_hour) - int64_t{kDays - 1} * 24 * kSecondsPerHour;
  // The chart's span usually starts in the middle of a day, which would give a partial total. With
  // kDays at 2 and the time 15:00, rows begin at 16:00 two days ago; the table keeps only those
  // from yesterday's midnight on.
  std::vector<HourlyCounts> day_rows;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(day_rows),
               [first_day](const HourlyCounts& row) { return row.hour >= first_day; });
  const std::vector<HourlyCounts> days = totals_by_day(clock_, day_rows);
  days_->setRowCount(static_cast<int>(days.size()));
  // Rows are filled from the back of days: with three days, row 0 takes days[2] and row 2 takes
  // days[0]. An empty list skips the loop, so the index cannot wrap below zero.
  for (int row = 0; row < static_cast<int>(days.size()); ++row) {
    // Newest day first.
    const HourlyCounts& day = days[days.size() - 1 - static_cast<std::size_t>(row)];
    int column = 0;
    days_->setItem(row, column++, new QTableWidgetItem(QString::fromStdString(local_day_text(clock_, day.hour))));
    // Captures column by reference and advances it, so the order of the calls decides the cell. It
    // has to match the captions: date, kDayColumns, then minutes.
    auto number = [&](int64_t value) {
      auto* item = new QTableWidgetItem(QString::number(value));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      days_->setItem(row, column++, item);
    };
    for (const DayColumn& field : kDayColumns) number(day.*field.field);
    // Integer division drops started minutes, so 119 seconds show as 1.
    number(day.seconds_played / 60);
  }
}

}  // namespace railmate

/*
 * Turns hourly rows into text for people and spreadsheets and answers the statistics query of the
 * command line. print_statistics() reads the rows from the store, starting at a local midnight,
 * and passes them to the CSV or the table writer. Both writers build their cells from the same
 * helpers, so their columns follow kCountColumns. Problems and notes go to the error stream, which
 * keeps the normal output free for the data.
 */
#include "engine/statistics/statistics_report.h"

#include "engine/statistics/statistics_store.h"

#include "core/clock.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>

namespace railmate {
namespace {

std::string local_text(const Clock& clock, int64_t unix_s, const char* format) {
  const std::optional<std::tm> parts = clock.local_time(unix_s);
  // A time the clock cannot convert is shown as its plain number of seconds.
  if (!parts) return std::to_string(unix_s);
  char text[32];
  // strftime returns the length it wrote, which sets the length of the string; the longest format
  // used here needs 16 characters.
  return std::string(text, std::strftime(text, sizeof text, format, &*parts));
}

std::vector<std::string> cells_of(const Clock& clock, const HourlyCounts& row, const std::string& hour_text) {
  // An empty hour_text stands for the row's own hour; the totals line passes its label instead.
  std::vector<std::string> cells{row.qq, hour_text.empty() ? local_hour_text(clock, row.hour) : hour_text};
  for (const CountColumn& column : kCountColumns) cells.push_back(std::to_string(row.*column.field));
  return cells;
}

std::vector<std::string> header() {
  std::vector<std::string> names{"qq", "hour"};
  for (const CountColumn& column : kCountColumns) names.emplace_back(column.name);
  return names;
}

}  // namespace

int64_t local_day_start(const Clock& clock, int64_t unix_s) {
  const std::optional<std::tm> parts = clock.local_time(unix_s);
  if (!parts) return unix_s;
  // Takes off the time of day: at 03:20:15 that is 10800 + 1200 + 15 = 12015 s.
  return unix_s - parts->tm_hour * 3600 - parts->tm_min * 60 - parts->tm_sec;
}

std::string local_hour_text(const Clock& clock, int64_t unix_s) { return local_text(clock, unix_s, "%Y-%m-%d %H:%M"); }
std::string local_day_text(const Clock& clock, int64_t unix_s) { return local_text(clock, unix_s, "%Y-%m-%d"); }

std::string statistics_csv(const Clock& clock, const std::vector<HourlyCounts>& rows) {
  std::ostringstream out;
  auto write = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i == 0 ? "" : ",") << cells[i];
    out << '\n';
  };
  write(header());
  for (const HourlyCounts& row : rows) write(cells_of(clock, row, {}));
  return out.str();
}

std::string statistics_table(const Clock& clock, const std::vector<HourlyCounts>& rows) {
  std::vector<std::vector<std::string>> lines{header()};
  HourlyCounts total;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lines.push_back(cells_of(clock, rows[i], {}));
    // Set by hand because += adds only the counts.
    total.qq = rows[i].qq;
    total += rows[i];
    // An account ends where the next row has another qq, so the rows must come grouped by account,
    // as the store's ordering delivers them. The test for the last row comes first and keeps the
    // lookup of the next one in range.
    if (i + 1 == rows.size() || rows[i + 1].qq != rows[i].qq) {
      lines.push_back(cells_of(clock, total, "total"));
      total = {};
    }
  }
  // The header line is there even without rows, so lines[0] exists.
  std::vector<std::size_t> widths(lines[0].size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::ostringstream out;
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Names and hours to the left, numbers to the right.
      if (i < 2) out << std::left; else out << std::right;
      // setw holds for one output only, so the separator goes out before it and the width applies
      // to the cell.
      out << (i == 0 ? "" : "  ") << std::setw(static_cast<int>(widths[i])) << line[i];
    }
    out << '\n';
  }
  return out.str();
}

std::vector<HourlyCounts> totals_by_day(const Clock& clock, const std::vector<HourlyCounts>& rows) {
  // Keyed by local midnight, so the days come out in order. Rows of several accounts on one day
  // end up in one total.
  std::map<int64_t, HourlyCounts> days;
  for (const HourlyCounts& row : rows) {
    const int64_t day = local_day_start(clock, row.hour);
    auto [it, added] = days.try_emplace(day);
    if (added) {
      it->second.qq = row.qq;
      it->second.hour = day;
    }
    it->second += row;
  }
  std::vector<HourlyCounts> ordered;
  for (auto& [day, totals] : days) ordered.push_back(std::move(totals));
  return ordered;
}

int print_statistics(const StatisticsQuery& query, const Clock& clock, std::ostream& out, std::ostream& err) {
  std::vector<HourlyCounts> rows;
  // Reading never creates the database: with none there is nothing recorded yet.
  if (std::filesystem::exists(query.database)) {
    StatisticsStore store(query.database);
    const int64_t today = local_day_start(clock, unix_now(clock));
    // Today counts as one of the days: 7 goes back 6 times 24 hours from today's midnight, and
    // anything below 1 is taken as 1. The widening to 64 bits comes before the multiplication, so
    // a large number of days does not overflow an int.
    rows = store.rows(today - int64_t{std::max(query.days, 1) - 1} * 24 * kSecondsPerHour, query.qq);
    // Covers a failed open as well as a failed read, since rows() returns an empty list for both.
    if (!store.problem().empty()) {
      err << "railmate: " << store.problem() << std::endl;
      return 2;
    }
  } else if (!query.csv) {
    // Not an error: the header is still printed and the exit code is 0. With CSV the note is left
    // out.
    err << "railmate: no statistics recorded yet (" << query.database.string() << ")" << std::endl;
  }
  out << (query.csv ? statistics_csv(clock, rows) : statistics_table(clock, rows));
  return 0;
}

}  // namespace railmate

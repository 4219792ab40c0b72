#pragma once

#include <QObject>

#include <optional>
#include <string>

namespace railmate {

// The counts beside the game tables (游戏信息), as a table refresh finds them.
struct TableCounts {
  int houses = 0;
  std::string station_level;  // sl, as the game writes it
  int passengers = 0;
  int trains = 0;
  int waiting = 0;  // trains back and free to go; each dispatch lowers it

  bool operator==(const TableCounts&) const = default;
};

// The boxes 编辑框_建筑, _车站, _乘客, _火车 and _待发: the counts, and their texts derived for
// display. Signals every real change, so a page shows them without polling. Empty until the
// first refresh.
class TableBoxes : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::optional<TableCounts>& counts() const { return counts_; }
  int waiting() const { return counts_ ? counts_->waiting : 0; }

  void set_counts(const TableCounts& counts);
  // A dispatch: one train fewer waits (never below 0).
  void one_fewer_waiting();

  std::string houses_text() const;      // "8栋"
  std::string station_text() const;     // "5级"
  std::string passengers_text() const;  // "12人"
  std::string trains_text() const;      // "40列"
  std::string waiting_text() const;     // "3列"

 signals:
  void changed();

 private:
  std::optional<TableCounts> counts_;
};

}  // namespace railmate

#include "engine/statistics/sqlite/sqlite_statistics.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <atomic>

namespace railmate {
namespace {

constexpr const char* kCreateTable = R"(CREATE TABLE IF NOT EXISTS hourly (
  qq TEXT NOT NULL,
  hour INTEGER NOT NULL,
  dispatches INTEGER NOT NULL DEFAULT 0,
  exp INTEGER NOT NULL DEFAULT 0,
  coins INTEGER NOT NULL DEFAULT 0,
  cards INTEGER NOT NULL DEFAULT 0,
  house_upgrades INTEGER NOT NULL DEFAULT 0,
  train_upgrades INTEGER NOT NULL DEFAULT 0,
  rewards INTEGER NOT NULL DEFAULT 0,
  errors INTEGER NOT NULL DEFAULT 0,
  seconds_played INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (qq, hour)))";

constexpr const char* kAdd = R"(INSERT INTO hourly VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
ON CONFLICT (qq, hour) DO UPDATE SET
  dispatches = dispatches + excluded.dispatches, exp = exp + excluded.exp, coins = coins + excluded.coins,
  cards = cards + excluded.cards, house_upgrades = house_upgrades + excluded.house_upgrades,
  train_upgrades = train_upgrades + excluded.train_upgrades, rewards = rewards + excluded.rewards,
  errors = errors + excluded.errors, seconds_played = seconds_played + excluded.seconds_played)";

QString selected_columns() {
  QString columns = QStringLiteral("qq, hour");
  for (const CountColumn& column : kCountColumns) columns += QStringLiteral(", ") + QString::fromUtf8(column.name);
  return columns;
}

QString next_connection_name() {
  static std::atomic<int> count{0};
  return QStringLiteral("railmate-statistics-%1").arg(count++);
}

}  // namespace

SqliteStatistics::SqliteStatistics(std::filesystem::path path) : path_(std::move(path)) {}

bool SqliteStatistics::open() {
  if (opened_) return QSqlDatabase::database(connection_, false).isOpen();
  opened_ = true;
  connection_ = next_connection_name();
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(QString::fromStdString(path_.string()));
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!db.open()) return fail(QStringLiteral("cannot be opened"), db.lastError().text());
  QSqlQuery query(db);
  // WAL with NORMAL sync: a commit is in the file once the process has written it, so killing
  // the process loses nothing committed; only a power cut may undo the newest commits.
  for (const char* statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
    if (!query.exec(QString::fromUtf8(statement))) {
      fail(QStringLiteral("cannot be prepared"), query.lastError().text());
      break;
    }
  }
  return true;
}

SqliteStatistics::~SqliteStatistics() {
  if (!opened_) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

const std::string& SqliteStatistics::problem() {
  open();
  return problem_;
}

bool SqliteStatistics::fail(const QString& what, const QString& detail) {
  const QString name = QSqlDatabase::database(connection_, false).databaseName();
  problem_ = QStringLiteral("The statistics database %1 %2: %3").arg(name, what, detail).toStdString();
  return false;
}

bool SqliteStatistics::add(const std::vector<HourlyCounts>& counts) {
  if (!open()) return false;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.transaction()) return fail(QStringLiteral("cannot be written"), db.lastError().text());
  QSqlQuery query(db);
  query.prepare(QString::fromUtf8(kAdd));
  for (const HourlyCounts& row : counts) {
    query.bindValue(0, QString::fromStdString(row.qq));
    query.bindValue(1, static_cast<qint64>(row.hour));
    int index = 2;
    for (const CountColumn& column : kCountColumns) query.bindValue(index++, static_cast<qint64>(row.*column.field));
    if (!query.exec()) {
      const QString detail = query.lastError().text();
      db.rollback();
      return fail(QStringLiteral("cannot be written"), detail);
    }
  }
  if (!db.commit()) {
    const QString detail = db.lastError().text();
    db.rollback();
    return fail(QStringLiteral("cannot be written"), detail);
  }
  problem_.clear();
  return true;
}

std::vector<HourlyCounts> SqliteStatistics::rows(int64_t from_hour, const std::optional<std::string>& qq) {
  std::vector<HourlyCounts> found;
  if (!open()) return found;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.prepare(QStringLiteral("SELECT %1 FROM hourly WHERE hour >= ? AND (? IS NULL OR qq = ?) ORDER BY qq, hour")
                    .arg(selected_columns()));
  const QVariant account = qq ? QVariant(QString::fromStdString(*qq)) : QVariant(QMetaType(QMetaType::QString));
  query.bindValue(0, static_cast<qint64>(from_hour));
  query.bindValue(1, account);
  query.bindValue(2, account);
  if (!query.exec()) {
    fail(QStringLiteral("cannot be read"), query.lastError().text());
    return found;
  }
  while (query.next()) {
    HourlyCounts row;
    row.qq = query.value(0).toString().toStdString();
    row.hour = query.value(1).toLongLong();
    int index = 2;
    for (const CountColumn& column : kCountColumns) row.*column.field = query.value(index++).toLongLong();
    found.push_back(std::move(row));
  }
  return found;
}

std::string SqliteStatistics::integrity_check() {
  open();
  QSqlQuery query(QSqlDatabase::database(connection_, false));
  if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next()) return query.lastError().text().toStdString();
  return query.value(0).toString().toStdString();
}

}  // namespace railmate

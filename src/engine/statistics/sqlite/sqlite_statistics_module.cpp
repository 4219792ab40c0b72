// The statistics database, built as a module of its own: the program loads it (and with it Qt
// SQL) only when statistics are read or written, which a play does first a minute in.
#include "engine/statistics/sqlite/sqlite_statistics.h"

extern "C" __attribute__((visibility("default"))) railmate::StatisticsDatabase* railmate_statistics_database(
    const char* path) {
  return new railmate::SqliteStatistics(path);
}

/*
 * Adds counts column by column through kCountColumns, leaving qq and hour as they are.
 */
#include "engine/statistics/hourly_counts.h"

namespace railmate {

HourlyCounts& HourlyCounts::operator+=(const HourlyCounts& other) {
  for (const CountColumn& column : kCountColumns) this->*column.field += other.*column.field;
  return *this;
}

}  // namespace railmate

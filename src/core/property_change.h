#pragma once

namespace railmate {

// Stores `value` in `field` and emits `signal` of `owner` with it, only on a real change, so
// bound views are not told about writes that change nothing.
template <typename Owner, typename Value, typename Signal>
void change_property(Owner& owner, Value& field, const Value& value, Signal signal) {
  if (field == value) return;
  field = value;
  emit(owner.*signal)(value);
}

}  // namespace railmate

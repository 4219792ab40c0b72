// The definition files under /vos/: cars, levels, industries and mixtures, and what is built
// from them.
#include "fuzz_check.h"
#include "game/definitions.h"
#include "game/level_display.h"

using namespace railmate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input picks reader 0 with empty text; otherwise a first byte of 6 picks 6 % 4 = 2,
  // the industries.
  const auto [reader, reply] = fuzz::choose(data, size, 4);
  switch (reader) {
    case 0: {
      const auto cars = parse_car_defs(reply);
      const auto choice = offered_train_kinds(cars, "蒸汽机车");
      // The size is cast to int so that a negative selection compares as negative and passes. With
      // no options only a negative one can pass, since 0 < 0 fails.
      fuzz::check(choice.selected < static_cast<int>(choice.options.size()), "the selection is one of the options");
      for (const auto& option : choice.options)
        fuzz::check(option.car_index >= 0 && option.car_index < static_cast<int>(cars.size()), "options are cars");
      car_index(cars, 1);
      break;
    }
    case 1: {
      const auto levels = parse_levels(reply);
      // The level table comes from the fuzzer, so these fixed texts, one negative and one no
      // number, meet empty and odd tables.
      for (const char* exp : {"0", "1000", "-5", "21000000", "x"}) level_display(exp, levels);
      break;
    }
    case 2: industry_index(parse_industry_node_defs(reply), 1); break;
    case 3: parse_mixture_defs(reply); break;
  }
  return 0;
}

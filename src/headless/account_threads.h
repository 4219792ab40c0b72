#pragma once

#include <iosfwd>

namespace railmate {

class Engine;
struct HeadlessPlay;

// Plays every account of `play` on a thread of its own, each with an engine of its own on
// `engine`'s settings file and following `engine`'s stop; `engine`'s thread keeps its event loop
// running (signals, --duration) until every account has ended. Each thread writes whole lines
// to `out` and `err`, so accounts never split each other's lines. Returns the highest exit code.
//
// One thread would not do: every wait runs a nested event loop, and one account's wait cannot
// return while another account's wait, begun inside it, still runs, so with several accounts
// the outer waits starved for minutes.
int play_on_threads(Engine& engine, const HeadlessPlay& play, std::ostream& out, std::ostream& err);

}  // namespace railmate

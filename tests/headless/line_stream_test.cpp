// Lines from accounts that play on threads of their own reach the shared streams whole.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "line_stream.h"

namespace railmate {
namespace {

TEST(LineStream, LinesOfSeveralThreadsArriveWhole) {
  std::ostringstream target;
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&target, thread] {
      LineStream lines(target);
      // Written piece by piece, as `<<` chains do: only the line end lets it out.
      for (int line = 0; line < kLines; ++line) lines << "[" << thread << "] line " << line << " end" << std::endl;
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::istringstream written(target.str());
  std::vector<int> next_line(kThreads, 0);
  for (std::string line; std::getline(written, line);) {
    ASSERT_EQ(line.front(), '[') << line;
    const int thread = line[1] - '0';
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
    EXPECT_EQ(line, "[" + std::to_string(thread) + "] line " + std::to_string(next_line[thread]++) + " end");
  }
  EXPECT_EQ(next_line, std::vector<int>(kThreads, kLines));
}

// An account's own messages (a password kept only scrambled) go through write_line into its
// LineStream: the line must come out, not lock its thread up for good.
TEST(LineStream, ALineWrittenIntoALineStreamGoesThrough) {
  std::ostringstream target;
  std::promise<void> written;
  std::thread writer([&] {
    LineStream lines(target);
    write_line(lines, "railmate: kept");
    written.set_value();
  });
  if (written.get_future().wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    writer.detach();  // it holds the lock of every line for good: nothing after it could write
    FAIL() << "write_line into a LineStream did not return";
  }
  writer.join();
  EXPECT_EQ(target.str(), "railmate: kept\n");
}

}  // namespace
}  // namespace railmate

// railmate-sim: the game's remote side on loopback, for trying Railmate without an account.

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "simulator.h"

namespace {

// Nobody reads the record of a stand-alone run: a short one keeps memory flat over days.
constexpr std::size_t kRecordedRequests = 1000;

}  // namespace

int main(int argc, char** argv) {
  sim::SimulatorOptions options;
  try {
    auto parsed = sim::parse_command_line(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!parsed) {
      std::cout << sim::kSimulatorUsage;
      return 0;
    }
    options = std::move(*parsed);
  } catch (const sim::BadOption& bad) {
    std::cerr << "railmate-sim: " << bad.message << "\nTry 'railmate-sim --help'.\n";
    return 2;
  }

  try {
    boost::asio::io_context signals_context;
    boost::asio::signal_set signals(signals_context, SIGINT, SIGTERM);
    int caught = 0;
    signals.async_wait([&](const boost::system::error_code&, int number) { caught = number; });

    sim::Simulator simulator(std::move(options));
    for (auto* server : {&simulator.main_server(), &simulator.alumni_server()})
      server->recorder().keep_at_most(kRecordedRequests);
    // Whoever runs it by hand sees at once what the client got wrong.
    simulator.refusals().on_refusal(
        [](const sim::RefusedRequest& refusal) { std::cerr << "railmate-sim: " << refusal.line() << std::endl; });
    std::cout << "railmate-sim: serving on " << simulator.main_url() << " (alumni game site " << simulator.alumni_url()
              << ")\n"
              << "Put these lines into Railmate's train_config.ini:\n\n"
              << simulator.config_section() << std::endl;

    signals_context.run();
    simulator.stop();
    std::cout << "railmate-sim: stopped on signal " << caught << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "railmate-sim: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

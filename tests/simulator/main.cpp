// gg-simulator: a G&G scale on a pseudo-terminal, for pointing the application at
// by hand. Prints the device path to use as the port path, then answers every
// request with the given weight (with --silent, none) until interrupted.
//
//   gg-simulator [--weight TEXT] [--unit TEXT] [--sign CHAR] [--delay-ms N] [--baud N] [--silent]
#include "support/gg_simulator.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int usage() {
  std::cerr << "usage: gg-simulator [--weight TEXT] [--unit TEXT] [--sign CHAR] [--delay-ms N] [--baud N] [--silent]\n"
               "  --weight  weight text, at most 7 characters (default 1.234)\n"
               "  --unit    unit text, at most 3 characters (default kg)\n"
               "  --sign    sign byte, '-' for a negative weight (default +)\n"
               "  --delay-ms  answer delay in milliseconds (default 0)\n"
               "  --baud    also wait for the wire time at this baud rate (default 9600)\n"
               "  --silent  never answer, as a scale that is switched off\n";
  return 2;
}

bool to_number(std::string_view text, unsigned long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const std::string s(text);
  out = std::strtoul(s.c_str(), &end, 10);
  return end && *end == '\0' && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  std::string weight = "1.234";
  std::string unit = "kg";
  char sign = '+';
  unsigned long delay_ms = 0;
  unsigned long baud = 9600;
  bool silent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--silent") {
      silent = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string_view value = argv[++i];
    if (arg == "--weight" && value.size() <= 7) {
      weight = value;
    } else if (arg == "--unit" && value.size() <= 3) {
      unit = value;
    } else if (arg == "--sign" && value.size() == 1) {
      sign = value[0];
    } else if (arg == "--delay-ms" && to_number(value, delay_ms)) {
    } else if (arg == "--baud" && to_number(value, baud) && baud > 0) {
    } else {
      return usage();
    }
  }

  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // before the simulator's thread starts

  tovrin::test::GgSimulator sim({static_cast<unsigned>(baud)});
  sim.answer_with(silent ? tovrin::test::GgReply::silence()
                         : tovrin::test::GgReply{tovrin::test::GgSimulator::frame(weight, unit, sign),
                                                 std::chrono::milliseconds(delay_ms)});
  std::cout << sim.path() << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  std::cerr << "gg-simulator: " << sim.requests() << " requests answered\n";
  return 0;
}

// The headless back end: the API server under its supervisor, without the desktop shell.
#include "runtime/logging.hpp"

int main() {
  tovrin::init_logging();
  return 0;
}

// Fetch: runs a query on the live configuration and replies with its value. The
// query is a plain function of a `const Config&`; it never waits. Nothing is copied
// unless the query copies it, and nothing is written.
//
//   Fetch lookup{[id](const Config& c) { ... }};
//   auto entry = co_await config.ask(std::move(lookup));
//
// (A named message, not a temporary inside the co_await: g++ 12 destroys such a
// temporary twice when it owns memory.)
#pragma once

#include "server/actors/config/config_manager.hpp"

namespace tovrin::server::config {

template <class F>
struct Fetch {
  using Reply = detail::ValueOf<std::invoke_result_t<F&, const Config&>>;
  F query;
};

template <class F>
Fetch(F) -> Fetch<F>;

template <class F>
typename Fetch<F>::Reply ConfigManager::handle(Fetch<F> msg) {
  return detail::call(msg.query, std::as_const(config_));
}

}  // namespace tovrin::server::config

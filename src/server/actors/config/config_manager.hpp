// ConfigManager: the only owner of the live configuration and of config.json while
// the server runs. Others read and change the configuration through its messages
// (fetch.hpp, get_config.hpp, update_config.hpp); every change is written to the
// file before its reply. One message at a time, so updates are applied and written
// strictly in order and writes never overlap.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/config_file.hpp"
#include "server/actors/config/errors.hpp"
#include "server/actors/config/model.hpp"

#include <boost/asio/awaitable.hpp>

#include <concepts>
#include <functional>
#include <type_traits>

namespace tovrin::server::config {

namespace asio = boost::asio;

template <class F>
struct Fetch;
struct GetConfig;
template <class F>
struct UpdateConfig;
template <class F>
struct TryUpdateConfig;

namespace detail {

// The value of a callable, with `void` as Unit so that it can travel in a reply.
template <class T>
using ValueOf = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <class F, class... Args>
ValueOf<std::invoke_result_t<F&, Args...>> call(F& f, Args&&... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, Args...>>) {
    std::invoke(f, std::forward<Args>(args)...);
    return Unit{};
  } else {
    return std::invoke(f, std::forward<Args>(args)...);
  }
}

// A fallible updater returns Result<T, Report<K>>.
template <class R>
struct Fallible;
template <class T, class K>
struct Fallible<Result<T, Report<K>>> {
  using Value = T;
  using Kind = K;
};

}  // namespace detail

class ConfigManager {
 public:
  ConfigManager(Config config, ConfigFile file);

  template <class F>
  typename Fetch<F>::Reply handle(Fetch<F> msg);

  Config handle(GetConfig);

  template <class F>
  asio::awaitable<typename UpdateConfig<F>::Reply> handle(UpdateConfig<F> msg);

  template <class F>
  asio::awaitable<typename TryUpdateConfig<F>::Reply> handle(TryUpdateConfig<F> msg);

 private:
  // Writes the live model whole.
  asio::awaitable<Result<Unit, Report<WriteConfigError>>> write();

  Config config_;
  ConfigFile file_;
};

}  // namespace tovrin::server::config

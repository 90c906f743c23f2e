// Changes of the configuration, each written whole to the file before its reply.
//
// UpdateConfig: the updater changes the live model in place and cannot fail; when
// the write fails the reply is UnableToWriteConfig, and the model keeps the change,
// which the next successful write brings to the file.
//
// TryUpdateConfig: the updater works on a copy and returns Result<T, Report<K>>.
// When it fails nothing changes and nothing is written (UpdaterFailed); otherwise the
// copy becomes the live model and is written (UnableToWriteConfig when that fails).
//
// Both run to their end, the write included, even when the asker stops waiting:
// only the reply is dropped then, and the model and the file agree.
#pragma once

#include "report/error_kind.hpp"
#include "server/actors/config/config_manager.hpp"
#include "server/actors/config/utils.hpp"

#include <string_view>
#include <utility>

namespace tovrin::server::config {

// The error of UpdateConfig.
TOVRIN_ERROR_TAG(UnableToWriteConfig, "Unable to write change config")

#define TOVRIN_UPDATE_CONFIG_ERROR(X)                                 \
  X(UpdaterFailed, "Unable to update config due to error in updater") \
  X(UnableToWriteConfig, "Unable to write change config")
TOVRIN_ERROR_KIND(UpdateConfigError, TOVRIN_UPDATE_CONFIG_ERROR)

template <class F>
struct UpdateConfig {
  using Value = detail::ValueOf<std::invoke_result_t<F&, Config&>>;
  using Reply = Result<Value, Report<UnableToWriteConfig>>;
  static constexpr bool kRunToEnd = true;
  F updater;
};

template <class F>
UpdateConfig(F) -> UpdateConfig<F>;

template <class F>
struct TryUpdateConfig {
  using Outcome = detail::Fallible<std::invoke_result_t<F&, Config&>>;
  using Value = typename Outcome::Value;
  using Reply = Result<Value, Report<UpdateConfigError>>;
  static constexpr bool kRunToEnd = true;
  F updater;
};

template <class F>
TryUpdateConfig(F) -> TryUpdateConfig<F>;

template <class F>
asio::awaitable<typename UpdateConfig<F>::Reply> ConfigManager::handle(UpdateConfig<F> msg) {
  auto value = detail::call(msg.updater, config_);
  auto written = co_await write();
  if (!written) co_return fail(wrap(UnableToWriteConfig{}, written.error()));
  co_return std::move(value);
}

template <class F>
asio::awaitable<typename TryUpdateConfig<F>::Reply> ConfigManager::handle(TryUpdateConfig<F> msg) {
  Config draft = config_;
  auto outcome = std::invoke(msg.updater, draft);
  if (!outcome) co_return fail(wrap(UpdateConfigError::UpdaterFailed, outcome.error()));
  config_ = std::move(draft);
  auto written = co_await write();
  if (!written) co_return fail(wrap(UpdateConfigError::UnableToWriteConfig, written.error()));
  co_return std::move(outcome).value();
}

}  // namespace tovrin::server::config

#include "server/actors/scales/get_scales.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin {

asio::awaitable<GetScales::Reply> ScalesManager::handle(GetScales msg) {
  auto entry = co_await config_.ask(Fetch{[id = msg.id](const Config& c) { return find_entry(c, id); }});
  if (!entry) co_return fail(Report<GetScalesError>(GetScalesError::UnableToReadConfig, entry.error()));
  co_return std::move(entry).value();
}

}  // namespace tovrin

#include "server/actors/scales/get_all_scales.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin {

asio::awaitable<GetAllScales::Reply> ScalesManager::handle(GetAllScales) {
  auto scales = co_await config_.ask(Fetch{[](const Config& c) { return c.scales.scales; }});
  if (!scales) co_return fail(Report<GetAllScalesError>(GetAllScalesError::UnableToReadConfig, scales.error()));
  co_return std::move(scales).value();
}

}  // namespace tovrin

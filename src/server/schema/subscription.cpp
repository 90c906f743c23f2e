/*
 * Implements the scalesState subscription. The resolver checks the poll interval and that the
 * entry exists, then hands the engine an event source that polls the scales manager on a fixed
 * schedule. Each poll's answer is compared with what was last sent, and an item is yielded only on
 * a change, so a steady reading produces no traffic. A failed poll yields one error item and marks
 * the stream finished, so the next call returns none.
 */
#include "server/schema/subscription.hpp"

#include "report/unwrap.hpp"
#include "server/schema/arguments.hpp"
#include "server/schema/context.hpp"
#include "server/schema/scales_state.hpp"
#include "server/schema/uuid_scalar.hpp"

#include <boost/asio/steady_timer.hpp>

namespace tovrin::server::schema {

namespace {

using E = ScalesStateSubscriptionError;

// What the last item was made from.
struct LastSent {
  // Nothing holds until the first item, so the first poll always yields; NoReading records that
  // the last item was a null state.
  enum class Kind { Nothing, NoReading, Reading } kind = Kind::Nothing;
  ScalesReading reading{};

  // Weights compare as floats in the reading's own unit: NaN never equals, 0.0 equals -0.0.
  bool same_as(const std::optional<ScalesReading>& answer) const {
    switch (kind) {
      case Kind::Nothing: return false;
      case Kind::NoReading: return !answer;
      // The raw weight in the reported unit is compared, not the kilogram value, so a change of
      // unit alone also counts as a change.
      case Kind::Reading: return answer && answer->unit == reading.unit && answer->weight == reading.weight;
    }
    return false;
  }
};

class ScalesStateStream final : public graphql::EventSource {
 public:
  ScalesStateStream(asio::any_io_executor ex, actor::Address<scales::ScalesManager> manager, config::Uuid id,
                    Clock::duration period)
      : timer_(std::move(ex)), manager_(std::move(manager)), id_(id), period_(period), start_(Clock::now()) {}

  asio::awaitable<std::optional<graphql::FieldResult>> next() override {
    while (!finished_) {
      // Every poll, the first included, waits for a tick; tick 0 is due at start, so the first
      // poll happens at once.
      co_await tick();
      auto answer = co_await poll();
      if (!answer) {
        finished_ = true;
        co_return graphql::FieldResult(fail(graphql::FieldError{answer.error().to_string()}));
      }
      // An unchanged answer is dropped, and the loop polls again at the next tick instead of
      // returning.
      if (last_.same_as(answer.value())) continue;
      if (answer.value()) {
        last_ = LastSent{LastSent::Kind::Reading, *answer.value()};
        co_return graphql::FieldResult(graphql::make_value(ScalesState::from_reading(*answer.value())));
      }
      last_ = LastSent{LastSent::Kind::NoReading, {}};
      // An answer without a reading is sent as a null ScalesState item.
      co_return graphql::FieldResult(graphql::ResolvedValue());
    }
    co_return std::nullopt;
  }

 private:
  // Ticks at start + n * period; ticks that fell due meanwhile complete at once.
  asio::awaitable<void> tick() {
    // Due times count from the start, not from the last wake-up, so slow polls do not make the
    // schedule drift. For example, with a 1000 ms period, a poll ending at 2300 ms lets tick 2
    // (due at 2000) complete at once, and tick 3 waits until 3000.
    const auto due = start_ + period_ * ticks_;
    ++ticks_;
    if (Clock::now() >= due) co_return;
    timer_.expires_at(due);
    co_await timer_.async_wait(asio::use_awaitable);
  }

  asio::awaitable<Result<std::optional<ScalesReading>, Report<E>>> poll() {
    // Two steps can fail, the ask to the manager and the reply it sends back, and both map to
    // UnableToGetState.
    auto sent = unwrap(E::UnableToGetState, co_await manager_.ask(scales::GetState{id_}));
    if (!sent) co_return fail(std::move(sent).error());
    co_return unwrap(E::UnableToGetState, co_await sent.value().recv());
  }

  asio::steady_timer timer_;
  actor::Address<scales::ScalesManager> manager_;
  config::Uuid id_;
  Clock::duration period_;
  Clock::time_point start_;
  std::int64_t ticks_ = 0;
  LastSent last_;
  bool finished_ = false;
};

asio::awaitable<Result<graphql::EventStream, Report<E>>> start_scales_state(
    config::Uuid id, std::int64_t poll_interval, actor::Address<scales::ScalesManager> manager) {
  // This is checked before the manager is asked, so an interval below 50 ms fails even for an
  // unknown id.
  if (poll_interval < kMinPollIntervalMs) co_return fail(Report<E>(E::InvalidPollInterval));
  auto found = unwrap(E::ScalesNotFound, co_await manager.ask(scales::GetScales{id}));
  if (!found) co_return fail(std::move(found).error());
  // The manager answered but holds no entry with this id.
  if (!found.value()) co_return fail(Report<E>(E::ScalesNotFound));
  // The stream's timer runs on the executor of the coroutine that started the subscription.
  auto ex = co_await asio::this_coro::executor;
  co_return graphql::EventStream(
      std::make_unique<ScalesStateStream>(ex, std::move(manager), id, std::chrono::milliseconds(poll_interval)));
}

}  // namespace

void register_subscription(graphql::SchemaBuilder& builder) {
  auto& subscription = builder.object<void>("Subscription");
  subscription
      .stream_field("scalesState", "ScalesState",
                    [](const graphql::Arguments& args, const graphql::RequestContext& ctx) {
                      // pollInterval has a schema default; value_or covers only the case where the
                      // argument still arrives absent.
                      return start_scales_state(uuid_argument(args.get("id")),
                                                int_argument(args, "pollInterval").value_or(kDefaultPollIntervalMs),
                                                context_of(ctx).scales_manager);
                    })
      .description("Subscribes on the scales state")
      .argument("id", "Uuid!")
      .argument_with_default("pollInterval", "Int!", kDefaultPollIntervalMs,
                             "Poll interval\n\n`pollInterval` must not be lower than 50ms");
  builder.subscription("Subscription");
}

}  // namespace tovrin::server::schema

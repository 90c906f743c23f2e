// Error kinds declared from one list, and the unwrap of an ask's reply.
#include "actor/actor.hpp"
#include "report/error_kind.hpp"
#include "report/unwrap.hpp"
#include "runtime/runtime.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

namespace tovrin {

// Outside the anonymous namespace, so the tag's comparison is not an unused local function.
namespace error_kind_test {

// The X-list gives each variant its name and message; the embedded escaped quotes check that the
// message survives the macro intact.
#define TOVRIN_TEST_FRUIT_ERROR(X)   \
  X(NoApples, "No apples today")     \
  X(Quoted, "Pears are \"out\"")     \
  X(LastOne, "The last one is gone")
// Generates the FruitError enum along with the message and debug_name functions used below, with
// values taken from list order.
TOVRIN_ERROR_KIND(FruitError, TOVRIN_TEST_FRUIT_ERROR)

#define TOVRIN_TEST_BYTE_ERROR(X) X(Only, "The one way to fail")
TOVRIN_ERROR_KIND_OF(ByteError, unsigned char, TOVRIN_TEST_BYTE_ERROR)

TOVRIN_ERROR_TAG(Refused, "Refused at the door")

}  // namespace error_kind_test

namespace {

using namespace error_kind_test;
using actor::AskError;

// The list's order gives the values; the underlying type is the one named.
static_assert(static_cast<int>(FruitError::NoApples) == 0 && static_cast<int>(FruitError::LastOne) == 2);
static_assert(std::is_same_v<std::underlying_type_t<ByteError>, unsigned char>);
// message is usable in a constant expression, so it is checked at compile time.
static_assert(message(FruitError::Quoted) == "Pears are \"out\"");

TEST(ErrorKind, EveryVariantHasItsMessageAndItsName) {
  struct Case {
    std::string_view message;
    std::string_view debug;
    std::string_view want_message;
    std::string_view want_debug;
  };
  const Case cases[] = {
      {message(FruitError::NoApples), debug_name(FruitError::NoApples), "No apples today", "NoApples"},
      {message(FruitError::Quoted), debug_name(FruitError::Quoted), "Pears are \"out\"", "Quoted"},
      {message(FruitError::LastOne), debug_name(FruitError::LastOne), "The last one is gone", "LastOne"},
      {message(ByteError::Only), debug_name(ByteError::Only), "The one way to fail", "Only"},
      {message(Refused{}), debug_name(Refused{}), "Refused at the door", "Refused"},
      {message(AskError::MailboxClosed), debug_name(AskError::MailboxClosed), "Actor mailbox is closed",
       "MailboxClosed"},
      {message(AskError::ReplyDropped), debug_name(AskError::ReplyDropped),
       "Actor dropped the request without a reply", "ReplyDropped"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, c.want_message);
    EXPECT_EQ(c.debug, c.want_debug);
  }
  // The report's cause is itself a Report<Refused>, so the chain has one cause.
  const Report<FruitError> report(FruitError::Quoted, Report<Refused>(Refused{}));
  // to_string and debug show only the outermost kind; chain appends each cause under "Caused by:",
  // numbered from 0.
  EXPECT_EQ(report.to_string(), "Pears are \"out\"");
  EXPECT_EQ(report.debug(), "Quoted");
  EXPECT_EQ(report.chain(), "Pears are \"out\"\n\nCaused by:\n    0: Refused at the door");
}

#define TOVRIN_TEST_BASKET_ERROR(X) X(UnableToPick, "Unable to pick fruit")
// The caller's own kind, which unwrap wraps around whichever step failed.
TOVRIN_ERROR_KIND(BasketError, TOVRIN_TEST_BASKET_ERROR)

struct Pick {  // a reply that can fail
  using Reply = Result<int, Report<FruitError>>;
  // When false, the Tree replies with a NoApples failure.
  bool ripe = true;
};
struct Count {  // a reply that cannot
  using Reply = int;
};

// Tree picks a handle overload by message type, and the message's Reply type is what that overload
// returns.
class Tree : public actor::Actor<Tree> {
 public:
  Pick::Reply handle(Pick m) {
    // fail turns the report into the error side of Pick::Reply.
    if (!m.ripe) return fail(Report<FruitError>(FruitError::NoApples));
    return 7;
  }
  // Count's reply cannot fail, so an ask for it can fail only in delivery.
  int handle(Count) { return 3; }
};

TEST(Unwrap, WrapsTheCallersKindAroundWhicheverStepFailed) {
  Runtime rt{1};
  auto tree = actor::spawn(rt.executor(), Tree{});
  auto pick = [&](Pick m) {
    // The address and message are passed as coroutine parameters rather than captures, so they are
    // copied into the coroutine frame instead of living in the closure.
    return test::run_sync(rt, [](actor::Address<Tree> to, Pick m) -> asio::awaitable<Result<int, Report<BasketError>>> {
      // unwrap takes the ask's result, whose reply may itself be a Result, and turns any failure,
      // whether in delivery or in the reply, into UnableToPick with the failure as cause.
      co_return unwrap(BasketError::UnableToPick, co_await to.ask(m));
    }(tree, m));
  };
  auto count = [&] {
    return test::run_sync(rt, [](actor::Address<Tree> to) -> asio::awaitable<Result<int, Report<BasketError>>> {
      co_return unwrap(BasketError::UnableToPick, co_await to.ask(Count{}));
    }(tree));
  };

  auto picked = pick(Pick{true});
  ASSERT_TRUE(picked.ok());
  EXPECT_EQ(picked.value(), 7);
  auto counted = count();
  ASSERT_TRUE(counted.ok());
  EXPECT_EQ(counted.value(), 3);

  auto unripe = pick(Pick{false});
  ASSERT_FALSE(unripe.ok());
  EXPECT_EQ(unripe.error().kind(), BasketError::UnableToPick);
  // The actor's NoApples failure becomes the cause beneath the caller's message.
  EXPECT_EQ(unripe.error().chain(), "Unable to pick fruit\n\nCaused by:\n    0: No apples today");

  // After stop, asks are no longer delivered, so the cause of both kinds of ask becomes "Actor
  // mailbox is closed".
  tree.stop();
  for (const auto& undelivered : {pick(Pick{true}), count()}) {
    ASSERT_FALSE(undelivered.ok());
    EXPECT_EQ(undelivered.error().kind(), BasketError::UnableToPick);
    EXPECT_EQ(undelivered.error().chain(), "Unable to pick fruit\n\nCaused by:\n    0: Actor mailbox is closed");
  }
}

}  // namespace
}  // namespace tovrin

/*
 * Exercises ScalesManager through ManagerFixture: entries are seeded into a temporary config, the
 * manager builds one driver actor per G&G entry through the recording factory, and simulated G&G
 * devices answer with chosen frames after chosen delays. Tests cover when drivers are built or
 * rebuilt, one device reading shared by many requests, readings that outlive removal or
 * replacement, the texts each refusal keeps, config writes made to fail, and GetStates giving the
 * same answers as separate GetState requests.
 */
#include "config/chain.hpp"
#include "manager_fixture.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <cmath>
#include <future>

namespace tovrin::test {

using namespace server::config;
using namespace server::scales;

namespace {

// Fixed ids shared by the tests; each test seeds only some of them, so the rest act as ids with no
// entry.
const char* const kA = "11111111-1111-4111-8111-111111111111";
const char* const kB = "22222222-2222-4222-8222-222222222222";
const char* const kV = "33333333-3333-4333-8333-333333333333";

using Strings = std::vector<std::string>;

class ScalesManagerTest : public ManagerFixture {
 protected:
  // A state request that runs in the background. Its coroutine takes everything as
  // parameters: a capturing lambda would die before the coroutine ends.
  static asio::awaitable<ScalesStateResult> ask_state(actor::Address<ScalesManager> manager, Uuid id) {
    // The ask has two layers: delivery to the manager, then the manager's own answer, which on
    // success is a receiver for the later reading.
    auto sent = co_await manager.ask(GetState{id});
    // Every failure collapses to UnableToGetState with no cause attached, unlike the fixture's
    // state(), which keeps the cause.
    if (!sent || !sent.value()) co_return fail(Report<GetStateError>(GetStateError::UnableToGetState));
    auto result = co_await sent.value().value().recv();
    if (!result) co_return fail(Report<GetStateError>(GetStateError::UnableToGetState));
    co_return std::move(result).value();
  }
  std::future<ScalesStateResult> state_later(const Uuid& id) {
    // use_future turns the coroutine into a std::future, so a test can start several requests
    // before waiting on any of them.
    return asio::co_spawn(rt.executor(), ask_state(manager, id), asio::use_future);
  }
};

TEST_F(ScalesManagerTest, StartBuildsADriverActorForEveryGgEntryAndNoneForVirtualOnes) {
  start({gg_scales(kA, "a", "/dev/a"), gg_scales(kB, "b", "/dev/b", 4800), virtual_scales(kV, "v")});
  // Drivers are built by one-way messages, so the count has to be polled.
  ASSERT_TRUE(wait_built(2));
  // A further round trip gives any extra build time to show up, so a count of two also shows that
  // the virtual entry got none.
  settle();
  auto ports = built();
  ASSERT_EQ(ports.size(), 2u);
  // Sorting by port makes the check independent of the order the entries were built in.
  std::sort(ports.begin(), ports.end(), [](const GG& x, const GG& y) { return x.port_path < y.port_path; });
  // The entry seeded without a baud rate is expected to carry 9600.
  EXPECT_EQ(ports[0], (GG{"/dev/a", 9600}));
  EXPECT_EQ(ports[1], (GG{"/dev/b", 4800}));
}

TEST_F(ScalesManagerTest, VirtualStateComesFromTheStoredValues) {
  struct Case {
    std::optional<UnitOfMass> unit;
    std::optional<double> weight;
    bool absolute;
    ScalesReading expected;
  };
  // With no stored unit or weight the reading is 0 kg; with the absolute flag set, -2.5 lb becomes
  // 2.5 lb and -0.0 g becomes +0.0 g.
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, {0.0, UnitOfMass::Kilogram}},
      {UnitOfMass::Pound, -2.5, false, {-2.5, UnitOfMass::Pound}},
      {UnitOfMass::Pound, -2.5, true, {2.5, UnitOfMass::Pound}},
      {UnitOfMass::Gram, -0.0, true, {0.0, UnitOfMass::Gram}},
  };
  start();
  for (const auto& c : cases) {
    auto created = ask(CreateVirtualScales{"v", c.unit, c.weight, c.absolute});
    ASSERT_TRUE(created.ok());
    auto got = state(created->id);
    ASSERT_TRUE(got.ok() && got->has_value()) << got.error().chain();
    EXPECT_EQ((*got)->unit, c.expected.unit);
    EXPECT_EQ((*got)->weight, c.expected.weight);
    // The sign bit check separates the +0.0 expected in the last case from -0.0.
    EXPECT_EQ(std::signbit((*got)->weight), std::signbit(c.expected.weight));
  }
  // Virtual entries never go through the driver factory.
  EXPECT_TRUE(built().empty());
}

TEST_F(ScalesManagerTest, ForceFalseLeavesARunningDriverAloneForceTrueReplacesIt) {
  auto& sim = simulator();
  // The device answers 1.500 kg only after 200 ms, which leaves time to replace the driver while a
  // reading is under way.
  sim.answer_with({GgSimulator::frame("1.500", "kg"), 200ms});
  start({gg_scales(kA, "a", sim.path())});
  ASSERT_TRUE(wait_built(1));
  // Without force, an entry that already has a driver is left alone, so no second build follows.
  manager.tell(InitScales{uuid(kA), false});
  settle();
  EXPECT_EQ(built().size(), 1u);

  // A reading under way in the old driver actor still reaches its requester.
  auto in_flight = state_later(uuid(kA));
  // Waiting until the device has seen the request ensures the reading is held by the old driver
  // before the replacement is asked for.
  ASSERT_TRUE(sim.wait_for_requests(1));
  manager.tell(InitScales{uuid(kA), true});
  ASSERT_TRUE(wait_built(2));
  auto got = in_flight.get();
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ((*got)->weight, 1.5);
}

TEST_F(ScalesManagerTest, ManySimultaneousRequestsShareOneDeviceReading) {
  auto& sim = simulator();
  // The frame carries a minus sign, and the entry is seeded with use_absolute_value true, so 1.25
  // g is expected.
  sim.answer_with({GgSimulator::frame("1.25", "g", '-'), 100ms});
  start({Scales{uuid(kA), "a", GG{sim.path(), 9600}, true}});
  ASSERT_TRUE(wait_built(1));
  std::vector<std::future<ScalesStateResult>> pending;
  // Forty requests arrive inside the device's 100 ms delay.
  for (int i = 0; i < 40; ++i) pending.push_back(state_later(uuid(kA)));
  for (auto& p : pending) {
    auto got = p.get();
    ASSERT_TRUE(got.ok() && got->has_value());
    EXPECT_EQ((*got)->weight, 1.25);  // the absolute value of -1.25 g
    EXPECT_EQ((*got)->unit, UnitOfMass::Gram);
  }
  // All forty were answered by one device request, and the device never had two requests open at
  // once.
  EXPECT_EQ(sim.requests(), 1);
  EXPECT_EQ(sim.max_in_flight(), 1);
}

TEST_F(ScalesManagerTest, ADeviceFailureArrivesOnTheChannelAsUnableToGetState) {
  // The port path points into the temporary directory at a file that is never created, so the
  // driver cannot open it.
  start({gg_scales(kA, "a", (dir / "no-such-port").string())});
  ASSERT_TRUE(wait_built(1));
  auto got = state(uuid(kA));
  ASSERT_FALSE(got.ok());
  // The chain lists the outer GetState error first and the communication error as its cause.
  EXPECT_EQ(messages(got.error()), (Strings{"Unable to get state", "Error while communicating with scales"}));
}

TEST_F(ScalesManagerTest, APortChangeRebuildsTheDriverABaudRateChangeDoesNot) {
  start();
  auto created = ask(CreateGgScales{"a", "/dev/one", 9600, false});
  ASSERT_TRUE(created.ok());
  const Uuid id = created->id;
  ASSERT_TRUE(wait_built(1));

  // Changing only the baud rate, or setting the port to the value it already has, must not rebuild
  // the driver, though the new rate still reaches the file.
  ASSERT_TRUE(ask(UpdateGgScales{.id = id, .baud_rate = 19200}).ok());
  ASSERT_TRUE(ask(UpdateGgScales{.id = id, .port_path = "/dev/one"}).ok());
  settle();
  EXPECT_EQ(built().size(), 1u);
  EXPECT_NE(file_text().find("19200"), std::string::npos);

  // A new port does rebuild, and the new driver takes the baud rate stored earlier, 19200.
  auto moved = ask(UpdateGgScales{.id = id, .port_path = "/dev/two"});
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(std::get<GG>(moved->driver), (GG{"/dev/two", 19200}));
  ASSERT_TRUE(wait_built(2));
  EXPECT_EQ(built()[1], (GG{"/dev/two", 19200}));
}

TEST_F(ScalesManagerTest, OneSerialPortServesOneGgEntry) {
  const Strings taken{"Unable to update config", "Unable to update config due to error in updater",
                      "This serial port is already taken by another scales instance."};
  start({virtual_scales(kV, "v")});
  ASSERT_TRUE(ask(CreateGgScales{"first", "COM3", 9600, false}).ok());
  auto second = ask(CreateGgScales{"second", "COM3", 9600, false});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(messages(second.error()), taken);
  // The comparison is case-sensitive: "com3" does not clash with "COM3".
  auto other = ask(CreateGgScales{"lower case", "com3", 9600, false});
  ASSERT_TRUE(other.ok());

  // The port check comes before the lookup: an unknown or virtual id still hears "taken".
  for (const char* id : {kA, kV}) {
    auto moved = ask(UpdateGgScales{.id = uuid(id), .port_path = "COM3"});
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(messages(moved.error()), taken);
  }
  // Its own port never conflicts with itself.
  EXPECT_TRUE(ask(UpdateGgScales{.id = other->id, .port_path = "com3"}).ok());
}

TEST_F(ScalesManagerTest, UpdaterRefusalsKeepTheirOwnTexts) {
  start();
  // An empty map with a port path: not found, before any lookup.
  auto empty = ask(UpdateGgScales{.id = uuid(kA), .port_path = "COM1"});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(messages(empty.error()).back(), "Scales wwith provided uuid was not found in the config.");
  // The virtual update reports a not-found text of its own, wrapped in the two config-update
  // messages.
  auto missing_virtual = ask(UpdateVirtualScales{.id = uuid(kA), .current_weight = 1.0});
  ASSERT_FALSE(missing_virtual.ok());
  EXPECT_EQ(messages(missing_virtual.error()),
            (Strings{"Unable to update config", "Unable to update config due to error in updater",
                     "Scales with provided uuid was not found"}));

  auto gg = ask(CreateGgScales{"g", "COM1", 9600, false});
  auto v = ask(CreateVirtualScales{"v", UnitOfMass::Gram, 5.0, false});
  ASSERT_TRUE(gg.ok() && v.ok());
  // Each update message is refused for an entry of the other driver kind, with a text naming the
  // expected driver.
  auto wrong_gg = ask(UpdateGgScales{.id = v->id, .name = "x"});
  ASSERT_FALSE(wrong_gg.ok());
  EXPECT_EQ(messages(wrong_gg.error()).back(), "Scales with provided uuid has other driver than expected GG.");
  auto wrong_virtual = ask(UpdateVirtualScales{.id = gg->id, .name = "x"});
  ASSERT_FALSE(wrong_virtual.ok());
  EXPECT_EQ(messages(wrong_virtual.error()).back(),
            "Scales with provided uuid has other driver than expected VirtualScales.");
}

TEST_F(ScalesManagerTest, VirtualUpdatesChangeOnlyTheGivenFields) {
  start();
  auto v = ask(CreateVirtualScales{"v", std::nullopt, std::nullopt, false});
  ASSERT_TRUE(v.ok());
  // An unset unit and weight are written to the file as JSON nulls.
  EXPECT_NE(file_text().find("\"current_uom\":null,\"current_weight\":null"), std::string::npos);
  // Setting the weight leaves the unit null; the next update sets the unit and keeps the weight at
  // 0.0.
  auto weighed = ask(UpdateVirtualScales{.id = v->id, .current_weight = 0.0});
  ASSERT_TRUE(weighed.ok());
  EXPECT_EQ(std::get<VirtualScales>(weighed->driver), (VirtualScales{std::nullopt, 0.0}));
  auto unit = ask(UpdateVirtualScales{.id = v->id, .current_uom = UnitOfMass::Ounce});
  ASSERT_TRUE(unit.ok());
  EXPECT_EQ(std::get<VirtualScales>(unit->driver), (VirtualScales{UnitOfMass::Ounce, 0.0}));
  // An update naming no fields returns an entry equal to the previous one.
  auto same = ask(UpdateVirtualScales{.id = v->id});
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, *unit);
}

TEST_F(ScalesManagerTest, RemovalDoesNotWaitForAReadingInFlight) {
  auto& sim = simulator();
  // A 250 ms device delay keeps the reading open while the removal is asked for.
  sim.answer_with({GgSimulator::frame("2.000", "kg"), 250ms});
  start({gg_scales(kA, "a", sim.path())});
  ASSERT_TRUE(wait_built(1));
  auto in_flight = state_later(uuid(kA));
  ASSERT_TRUE(sim.wait_for_requests(1));
  ASSERT_TRUE(ask(RemoveScales{uuid(kA)}).ok());
  // Checked at once: the removal was answered while the reading was still pending.
  EXPECT_EQ(in_flight.wait_for(0ms), std::future_status::timeout);
  EXPECT_TRUE(ask(GetAllScales{})->empty());
  // The reading under way still reaches its requester; the entry is gone afterwards.
  auto got = in_flight.get();
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ((*got)->weight, 2.0);
  auto after = state(uuid(kA));
  ASSERT_FALSE(after.ok());
  // Once the entry is removed, later requests find nothing.
  EXPECT_EQ(after.error().kind(), GetStateError::ScalesNotFound);
}

TEST_F(ScalesManagerTest, RemovalWithAnUnwritableFileStopsTheDriverAndDropsTheEntryFromTheModel) {
  auto& sim = simulator();
  sim.answer_with({GgSimulator::frame("2.000", "kg")});
  start({gg_scales(kA, "a", sim.path())});
  ASSERT_TRUE(wait_built(1));
  ASSERT_TRUE(state(uuid(kA)).ok());
  ASSERT_TRUE(sim.is_open());
  const std::string before = file_text();

  // The write fails at the temporary-file step, so the file keeps its former text.
  faults->fail_at(WriteStep::WriteTemp);
  auto removed = ask(RemoveScales{uuid(kA)});
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(messages(removed.error()).front(), "Unable to update config");
  // Although the reply is an error, the entry is already gone from the manager's model.
  EXPECT_TRUE(ask(GetAllScales{})->empty());
  EXPECT_EQ(file_text(), before);
  // The driver actor ended, and its port closed with it.
  for (int i = 0; i < 500 && sim.is_open(); ++i) std::this_thread::sleep_for(2ms);
  EXPECT_FALSE(sim.is_open());
  // No replacement driver is built.
  EXPECT_EQ(built().size(), 1u);
}

TEST_F(ScalesManagerTest, AnEntryWithoutDriverActorAnswersNotInitializedAndQueuesOne) {
  auto& sim = simulator();
  sim.answer_with({GgSimulator::frame("3.000", "lb")});
  start();
  // The write fails, so the entry stands in the model without a driver actor.
  faults->fail_at(WriteStep::CreateTemp);
  auto created = ask(CreateGgScales{"a", sim.path(), 9600, false});
  ASSERT_FALSE(created.ok());
  faults->clear();
  settle();
  EXPECT_TRUE(built().empty());
  auto entries = ask(GetAllScales{});
  ASSERT_EQ(entries->size(), 1u);
  // The failed create returned no id, so the id is read back from the listing.
  const Uuid id = entries->begin()->first;

  auto first = state(id);
  ASSERT_FALSE(first.ok());
  // The first request finds no driver, fails, and queues one to be built; the second is answered
  // by that driver.
  EXPECT_EQ(first.error().to_string(), "Scales driver is not initialized");
  auto second = state(id);
  ASSERT_TRUE(second.ok() && second->has_value());
  EXPECT_EQ((*second)->unit, UnitOfMass::Pound);
  EXPECT_EQ(built().size(), 1u);
}

// What one channel of a GetStates or one GetState gave, as text to compare.
std::string shown(const ScalesStateResult& r) {
  if (!r) return "error: " + r.error().to_string();
  if (!r.value()) return "none";
  // std::to_string prints six decimals, so 1.5 becomes "1.500000".
  return std::to_string((*r.value()).weight) + " " + std::string(api_text((*r.value()).unit));
}

TEST_F(ScalesManagerTest, ManyStatesInOneMessageAnswerEachEntryAsASingleRequestWould) {
  auto& sim = simulator();
  sim.answer_with({GgSimulator::frame("1.500", "kg")});
  Scales absolute = virtual_scales(kV, "v", UnitOfMass::Pound, -2.5);
  absolute.use_absolute_value = true;
  start({gg_scales(kA, "a", sim.path()), absolute});
  ASSERT_TRUE(wait_built(1));
  settle();
  // A G&G entry, an unknown id, a virtual entry twice.
  const std::vector<Uuid> ids{uuid(kA), uuid(kB), uuid(kV), uuid(kV)};
  // The unknown id fails only its own channel; the virtual entry's -2.5 lb, with the absolute
  // flag, shows as 2.5 lb each time.
  const Strings expected{"1.500000 KG", "error: Scales with provided uuid was not found", "2.500000 LB",
                         "2.500000 LB"};
  Strings together;
  for (const auto& r : states(ids)) together.push_back(shown(r));
  EXPECT_EQ(together, expected);
  Strings alone;
  for (const Uuid& id : ids) alone.push_back(shown(state(id)));
  EXPECT_EQ(alone, expected);

  // With ConfigManager stopped, virtual and G&G entries alike fail with the config load text, so
  // each state request consults the configuration.
  config_manager.stop();
  Strings without_config;
  for (const auto& r : states({uuid(kV), uuid(kA)})) without_config.push_back(shown(r));
  EXPECT_EQ(without_config, (Strings{"error: Unable to load config", "error: Unable to load config"}));
}

TEST_F(ScalesManagerTest, AStoppedConfigManagerFailsEveryRequestWithItsOwnText) {
  start({virtual_scales(kV, "v")});
  settle();
  config_manager.stop();
  auto all = run_sync(rt, manager.ask(GetAllScales{}));
  auto one = run_sync(rt, manager.ask(GetScales{uuid(kV)}));
  auto removed = run_sync(rt, manager.ask(RemoveScales{uuid(kV)}));
  auto got = state(uuid(kV));
  // Each ask was delivered; the failures are the manager's own answers, and each kind of message
  // keeps its own text.
  ASSERT_TRUE(all.ok() && one.ok() && removed.ok());
  EXPECT_EQ(all->error().to_string(), "Unable to read config");
  EXPECT_EQ(one->error().to_string(), "Unable to read config");
  EXPECT_EQ(removed->error().to_string(), "Unable to get config");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().to_string(), "Unable to load config");
}

TEST_F(ScalesManagerTest, ListingAndLookupReadTheConfiguration) {
  start();
  EXPECT_TRUE(ask(GetAllScales{})->empty());
  EXPECT_FALSE(ask(GetScales{uuid(kA)})->has_value());
  // Removing an id with no entry succeeds.
  EXPECT_TRUE(ask(RemoveScales{uuid(kA)}).ok());
  auto v1 = ask(CreateVirtualScales{"same", std::nullopt, 1.0, false});
  auto v2 = ask(CreateVirtualScales{"same", std::nullopt, 1.0, false});
  ASSERT_TRUE(v1.ok() && v2.ok());
  // Equal names give distinct entries with distinct ids.
  EXPECT_NE(v1->id, v2->id);
  EXPECT_EQ(ask(GetAllScales{})->size(), 2u);
  EXPECT_EQ(*ask(GetScales{v1->id}).value(), *v1);
  ASSERT_TRUE(ask(RemoveScales{v1->id}).ok());
  // The removed entry's id no longer appears in the file, while the other's still does.
  EXPECT_EQ(file_text().find(uuid_text(v1->id)), std::string::npos);
  EXPECT_NE(file_text().find(uuid_text(v2->id)), std::string::npos);
}

}  // namespace
}  // namespace tovrin::test

// The playground's Subresource Integrity digests against the files of the pinned
// release, fetched from the npm registry (skipped where it cannot be reached).
#include "support/subprocess.hpp"
#include "support/test_server.hpp"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

TEST(PlaygroundTest, IntegrityDigestsMatchTheReleaseFiles) {
  TestServer server;
  const Finished done = run_command({"node", script("playground_sri.cjs").string(),
                                     "http://127.0.0.1:" + std::to_string(server.port()) + "/playground/"},
                                    {}, std::chrono::seconds(240));
  if (done.exit_code == 3) GTEST_SKIP() << done.out << done.err;
  EXPECT_EQ(done.exit_code, 0) << done.out << done.err;
  EXPECT_NE(done.out.find("checked 2 files"), std::string::npos) << done.out;
}

}  // namespace
}  // namespace tovrin::test

// Allocator settings of the headless back end, which serves bursts of requests (a poll
// of a hundred states holds a few hundred kilobytes while it runs). Pages that fall
// empty during a burst are kept for a moment, since the next requests fill them again:
// giving each one back at once would cost a system call and a flush of every worker's
// TLB, then a page fault to take it back. Four times a second every worker that has
// been quiet since its last look gives back all it holds free, so that between bursts
// the process holds its idle set only. A busy worker keeps its memory for the requests
// that follow, which would otherwise wait while it is given back. The workers take
// their turns one at a time, so that a collection never holds up every connection at
// once.
#include "app/allocator.hpp"

#include "runtime/timeout.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <mimalloc.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

namespace tovrin::app {

namespace {

constexpr long kKeepEmptyPagesMs = 50;

const bool kTuned = [] {
  mi_option_set(mi_option_decommit_delay, kKeepEmptyPagesMs);
  mi_option_set(mi_option_decommit_extend_delay, 0);
  return true;
}();

constexpr auto kCollectPeriod = std::chrono::milliseconds(250);

// The pages held free are given back only when their own thread next looks at them;
// a block freed by another thread goes back to the thread that allocated it only
// when that thread next allocates. A worker that has gone quiet would keep both for
// ever, so each one collects its own heap: with no delay, everything free goes back.
//
// That covers the pages it frees now. Two more kinds of memory stay resident after a
// burst, up to a megabyte between them:
// - Pages freed during the burst still wait out their delay in the segment's list of
//   ranges to give back, and mimalloc (2.0) works through that list only when the
//   segment next hands out a page, which a quiet worker may never do. So the worker
//   takes one large block (a page of its own from its segment) and frees it at once,
//   which makes the segment give back everything whose delay has passed. The delay is
//   not stretched by later frees (no extension), or it could run on past any collection.
// - A page set up again on memory that an earlier, fuller page had used keeps that
//   memory beyond its own capacity, which it has not handed out and does not read
//   until it grows: the worker drops it (a later touch finds it zeroed).
//
// The delay is one setting for the whole process, so one worker at a time changes it;
// a worker that finds another one at it skips this turn rather than wait.
constexpr std::size_t kPageTakingBlock = 256 * 1024;  // above the largest medium block

bool drop_beyond_capacity(const mi_heap_t*, const mi_heap_area_t* area, void* block, std::size_t, void*) {
  if (block != nullptr) return true;
  const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto blocks = reinterpret_cast<std::uintptr_t>(area->blocks);
  const std::uintptr_t from = (blocks + area->committed + page_size - 1) & ~(page_size - 1);
  const std::uintptr_t to = (blocks + area->reserved) & ~(page_size - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  return true;
}

void give_back_free_memory() {
  static std::mutex one_at_a_time;
  std::unique_lock lock(one_at_a_time, std::try_to_lock);
  if (!lock.owns_lock()) return;
  mi_option_set(mi_option_decommit_delay, 0);
  mi_collect(true);
  void* volatile block = mi_malloc(kPageTakingBlock);
  mi_free(block);
  mi_option_set(mi_option_decommit_delay, kKeepEmptyPagesMs);
  mi_heap_visit_blocks(mi_heap_get_default(), false, drop_beyond_capacity, nullptr);
}

// A worker that spent less than this share of a period running is quiet.
constexpr int kQuietPercent = 10;

std::chrono::nanoseconds thread_cpu_time() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

asio::awaitable<void> collect_periodically(std::chrono::milliseconds offset) {
  co_await sleep_for(offset);
  auto ran = thread_cpu_time();
  for (;;) {
    co_await sleep_for(kCollectPeriod);
    const auto now = thread_cpu_time();
    const bool quiet = (now - ran) * 100 < kCollectPeriod * kQuietPercent;
    ran = now;
    if (quiet) give_back_free_memory();
  }
}

}  // namespace

// The workers take their turns spread over the period, so that they seldom meet.
void return_freed_memory(Runtime& runtime) {
  const auto executors = runtime.worker_executors();
  const auto step = kCollectPeriod / static_cast<long>(executors.size());
  for (std::size_t i = 0; i < executors.size(); ++i) {
    asio::co_spawn(executors[i], collect_periodically(step * static_cast<long>(i)), asio::detached);
  }
}

}  // namespace tovrin::app

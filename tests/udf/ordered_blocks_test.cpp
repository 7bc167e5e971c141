// Blocks made on several threads and handed over in order: every block
// whole and in its place whatever order the threads finish in, a buffer
// never reused before its block was handed over, an interrupt that stops
// the job before the next block, a block whose making runs out of memory,
// and a system that refuses every thread. The last three run in a child
// process, whose interrupt flag and process limit they change and which an
// exception lost on a thread would end; an alarm ends a child that hangs.
#include "udf/ordered_blocks.h"

#include "udf/interrupt.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The text of block b: its number, repeated a varying number of times, so
// that a reused buffer holds more bytes than the block after it.
std::string blockText(std::size_t b)
{
    std::string text;
    for (std::size_t i = 0; i <= b * 37 % 11; ++i)
        text += "<" + std::to_string(b) + ">";
    return text + "\n";
}

// A maker as the mating table's: the buffer only grows, the block is its
// first `length` bytes; every fourth block is slow, so later ones are made
// first.
void makeBlock(std::size_t block, jx_lib::byte_block& out)
{
    if (block % 4 == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    const std::string text = blockText(block);
    if (out.bytes.size() < text.size())
        out.bytes.resize(text.size());
    text.copy(out.bytes.data(), text.size());
    out.length = text.size();
}

int statusOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OrderedBlocks, EachBlockComesWholeAndInOrder)
{
    struct job {
        std::size_t count;
        std::size_t workers;
    };
    // Counts below, at and past the buffers (two a worker), and many rounds.
    const job jobs[] = {{0, 4}, {1, 4}, {5, 1}, {5, 3}, {6, 3}, {7, 3}, {13, 2}, {300, 8}};
    for (const job& j : jobs) {
        SCOPED_TRACE("count " + std::to_string(j.count) + ", workers " + std::to_string(j.workers));
        std::string expected, got;
        for (std::size_t b = 0; b < j.count; ++b)
            expected += blockText(b);
        std::atomic<std::size_t> waiting{0}, mostWaiting{0}, badWorker{0};
        const std::thread::id caller = std::this_thread::get_id();
        bool takenElsewhere = false;
        const bool done = jx_lib::makeBlocksInOrder(
            j.count, j.workers,
            [&](std::size_t block, std::size_t worker, jx_lib::byte_block& out) {
                const std::size_t now = ++waiting;
                for (std::size_t most = mostWaiting; now > most && !mostWaiting.compare_exchange_weak(most, now);)
                    ;
                if (worker >= j.workers)
                    ++badWorker;
                makeBlock(block, out);
            },
            [&](const jx_lib::byte_block& block) {
                takenElsewhere = takenElsewhere || std::this_thread::get_id() != caller;
                got.append(block.bytes.data(), block.length);
                --waiting;
            });
        EXPECT_TRUE(done);
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(takenElsewhere);
        EXPECT_EQ(badWorker.load(), 0U);
        EXPECT_LE(mostWaiting.load(), 2 * j.workers);
    }
}

// The child's verdict: 0 when the job stopped as it should.
enum stop_fault { kStopped = 0, kWentOn = 1, kHandedAfter = 2, kStillMaking = 3 };

// A signal comes while block 10 is made: the job returns false without
// handing over that block or any later one, and with no thread still
// making one.
stop_fault stopAtBlockTen(std::size_t workers)
{
    jx_lib::catchInterrupts();
    std::atomic<int> making{0};
    std::size_t handed = 0;
    const bool done = jx_lib::makeBlocksInOrder(
        1000, workers,
        [&](std::size_t block, std::size_t, jx_lib::byte_block& out) {
            ++making;
            makeBlock(block, out);
            if (block == 10)
                (void)raise(SIGINT);
            --making;
        },
        [&](const jx_lib::byte_block&) { ++handed; });
    if (done)
        return kWentOn;
    if (handed > 10)
        return kHandedAfter;
    return making == 0 ? kStopped : kStillMaking;
}

TEST(OrderedBlocks, AnInterruptStopsTheJobBeforeTheNextBlock)
{
    for (const std::size_t workers : {1, 4}) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(20);
            _exit(stopAtBlockTen(workers));
        }
        EXPECT_EQ(statusOf(pid), kStopped) << workers << " workers (1 went on, 2 handed more, 3 still making)";
    }
}

// The child's verdict on a job whose block `failing` runs out of memory:
// 0 when the job stopped as it should.
enum failure_fault { kThrown = 0, kNotThrown = 1, kHandedFailing = 2, kStillMakingAfter = 3 };

// Block `failing` throws std::bad_alloc on whichever thread makes it: the
// call throws it on the calling thread, without handing over that block or
// any later one, and with no thread still making one.
failure_fault failAtBlock(std::size_t workers, std::size_t failing)
{
    std::atomic<int> making{0};
    std::size_t handed = 0;
    try {
        (void)jx_lib::makeBlocksInOrder(
            1000, workers,
            [&](std::size_t block, std::size_t, jx_lib::byte_block& out) {
                ++making;
                makeBlock(block, out);
                --making;
                if (block == failing)
                    throw std::bad_alloc();
            },
            [&](const jx_lib::byte_block&) { ++handed; });
    } catch (const std::bad_alloc&) {
        if (handed > failing)
            return kHandedFailing;
        return making == 0 ? kThrown : kStillMakingAfter;
    }
    return kNotThrown;
}

TEST(OrderedBlocks, ABlockOutOfMemoryFailsTheCallerAndStopsTheJob)
{
    struct job {
        std::size_t workers;
        std::size_t failing;
    };
    // The first block, one a thread makes while earlier ones are handed
    // over, and the same on the calling thread alone.
    const job jobs[] = {{4, 0}, {4, 10}, {8, 37}, {1, 0}, {1, 10}};
    for (const job& j : jobs) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(20);
            _exit(failAtBlock(j.workers, j.failing));
        }
        EXPECT_EQ(statusOf(pid), kThrown) << j.workers << " workers, block " << j.failing
                                          << " failing (1 not thrown, 2 handed it over, 3 still making, "
                                             "-1 ended by a signal)";
    }
}

// With no thread to be had, the calling thread makes every block in turn.
TEST(OrderedBlocks, WithoutThreadsTheCallerMakesEveryBlock)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20);
        if (!vek_test::forbidNewProcesses())
            _exit(2);
        try {
            std::thread probe([] {});
            probe.join();
            _exit(3);
        } catch (const std::system_error&) {
        }
        const std::thread::id caller = std::this_thread::get_id();
        std::string expected, got;
        bool elsewhere = false;
        for (std::size_t b = 0; b < 20; ++b)
            expected += blockText(b);
        const bool done = jx_lib::makeBlocksInOrder(
            20, 4,
            [&](std::size_t block, std::size_t, jx_lib::byte_block& out) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                makeBlock(block, out);
            },
            [&](const jx_lib::byte_block& block) { got.append(block.bytes.data(), block.length); });
        _exit(done && got == expected && !elsewhere ? 0 : 1);
    }
    EXPECT_EQ(statusOf(pid), 0) << "1 blocks wrong or made elsewhere, 2 limit not set, 3 a thread started, -1 hung";
}

} // namespace

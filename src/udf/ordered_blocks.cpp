// Blocks made on a few threads, handed over in order.
//
// Design notes:
// - The threads are started once for the job and take the next block to
//   make from a shared counter, so a thread that finishes early takes more
//   blocks and the order of making does not matter: block b goes into
//   buffer b % buffers, and the taker waits for the buffer of the next
//   block in order. A thread takes a block only while its buffer is free
//   (the block `buffers` places before it has been handed over).
// - The taker hands a block over outside the lock, while the threads make
//   the next ones; no thread touches a buffer between its block being made
//   and its being handed over.
// - A thread the system refuses leaves the work to the ones started; with
//   none, the calling thread makes every block itself, as with one worker.
// - A maker's exception (std::bad_alloc mostly) never leaves its thread,
//   which would end the process: the thread keeps the first one, ends the
//   job and wakes the taker, which throws it on the calling thread once
//   every thread has been joined.
#include "udf/ordered_blocks.h"

#include "udf/interrupt.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace jx_lib {

namespace {

using make_block = std::function<void(std::size_t, std::size_t, byte_block&)>;

// What the threads share; every field under `lock`, the buffers as above.
struct block_queue {
    std::mutex lock;
    std::condition_variable made;     // a block was made
    std::condition_variable room;     // a buffer became free, or the job ends
    std::vector<byte_block> buffers;  // block b in buffers[b % buffers.size()]
    std::vector<char> ready;          // by buffer: holds a made block not yet handed over
    std::size_t count = 0;            // blocks of the job
    std::size_t next = 0;             // the first block no thread has taken
    std::size_t handed = 0;           // blocks handed over
    bool stop = false;                // the taker ended the job early, or a maker failed
    std::exception_ptr failure;       // what the first maker that failed threw; null while none has
};

void makeBlocks(block_queue& queue, std::size_t worker, const make_block& make)
{
    std::unique_lock<std::mutex> guard(queue.lock);
    for (;;) {
        queue.room.wait(guard, [&queue] {
            return queue.stop || queue.next >= queue.count || queue.next < queue.handed + queue.buffers.size();
        });
        if (queue.stop || queue.next >= queue.count)
            return;
        const std::size_t block = queue.next++;
        const std::size_t buffer = block % queue.buffers.size();
        guard.unlock();
        try {
            make(block, worker, queue.buffers[buffer]);
        } catch (...) {
            guard.lock();
            if (!queue.failure)
                queue.failure = std::current_exception();
            queue.stop = true;
            queue.made.notify_all();
            queue.room.notify_all();
            return;
        }
        guard.lock();
        queue.ready[buffer] = 1;
        queue.made.notify_one();
    }
}

// The started threads; ends the job and joins them however the taker
// leaves, an early return or an exception alike.
struct crew {
    block_queue& queue;
    std::vector<std::thread> threads;

    explicit crew(block_queue& q) : queue(q) {}
    crew(const crew&) = delete;
    crew& operator=(const crew&) = delete;
    ~crew()
    {
        {
            const std::lock_guard<std::mutex> guard(queue.lock);
            queue.stop = true;
        }
        queue.room.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
};

// Every block made on the calling thread just before it is handed over.
bool makeHere(std::size_t count, const make_block& make, const std::function<void(const byte_block&)>& take)
{
    byte_block out;
    for (std::size_t block = 0; block < count; ++block) {
        make(block, 0, out);
        if (interrupted())
            return false;
        take(out);
    }
    return true;
}

} // namespace

bool makeBlocksInOrder(std::size_t count, std::size_t workers, const make_block& make,
                       const std::function<void(const byte_block&)>& take)
{
    if (workers <= 1 || count <= 1)
        return makeHere(count, make, take);
    block_queue queue;
    queue.buffers.resize(2 * workers);
    queue.ready.assign(queue.buffers.size(), 0);
    queue.count = count;
    crew started(queue);
    for (std::size_t w = 0; w < workers; ++w) {
        try {
            started.threads.emplace_back(makeBlocks, std::ref(queue), w, std::cref(make));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (started.threads.empty())
        return makeHere(count, make, take);
    for (std::size_t block = 0; block < count; ++block) {
        const std::size_t buffer = block % queue.buffers.size();
        std::exception_ptr failure;
        {
            std::unique_lock<std::mutex> guard(queue.lock);
            queue.made.wait(guard, [&queue, buffer] { return queue.ready[buffer] != 0 || queue.failure; });
            failure = queue.failure;
        }
        // Thrown here, the crew's end joins the threads on the way out.
        if (failure)
            std::rethrow_exception(failure);
        if (interrupted())
            return false;
        take(queue.buffers[buffer]);
        {
            const std::lock_guard<std::mutex> guard(queue.lock);
            queue.ready[buffer] = 0;
            ++queue.handed;
        }
        queue.room.notify_one();
    }
    return true;
}

} // namespace jx_lib

// A large file made of blocks that can be made apart but must be written in
// order (the mating table's rows): the blocks are made on a few threads kept
// for the whole job, and the calling thread hands each one over, whole, as
// soon as it and every block before it are made.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace jx_lib {

// The bytes of one block: the first `length` bytes of `bytes`. A buffer is
// kept from block to block and only grows, so a maker may size it once and
// write into it in place.
struct byte_block {
    std::string bytes;
    std::size_t length = 0;
};

// make(block, worker, out) fills `out` with block `block` (0 to count - 1);
// `worker` (0 to workers - 1) tells the thread, so each can keep scratch
// space of its own. take(out) receives the blocks in order, on the calling
// thread. The blocks are made on up to `workers` threads started once;
// with one worker, or when the system starts no thread, each block is made
// on the calling thread just before it is handed over. Two blocks a worker
// at most wait made or in the making, so the buffers stay few.
// The interrupt flag is read before each block is handed over: false when
// it stopped the job (the threads have ended, no later block was handed
// over), else true. A maker that sees the flag may leave its block
// unfinished, so a long job stops within a step of each thread.
// An exception thrown by make, on whichever thread, or by take ends the
// job: the threads stop and are joined, no later block is handed over,
// and the exception comes out of this call on the calling thread.
bool makeBlocksInOrder(std::size_t count, std::size_t workers,
                       const std::function<void(std::size_t block, std::size_t worker, byte_block& out)>& make,
                       const std::function<void(const byte_block& block)>& take);

} // namespace jx_lib

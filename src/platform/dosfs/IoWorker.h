#pragma once
// One host transfer at a time, run on a thread of its own, so that the kernel's copy of a
// large block into the page cache overlaps the program's work on the block after it.
// The thread starts at the first transfer handed over and ends with the object, so a file
// that is opened and closed without streaming never has one; where the process may run on
// one processor only, none starts at all and every transfer is the caller's own.

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>

struct HostTransfer {
    int Fd = -1;
    char* Bytes = nullptr;
    std::size_t SizeBytes = 0;
    off_t Offset = 0;  // -1: at the descriptor's own position (a device or a pipe)
    bool IsWrite = false;
};

// What a transfer moved. Error is 0, or the host's errno for the failure that stopped it;
// a shorter count without an error is the end of the file (read) or a full disk (write).
struct HostOutcome {
    std::size_t DoneBytes = 0;
    int Error = 0;
};

// The transfer on the calling thread. A full disk is not an error: DOS places what fits
// and gives the shorter count.
HostOutcome RunTransfer(const HostTransfer& transfer);

class IoWorker {
public:
    IoWorker() = default;
    ~IoWorker() { Stop(); }
    IoWorker(const IoWorker&) = delete;
    IoWorker& operator=(const IoWorker&) = delete;

    // Hands the transfer to the thread, which must be idle (nothing started, or Wait
    // taken). False when no thread can be had: the caller then runs it itself.
    bool Start(const HostTransfer& transfer);
    // True while a transfer started has not been taken with Wait.
    bool Busy() const { return Taken != Started.load(std::memory_order_relaxed); }
    // True when the transfer started has finished: Wait will not block.
    bool Finished() const {
        return DoneCount.load(std::memory_order_acquire) == Started.load(std::memory_order_relaxed);
    }
    // The outcome of the transfer started, once it has finished; a transfer the thread
    // has not begun is done by the caller.
    HostOutcome Wait();
    // Waits for a transfer under way and ends the thread.
    void Stop();

private:
    static void* Main(void* self);
    bool Launch();
    unsigned NextJob(unsigned done);

    pthread_t Thread{};
    bool Running = false;
    // Each side spins a while before it sleeps: a chunk comes every few tens of
    // microseconds while a file streams, and a sleeping thread takes longer than that
    // to wake. The lock and the conditions are only for a side that went to sleep.
    pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t Wake = PTHREAD_COND_INITIALIZER;
    pthread_cond_t Done = PTHREAD_COND_INITIALIZER;
    std::atomic<bool> WorkerSleeps{false};
    std::atomic<bool> CallerSleeps{false};
    HostTransfer Job;                    // written before Started moves, read after
    HostOutcome Result;                  // written before DoneCount moves, read after
    std::atomic<unsigned> Started{0};    // transfers handed over
    std::atomic<unsigned> DoneCount{0};  // transfers finished
    // The last transfer begun, by the thread or by a caller that found it not begun in
    // Wait: whichever side moves it to a transfer's number does that transfer.
    std::atomic<unsigned> Claimed{0};
    unsigned Taken = 0;  // outcomes taken with Wait; caller only
    std::atomic<bool> Quit{false};
};

#include "platform/dosfs/IoWorker.h"

#include "platform/dosfs/DosHost.h"

#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The thread only copies between a buffer and the page cache: a small stack will do, and
// every page of it that is touched counts in the process's memory.
constexpr std::size_t WorkerStackBytes = 64 * 1024;
// How long a side spins for the other before it sleeps: the caller for a write under way,
// the thread for the program's next chunk, each about the program's time on one block. On
// a busy host going to sleep and being woken costs more than that, and spinning longer
// only burns a processor another process could have.
constexpr long SpinNs = 30'000;

long long NowNs() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or the spin time is up; true when ready.
template <typename Ready>
bool SpinFor(Ready ready) {
    const long long until = NowNs() + SpinNs;
    for (unsigned round = 0;; ++round) {
        if (ready()) return true;
        Relax();
        if ((round & 63) == 63 && NowNs() > until) return false;
    }
}

}  // namespace


HostOutcome RunTransfer(const HostTransfer& transfer) {
    HostOutcome outcome;
    while (outcome.DoneBytes < transfer.SizeBytes) {
        char* at = transfer.Bytes + outcome.DoneBytes;
        const std::size_t left = transfer.SizeBytes - outcome.DoneBytes;
        const off_t offset = transfer.Offset + static_cast<off_t>(outcome.DoneBytes);
        ssize_t n = 0;
        if (transfer.Offset < 0) {
            n = transfer.IsWrite ? ::write(transfer.Fd, at, left) : ::read(transfer.Fd, at, left);
        } else {
            n = transfer.IsWrite ? ::pwrite(transfer.Fd, at, left, offset)
                                 : ::pread(transfer.Fd, at, left, offset);
        }
        if (n > 0) {
            outcome.DoneBytes += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            if (!transfer.IsWrite || !DiskFull(errno)) outcome.Error = errno;
            break;
        }
    }
    return outcome;
}

namespace {

// A thread only pays where it can run beside the program: held to one processor, the two
// would take turns on it and every hand-over would cost a switch.
bool ProcessorsToSpare() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) > 1;
}

}  // namespace

bool IoWorker::Launch() {
    // Asked at each launch, once for a file: the processors the process may use can change.
    if (!ProcessorsToSpare()) return false;
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0) return false;
    ::pthread_attr_setstacksize(&attr, WorkerStackBytes);
    // Every signal stays with the main thread, whose handlers end the program or stop a
    // wait; the thread itself never sees one, so its transfers are never interrupted.
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    Running = ::pthread_create(&Thread, &attr, &IoWorker::Main, this) == 0;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::pthread_attr_destroy(&attr);
    return Running;
}

bool IoWorker::Start(const HostTransfer& transfer) {
    if (!Running && !Launch()) return false;
    Job = transfer;
    Started.fetch_add(1, std::memory_order_seq_cst);
    if (WorkerSleeps.load(std::memory_order_seq_cst)) {
        ::pthread_mutex_lock(&Lock);
        ::pthread_cond_signal(&Wake);
        ::pthread_mutex_unlock(&Lock);
    }
    return true;
}

HostOutcome IoWorker::Wait() {
    const unsigned started = Started.load(std::memory_order_relaxed);
    unsigned unclaimed = started - 1;
    if (Claimed.compare_exchange_strong(unclaimed, started, std::memory_order_acq_rel)) {
        // The thread has not begun it: on a busy host it may not get a processor for a
        // while, so the transfer is done here and now, as it would be with no thread.
        Result = RunTransfer(Job);
        DoneCount.store(started, std::memory_order_release);
        Taken = started;
        return Result;
    }
    const auto done = [&] { return DoneCount.load(std::memory_order_seq_cst) == started; };
    if (!SpinFor(done)) {
        ::pthread_mutex_lock(&Lock);
        CallerSleeps.store(true, std::memory_order_seq_cst);
        while (!done()) ::pthread_cond_wait(&Done, &Lock);
        CallerSleeps.store(false, std::memory_order_relaxed);
        ::pthread_mutex_unlock(&Lock);
    }
    Taken = started;
    return Result;
}

void IoWorker::Stop() {
    if (!Running) return;
    ::pthread_mutex_lock(&Lock);
    Quit.store(true, std::memory_order_seq_cst);
    ::pthread_cond_signal(&Wake);
    ::pthread_mutex_unlock(&Lock);
    ::pthread_join(Thread, nullptr);
    Running = false;
    Quit.store(false, std::memory_order_relaxed);
    Taken = Started.load(std::memory_order_relaxed);
}

// The number of the next transfer once one is handed over; done itself when asked to quit
// with nothing left to do.
unsigned IoWorker::NextJob(unsigned done) {
    const auto ready = [&] {
        return Started.load(std::memory_order_seq_cst) != done || Quit.load(std::memory_order_seq_cst);
    };
    if (!SpinFor(ready)) {
        ::pthread_mutex_lock(&Lock);
        WorkerSleeps.store(true, std::memory_order_seq_cst);
        while (!ready()) ::pthread_cond_wait(&Wake, &Lock);
        WorkerSleeps.store(false, std::memory_order_relaxed);
        ::pthread_mutex_unlock(&Lock);
    }
    return Started.load(std::memory_order_acquire);
}

void* IoWorker::Main(void* self) {
    auto& worker = *static_cast<IoWorker*>(self);
    unsigned done = worker.DoneCount.load(std::memory_order_relaxed);
    for (;;) {
        const unsigned next = worker.NextJob(done);
        if (next == done) break;
        done = next;
        // The caller may have found the transfer not begun and done it itself.
        unsigned unclaimed = next - 1;
        if (!worker.Claimed.compare_exchange_strong(unclaimed, next, std::memory_order_acq_rel)) continue;
        worker.Result = RunTransfer(worker.Job);
        worker.DoneCount.store(done, std::memory_order_seq_cst);
        if (worker.CallerSleeps.load(std::memory_order_seq_cst)) {
            ::pthread_mutex_lock(&worker.Lock);
            ::pthread_cond_signal(&worker.Done);
            ::pthread_mutex_unlock(&worker.Lock);
        }
    }
    return nullptr;
}

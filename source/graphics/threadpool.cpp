/*
 * Queues jobs and runs them on the calling thread; no threads are started. The constructor calls
 * Begin, which sets up a single worker record. Jobs are then added to the shared queue, and Unlock
 * or Help hands a record to thread_pool_worker, which takes and runs jobs until it finds none.
 * KillThreads closes the shared queue to workers by setting stopRequested.
 */
#include "graphics/threadpool.h"

#include <ctime>
#include <utility>

#include "core/orvik.h"
#include "graphics/light.h"

namespace {
orvik::outstream out;
}

ThreadPool* ThreadPool::GetInstance(int threads) {
    // Built on the first call only; the argument of later calls is ignored.
    static ThreadPool teste(threads);
    return &teste;
}

ThreadPool::ThreadPool(int threads) {
    Light::Startup();
    Begin(threads);
}

ThreadPool::~ThreadPool() {
    if (running) {
        out << "[ThreadPool] Closing threads!\n";
        KillThreads();
        out << "[ThreadPool] Bye!\n";
    }
    delete[] workers;
}

// The requested number is ignored: there is one record, with index 0 of 1.
bool ThreadPool::Begin(int) {
    if (running) {
        out << "[ThreadPool] Attempt to create thread when there are already threads!\n";
        return false;
    }
    out << "Threads are disabled.\n";
    threadCount = 1;
    // KillThreads keeps the old record, so it is freed here before a new one replaces it.
    delete[] workers;
    workers = new parameters[1];
    workers[0].index = 0;
    workers[0].count = 1;
    workers[0].pool = this;
    running = true;
    return true;
}

bool ThreadPool::CreateThreads() {
    if (running) return false;
    running = true;
    return true;
}

bool ThreadPool::KillThreads() {
    if (!running) return false;
    // From now on TakeNext ignores the shared queue, though a worker still empties its own stack.
    stopRequested = true;
    if (verbose) out << "Killing threads\n";
    running = false;
    return true;
}

void ThreadPool::LogNotRunning() const { out << "[ThreadPool]Lock/Unlock with no threads running.\n"; }

void ThreadPool::Lock() {
    if (!running) {
        LogNotRunning();
        return;
    }
    // Just a flag: nothing waits on it here.
    locked = true;
}

bool ThreadPool::TryLock() {
    if (!running) LogNotRunning();
    return running;
}

void ThreadPool::Unlock() {
    if (!running) {
        LogNotRunning();
        return;
    }
    locked = false;
    // The queued work happens inside this call, so the caller is held until the worker returns.
    thread_pool_worker(&workers[0]);
}

void ThreadPool::AddJob_(Job& job, bool) { jobs.push_back(job); }

void ThreadPool::AddLambdaJob(std::function<void(int, int, void*)> function) {
    Job job;
    job.type = Job::Lambda;
    job.function = std::move(function);
    jobs.push_back(std::move(job));
}

void ThreadPool::AddParallelFor(std::function<void(int, int, void*)> function, int start, int count, int parts) {
    if (parts < 1) parts = threadCount;
    if (parts < 1) return;
    // Single precision, truncated, as the split has always been computed.
    const float step = static_cast<float>(count) / static_cast<float>(parts);
    for (int i = 0; i < parts; ++i) {
        Job job;
        job.type = Job::Range;
        job.function = function;
        // Each end uses the same formula as the next start, so ranges meet without gaps. Start 10,
        // count 10 and 4 parts give a step of 2.5 and the ranges 10-12, 12-15, 15-17 and 17-20;
        // the shared bounds mean the function should treat its end as exclusive.
        job.start = static_cast<int>(static_cast<float>(i) * step + static_cast<float>(start));
        job.end = static_cast<int>(static_cast<float>(i + 1) * step + static_cast<float>(start));
        jobs.push_back(std::move(job));
    }
}

bool ThreadPool::Help() {
    if (jobs.empty()) return false;
    out << "Helping\n";
    // A local record is enough because the worker finishes with it before returning. Its index,
    // threadCount, lies one past those of the pool's own workers.
    parameters helper;
    helper.index = threadCount;
    helper.count = threadCount;
    helper.pool = this;
    helper.working = true;
    helper.helping = true;
    thread_pool_worker(&helper);
    return true;
}

void ThreadPool::sleep(float ms) {
    const std::clock_t now = std::clock();
    // Counts 1,000,000 ticks a second, so 5 ms adds 5000. The loop below spins and keeps the
    // thread busy.
    const std::clock_t target =
        static_cast<std::clock_t>(ms * 1000000.0f / 1000.0f + static_cast<float>(now));
    while (std::clock() < target) {
    }
}

void ThreadPool::Run(parameters& worker) {
    Job& job = worker.job;
    switch (job.type) {
    case Job::Lambda:
    case Job::Range:
        // An empty callable would throw out of the engine: the job is dropped instead.
        if (!job.function) {
            out << "[ThreadPool] A job of type " << job.type << " has no function; skipped\n";
        } else if (job.type == Job::Lambda) {
            // The callable's arguments depend on the type: a Lambda gets worker index and count, a
            // Range gets its bounds and the pool.
            job.function(worker.index, worker.count, nullptr);
        } else {
            job.function(job.start, job.end, worker.pool);
        }
        break;
    case Job::LightShade: Light::GetInstance()->Shade(&worker, job); break;
    case Job::LightReduce: Light::GetInstance()->Reduce(&worker, job); break;
    case Job::LightGen: Light::GetInstance()->Gen(&worker, job); break;
    default: break;
    }
}

// Newest first: the worker's own stack, then (unless stopping) the shared queue.
bool ThreadPool::TakeNext(parameters& worker) {
    std::deque<Job>* source = nullptr;
    if (!worker.stack.empty())
        source = &worker.stack;
    else if (!worker.pool->stopRequested && !worker.pool->jobs.empty())
        source = &worker.pool->jobs;
    if (source == nullptr) return false;
    // The job is moved out before pop_back destroys its slot.
    worker.job = std::move(source->back());
    source->pop_back();
    return true;
}

void* ThreadPool::thread_pool_worker(void* record) {
    parameters& worker = *static_cast<parameters*>(record);
    Light::GetInstance();
    worker.working = true;
    for (;;) {
        if (worker.job.type != Job::None) {
            // The job has already left the queue, so it may add others while it runs; this loop
            // then picks them up unless the pool is stopping.
            Run(worker);
            // Without this reset the same job would run again on the next pass.
            worker.job.type = Job::None;
            worker.working = true;
        }
        if (!TakeNext(worker)) {
            worker.working = false;
            return nullptr;
        }
        worker.working = true;
        // A queued job of type None ends the loop early and leaves the remaining jobs queued.
        if (worker.job.type == Job::None) return nullptr;
    }
}

#pragma once

#include <deque>
#include <functional>

class ThreadPool;

// One queued job: a stored callable for the general kinds, or one of the light
// map's passes with its parameters. Copied into and out of the queue.
struct Job {
    // 2 a lambda job, 3 a range job, 5 light shading, 6 reduction, 7 generation; 0 none.
    enum Type { None = 0, Lambda = 2, Range = 3, LightShade = 5, LightReduce = 6, LightGen = 7 };

    bool flag = false;
    int type = None;
    std::function<void(int, int, void*)> function = [](int, int, void*) {};
    unsigned char reserved[8] = {};
    int start = 0;
    int end = 0;
    unsigned char* layer = nullptr;
    int x = 0;
    int y = 0;
    int part = 0;
    int parts = 0;
    unsigned char radius = 0;
};

// A worker record: the job being run and the worker's own stack of further jobs.
struct parameters {
    int index = 0;
    int count = 0;
    ThreadPool* pool = nullptr;
    bool working = false;
    bool helping = false;
    Job job;
    std::deque<Job> stack;
};

// The engine's job runner, built with threads disabled: one worker record, and the
// queued jobs run on the calling thread inside Unlock or Help, newest first.
class ThreadPool {
public:
    // The one runner, made on the first call; later arguments are ignored.
    static ThreadPool* GetInstance(int threads);
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    bool Begin(int threads);
    bool CreateThreads();
    bool KillThreads();
    void Lock();
    bool TryLock();
    // Runs every job queued so far, and those they queue, before it returns.
    void Unlock();
    bool SpreadJobs() { return true; }
    void AddJob_(Job& job, bool);
    void AddJobStack(Job& job) { AddJob_(job, false); }
    void AddLambdaJob(std::function<void(int, int, void*)> function);
    // `count` indices from `start` in `parts` range jobs (the worker count when parts < 1).
    void AddParallelFor(std::function<void(int, int, void*)> function, int start, int count, int parts);
    // Runs the queue on a worker record of its own; false when there was nothing to run.
    bool Help();
    bool IsDone() const { return jobs.empty(); }
    void ClearJobs() {}
    void Update(float) {}
    void CriticalLock() {}
    void CriticalUnLock() {}

    // Busy-waits on the processor clock for `ms` milliseconds.
    static void sleep(float ms);
    static void* thread_pool_worker(void* record);

    bool verbose = false;
    bool stopRequested = false;
    bool locked = false;
    int spare = 0;
    std::deque<Job> jobs;
    bool running = false;
    int threadCount = 0;
    parameters* workers = nullptr;

private:
    static void Run(parameters& worker);
    static bool TakeNext(parameters& worker);
    void LogNotRunning() const;
};

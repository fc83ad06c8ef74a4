// The encoding threads, kept from picture to picture with their kits.
#pragma once
#include "png/kit.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace png {

// What the workers of a crew do with a picture: each worker calls Work once,
// with its own kit.
class CrewWork {
  public:
    virtual ~CrewWork() = default;
    virtual void Work(unsigned worker, Kit& kit) = 0;
};

// How a thread is scheduled: a thread takes its starter's.
struct Scheduling {
    int policy = 0, nice = 0;
    bool operator==(const Scheduling&) const = default;
    // Linux keeps both per thread.
    static Scheduling OfThisThread();
};

// Worker threads kept from picture to picture, with their buffers and
// streams: starting a dozen threads and setting them up took as long as a
// desktop's strips. One job at a time. The threads are started by the job's
// caller, so that they run at its priority; a caller of another one gets
// threads of its own.
class Crew {
  public:
    Crew() = default;
    ~Crew() { Dismiss(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Makes sure of n workers; how many there are (0: not one could be started).
    unsigned Reserve(unsigned n);
    // Ends the workers, between jobs.
    void Release() { Dismiss(); }
    // Workers 0 to n - 1 (n from Reserve) take the job.
    void Run(CrewWork& job, unsigned n);
    // Until every worker of the job has left it.
    void Wait();

  private:
    void Serve(unsigned index, std::uint64_t seen);
    void Dismiss();

    std::vector<std::thread> threads_;
    Scheduling scheduling_;
    std::mutex mutex_;
    std::condition_variable go_, done_;
    CrewWork* job_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned asked_ = 0, running_ = 0;
    bool quit_ = false;
};

// The crew the program keeps, and the lock of whoever has it now.
Crew& KeptCrew();
std::mutex& KeptCrewInUse();

} // namespace png

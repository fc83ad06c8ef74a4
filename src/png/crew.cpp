#include "png/crew.h"

#include <algorithm>

#include <sched.h>
#include <sys/resource.h>

namespace png {

Scheduling Scheduling::OfThisThread() {
    return {sched_getscheduler(0), getpriority(PRIO_PROCESS, 0)}; // 0: the calling thread
}

unsigned Crew::Reserve(unsigned n) {
    const Scheduling caller = Scheduling::OfThisThread();
    if (!threads_.empty() && caller != scheduling_) Dismiss();
    scheduling_ = caller;
    std::lock_guard lock(mutex_);
    while (threads_.size() < n) {
        try {
            const unsigned index = unsigned(threads_.size());
            threads_.emplace_back([this, index, seen = generation_] { Serve(index, seen); });
        } catch (...) {
            break;
        }
    }
    return unsigned(std::min<std::size_t>(n, threads_.size()));
}

void Crew::Run(CrewWork& job, unsigned n) {
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        asked_ = running_ = n;
        ++generation_;
    }
    go_.notify_all();
}

void Crew::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return running_ == 0; });
    job_ = nullptr;
}

void Crew::Serve(unsigned index, std::uint64_t seen) {
    Kit kit;
    for (;;) {
        CrewWork* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            go_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            if (index >= asked_) continue;
            job = job_;
        }
        job->Work(index, kit);
        {
            std::lock_guard lock(mutex_);
            if (--running_ == 0) done_.notify_all();
        }
    }
}

void Crew::Dismiss() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    go_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    quit_ = false;
}

Crew& KeptCrew() {
    static Crew crew;
    return crew;
}

std::mutex& KeptCrewInUse() {
    static std::mutex inUse;
    return inUse;
}

} // namespace png

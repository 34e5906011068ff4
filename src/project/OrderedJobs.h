#pragma once

#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Runs jobs on a few threads and hands their results back in the order the
// jobs were queued, so whoever takes them sees exactly what running them one
// after the other would give. The thread that takes the results works too:
// when the oldest job has not been started yet, take() runs it itself.
//
// Jobs must not touch anything another job or the taker changes; they get
// what they need by value or as data nobody writes while they run.
//
// Side jobs have no result to take and run in no particular order: the
// workers take them before the ordered jobs (so that what they hold is let
// go soon), the taker while it waits; finishSide() runs the rest.
template <class R>
class OrderedJobs {
public:
    // How many threads work, the taker's included: 0 for one per core (at
    // most 4), 1 to run every job inside take().
    explicit OrderedJobs(int threads = 0)
    {
        if (threads <= 0)
            threads = qBound(1, QThread::idealThreadCount(), 4);
        for (int i = 1; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~OrderedJobs()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queued.clear();
            m_side.clear();
        }
        m_wake.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }
    OrderedJobs(const OrderedJobs &) = delete;
    OrderedJobs &operator=(const OrderedJobs &) = delete;

    void push(std::function<R()> job)
    {
        auto slot = std::make_shared<Slot>();
        slot->job = std::move(job);
        {
            std::lock_guard lock(m_mutex);
            m_order.push_back(slot);
            m_queued.push_back(std::move(slot));
        }
        m_wake.notify_one();
    }

    void pushSide(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_side.push_back(std::move(job));
        }
        m_wake.notify_one();
    }
    // Runs side jobs here while more than `backlog` wait to be started.
    void runSideAbove(qsizetype backlog)
    {
        std::unique_lock lock(m_mutex);
        while (qsizetype(m_side.size()) > backlog)
            runFirstSide(lock);
    }
    // Returns once every side job has run (the taker runs them too).
    void finishSide()
    {
        std::unique_lock lock(m_mutex);
        while (!m_side.empty() || m_sideRunning > 0) {
            if (!m_side.empty())
                runFirstSide(lock);
            else
                m_done.wait(lock);
        }
    }

    // Jobs queued whose results have not been taken.
    qsizetype pending() const { return qsizetype(m_order.size()); }

    // The result of the oldest job not taken yet (there must be one). While
    // a worker still runs it, the taker runs the next jobs not started
    // (keeping their results for later), and once none is left waits,
    // calling idle() about every 40 ms.
    R take(const std::function<void()> &idle = {})
    {
        std::unique_lock lock(m_mutex);
        std::shared_ptr<Slot> slot = std::move(m_order.front());
        m_order.pop_front();
        if (slot->state == Slot::Queued) {
            // Not started: it is the first of the queue too. Run it here.
            m_queued.pop_front();
            lock.unlock();
            return slot->job();
        }
        while (slot->state != Slot::Done && (!m_queued.empty() || !m_side.empty())) {
            if (!m_queued.empty())
                runFirstQueued(lock);
            else
                runFirstSide(lock);
            if (idle && slot->state != Slot::Done) {
                lock.unlock();
                idle();
                lock.lock();
            }
        }
        while (slot->state != Slot::Done) {
            if (idle) {
                if (!m_done.wait_for(lock, std::chrono::milliseconds(40), [&] { return slot->state == Slot::Done; })) {
                    lock.unlock();
                    idle();
                    lock.lock();
                }
            } else {
                m_done.wait(lock, [&] { return slot->state == Slot::Done; });
            }
        }
        return std::move(*slot->result);
    }

private:
    struct Slot {
        enum State { Queued, Running, Done };
        std::function<R()> job;
        std::optional<R> result;
        State state = Queued;
    };

    // Runs the first job not started (there must be one); called and
    // returning with the lock held.
    void runFirstQueued(std::unique_lock<std::mutex> &lock)
    {
        std::shared_ptr<Slot> slot = std::move(m_queued.front());
        m_queued.pop_front();
        slot->state = Slot::Running;
        lock.unlock();
        R result = slot->job();
        slot->job = nullptr;
        lock.lock();
        slot->result.emplace(std::move(result));
        slot->state = Slot::Done;
        m_done.notify_all();
    }

    // The same for the first side job.
    void runFirstSide(std::unique_lock<std::mutex> &lock)
    {
        std::function<void()> job = std::move(m_side.front());
        m_side.pop_front();
        ++m_sideRunning;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --m_sideRunning;
        m_done.notify_all();
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queued.empty() || !m_side.empty(); });
            if (m_stop)
                return;
            if (!m_side.empty())
                runFirstSide(lock);
            else
                runFirstQueued(lock);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job was queued, or stop
    std::condition_variable m_done; // a job finished
    std::deque<std::shared_ptr<Slot>> m_order;  // every job not taken, oldest first
    std::deque<std::shared_ptr<Slot>> m_queued; // the jobs not started, oldest first
    std::deque<std::function<void()>> m_side;   // side jobs not started
    int m_sideRunning = 0;
    std::vector<std::thread> m_workers;
    bool m_stop = false;
};

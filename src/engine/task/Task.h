#pragma once
// Task<T>: the coroutine type of every asynchronous operation and routine.
//
// A task starts running when it is called and runs until its first wait, like an async method.
// Dropping the Task object does not stop the work: the coroutine finishes on its own and frees
// itself ("fire and forget"). Awaiting a Task resumes the awaiting coroutine on the main thread
// when the task completes, and rethrows the task's failure there.
//
// Every suspension is a record in the Scheduler, tagged with the routine it belongs to, so that
// stopping a routine can resume its waits with engine::Cancelled; the exception unwinds every
// frame of the routine through its normal destructors.
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/task/Scheduler.h"

namespace engine {

template <class T>
class Task;

namespace detail {

struct PromiseBase {
    std::exception_ptr error;
    RecordId continuation;
    int refs = 1;  // the running coroutine itself plus every Task handle
    bool done = false;
    bool errorObserved = false;

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void ReportUnobservedError() noexcept;
};

template <class Promise>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        Promise& p = h.promise();
        p.done = true;
        std::coroutine_handle<> next = std::noop_coroutine();
        if (p.continuation.Valid()) {
            if (auto c = CurrentScheduler().TakeForResume(p.continuation)) next = c;
        }
        if (--p.refs == 0) {
            if (p.error && !p.errorObserved) p.ReportUnobservedError();
            h.destroy();
        }
        return next;
    }
    void await_resume() noexcept {}
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
};

}  // namespace detail

template <class T = void>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {
        if (h_) ++h_.promise().refs;
    }
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool IsDone() const { return h_ && h_.promise().done; }
    bool IsFailed() const { return IsDone() && h_.promise().error; }

    // The result of a finished task (rethrows its failure). For tests and synchronous callers;
    // asking an empty or unfinished task is a fault in the caller and throws std::logic_error.
    decltype(auto) Result() {
        if (!h_) throw std::logic_error("Task::Result() on an empty task");
        if (!h_.promise().done) throw std::logic_error("Task::Result() on a task that has not finished");
        auto& p = h_.promise();
        p.errorObserved = true;
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return (*p.value);
    }

    struct Awaiter {
        Handle h;
        RecordId record;
        bool await_ready() const noexcept { return h.promise().done; }
        void await_suspend(std::coroutine_handle<> awaiting) {
            record = CurrentScheduler().Suspend(awaiting);
            h.promise().continuation = record;
        }
        T await_resume() {
            if (record.Valid()) CurrentScheduler().Resumed(record);  // throws Cancelled when stopped
            auto& p = h.promise();
            p.errorObserved = true;
            if (p.error) std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };
    Awaiter operator co_await() & { return Awaiter{h_, {}}; }
    Awaiter operator co_await() && { return Awaiter{h_, {}}; }

private:
    void Release() {
        if (!h_) return;
        auto& p = h_.promise();
        if (--p.refs == 0) {
            if (p.error && !p.errorObserved) p.ReportUnobservedError();
            h_.destroy();
        }
        h_ = {};
    }
    Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// A task that has already finished with a value.
template <class T>
Task<T> FromResult(T value) {
    co_return value;
}
inline Task<void> Completed() { co_return; }

// Waits for every task, then rethrows the first failure, if any.
Task<void> WhenAll(std::vector<Task<void>> tasks);

}  // namespace engine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/MemoryBudget.h"

#include "codec/layer/CgroupMemory.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageLayer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace bildorax {
namespace {

// Keeps one process-wide count of image memory under a mutex, with a sub-count for each thread
// that holds or awaits some. Take first checks the calling thread's own share, then sleeps until
// the total has room; the reservation it returns gives the bytes back through Release, which wakes
// the sleepers. ReserveDecoderMemory sends a decoder's working memory down the same path after
// checking it together with the pixels.
constexpr std::uint64_t NotWaiting = 0;

struct Holder {
    std::size_t held = 0;
    std::uint64_t waitingSince = NotWaiting; // the ticket of a wait in progress
};

class Budget {
public:
    std::size_t total = DefaultImageMemoryTotal();
    std::size_t used = 0;
    std::unordered_map<unsigned long long, Holder> holders;
    std::uint64_t nextTicket = 1;
    std::mutex mutex;
    std::condition_variable changed;

    // True when `holder` may take `bytes` now.
    bool MayTake(const Holder& holder, std::size_t bytes) const {
        // The second test holds when no other thread has memory, so waiting could gain nothing:
        // with a total of 100 and 80 used, all by this thread, a request for 30 still passes.
        if (used + bytes <= total || used == holder.held)
            return true;
        if (holder.held == 0)
            return false;
        // Every thread that holds memory waits for more: none would ever release any. The
        // longest waiter goes ahead, past the total by one image's share at most.
        std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
        // A holder making its first check has no ticket yet, so it fails at its own entry here; it
        // can pass only once Take has given it one.
        for (const auto& [id, other] : holders) {
            if (other.held == 0)
                continue;
            if (other.waitingSince == NotWaiting)
                return false;
            oldest = std::min(oldest, other.waitingSince);
        }
        return holder.waitingSince == oldest;
    }

    // Call with the mutex held. A waiting holder stays even at zero bytes, because Take keeps a
    // reference to it while it sleeps.
    void Forget(unsigned long long id) {
        const auto found = holders.find(id);
        if (found != holders.end() && found->second.held == 0 &&
            found->second.waitingSince == NotWaiting)
            holders.erase(found);
    }
};

Budget& TheBudget() {
    static Budget budget;
    return budget;
}

// A number per thread that outlives nothing: reservations may be handed back from any thread.
unsigned long long ThisThread() {
    // Counted rather than taken from std::thread::id, which may be reused: bytes still held for an
    // ended thread must not be charged to a new one.
    static std::atomic<unsigned long long> next{1};
    thread_local const unsigned long long id = next.fetch_add(1);
    return id;
}

} // namespace

MemoryReservation ReserveDecoderMemory(std::uint64_t working, std::size_t pixelBytes) {
    MemoryReservation reservation;
    const std::size_t limit = ImageMemoryLimit();
    // Subtracting avoids an overflowing sum, and a `working` that passes fits the cast below. With
    // a limit of 12 and 8 for pixels, 4 passes and 5 is refused.
    if (pixelBytes <= limit && working <= limit - pixelBytes)
        reservation = MemoryReservation::Take(static_cast<std::size_t>(working));
    if (!reservation)
        NoteImageFailure(MemoryLimitFailure);
    return reservation;
}

std::size_t DefaultImageMemoryTotal() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    std::uint64_t memory = std::numeric_limits<std::uint64_t>::max();
    if (pages > 0 && pageSize > 0)
        memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    // A cluster's job or a container is killed at its cgroup's limit, not the machine's size.
    if (const auto limit = CgroupMemoryLimit())
        memory = std::min(memory, *limit);
    // With 16 GiB in the machine and a cgroup limit of 4 GiB this gives 2 GiB, or four largest
    // images if that is less.
    return static_cast<std::size_t>(std::min<std::uint64_t>(4 * MaxImageBytes, memory / 2));
}

namespace {

std::atomic<std::size_t> imageLimit{DefaultImageMemoryLimit};

} // namespace

void SetImageMemoryLimit(std::size_t bytes) {
    imageLimit = bytes;
}

std::size_t ImageMemoryLimit() {
    return imageLimit;
}

void SetImageMemoryTotal(std::size_t bytes) {
    Budget& budget = TheBudget();
    const std::lock_guard lock(budget.mutex);
    budget.total = bytes;
}

std::size_t ImageMemoryInUse() {
    Budget& budget = TheBudget();
    const std::lock_guard lock(budget.mutex);
    return budget.used;
}

MemoryReservation MemoryReservation::Take(std::size_t bytes) {
    Budget& budget = TheBudget();
    const unsigned long long id = ThisThread();
    std::unique_lock lock(budget.mutex);
    Holder& holder = budget.holders[id];
    const std::size_t limit = ImageMemoryLimit();
    // The min keeps the subtraction from wrapping should the thread hold more than the limit.
    if (bytes > limit - std::min(holder.held, limit)) {
        budget.Forget(id);
        return {};
    }
    if (!budget.MayTake(holder, bytes)) {
        holder.waitingSince = budget.nextTicket++;
        // Others' view of who is waiting has changed.
        budget.changed.notify_all();
        // The predicate runs before the first sleep, so a thread whose new ticket makes it the
        // oldest of the stuck holders goes on at once.
        budget.changed.wait(lock, [&] { return budget.MayTake(holder, bytes); });
        holder.waitingSince = NotWaiting;
    }
    holder.held += bytes;
    budget.used += bytes;
    budget.changed.notify_all();
    MemoryReservation reservation;
    reservation.holder_ = id;
    reservation.bytes_ = bytes;
    reservation.taken_ = true;
    return reservation;
}

MemoryReservation::MemoryReservation(MemoryReservation&& other) noexcept
    : holder_(other.holder_), bytes_(std::exchange(other.bytes_, 0)),
      taken_(std::exchange(other.taken_, false)) {}

MemoryReservation& MemoryReservation::operator=(MemoryReservation&& other) noexcept {
    if (this != &other) {
        // The bytes held so far go back first; overwriting the fields would leave them counted for
        // good.
        Release();
        holder_ = other.holder_;
        bytes_ = std::exchange(other.bytes_, 0);
        taken_ = std::exchange(other.taken_, false);
    }
    return *this;
}

MemoryReservation::~MemoryReservation() {
    Release();
}

void MemoryReservation::Release() {
    if (!taken_)
        return;
    Budget& budget = TheBudget();
    {
        const std::lock_guard lock(budget.mutex);
        // Credits the thread that took the bytes, which need not be the one releasing them.
        budget.holders[holder_].held -= bytes_;
        budget.used -= bytes_;
        budget.Forget(holder_);
    }
    // Wakes all, since waiters ask for different sizes and one woken alone might still not fit.
    budget.changed.notify_all();
    bytes_ = 0;
    taken_ = false;
}

} // namespace bildorax

// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program's objects tell others of their changes. An object
// that announces changes keeps an observer_list of an observer interface of
// its own (sheet_observer, es_grid_observer, ...); whoever wants to hear of
// them subscribes and keeps the subscription for as long as it listens,
// usually as a member, so that it stops listening when it goes. Either side
// may go first: a subscription that outlives its list is simply empty.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace numora {

// Keeps one observer subscribed to one list until it is reset or
// destroyed. Move-only.
class subscription {
public:
    subscription() = default;
    subscription(subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    subscription& operator=(subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    subscription(const subscription&) = delete;
    subscription& operator=(const subscription&) = delete;
    ~subscription() { reset(); }

    // Stops listening now.
    void reset() {
        if (cancel_) {
            cancel_->cancel();
            cancel_.reset();
        }
    }
    bool active() const { return cancel_ && cancel_->active(); }

    // The part of a list that a subscription reaches back into.
    struct link {
        virtual ~link() = default;
        virtual void cancel() = 0;
        virtual bool active() const = 0;
    };
    explicit subscription(std::unique_ptr<link> l) : cancel_(std::move(l)) {}

private:
    std::unique_ptr<link> cancel_;
};

// The observers of one object. Observers may subscribe or leave while they
// are being told of a change: one that leaves hears nothing more, one that
// subscribes hears from the next change on.
template <class Observer>
class observer_list {
public:
    observer_list() : state_(std::make_shared<state>()) {}
    observer_list(const observer_list&) = delete;
    observer_list& operator=(const observer_list&) = delete;
    ~observer_list() { state_->alive = false; }

    [[nodiscard]] subscription subscribe(Observer& o) {
        state_->entries.push_back(&o);
        return subscription(std::make_unique<entry_link>(state_, &o));
    }

    // Calls f(observer) for every observer, in the order they subscribed.
    // When an observer destroys the list's owner, the others hear no more.
    template <class F>
    void notify(F&& f) const {
        state& s = *state_;
        const auto keep = state_;  // an observer may destroy the list's owner
        const std::size_t count = s.entries.size();
        ++s.depth;
        for (std::size_t i = 0; i < count && i < s.entries.size() && s.alive; ++i)
            if (Observer* o = s.entries[i]) f(*o);
        if (--s.depth == 0 && s.holes) s.compact();
    }

    bool empty() const {
        for (Observer* o : state_->entries)
            if (o) return false;
        return true;
    }

private:
    struct state {
        std::vector<Observer*> entries;
        int depth = 0;  // notifications under way
        bool alive = true;
        bool holes = false;

        void remove(Observer* o) {
            for (Observer*& e : entries)
                if (e == o) {
                    e = nullptr;
                    holes = true;
                    break;
                }
            if (depth == 0) compact();
        }
        void compact() {
            std::erase(entries, nullptr);
            holes = false;
        }
    };

    struct entry_link final : subscription::link {
        entry_link(const std::shared_ptr<state>& s, Observer* o) : list(s), observer(o) {}
        void cancel() override {
            if (auto s = list.lock()) s->remove(observer);
        }
        bool active() const override { return !list.expired(); }
        std::weak_ptr<state> list;
        Observer* observer;
    };

    std::shared_ptr<state> state_;
};

}  // namespace numora

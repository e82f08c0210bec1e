/*
 * Keeps one list of observers and calls the matching handlers in registration order. Removal only
 * flags an entry, so a handler may remove observers while a post is walking the list; flagged
 * entries are erased once no post is running. The post depth, shared by posting and removal, tells
 * when that is.
 */
#include "engine/NotificationCenter.h"

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <algorithm>
#include <iterator>

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::reset() {
    // Flags the entries instead of replacing the instance, so pointers from getInstance() stay
    // valid.
    getInstance()->removeWhere([](const Entry&) { return true; });
}

void NotificationCenter::addObserver(const void* observer, std::string_view name, Handler handler) {
    // Calling an empty std::function would throw during a post.
    if (!handler) {
        return;
    }
    entries.push_back(
        std::make_unique<Entry>(Entry{observer, std::string(name), std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name) {
    removeWhere([&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::removeAllObservers(const void* observer) {
    removeWhere([&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::postNotification(std::string_view name, Ref* object) {
    RefPtr<Ref> keep(object);
    // Observers added during this post sit past `count` and wait for the
    // next one.
    size_t count = entries.size();
    // A handler may post again. The inner post brings the depth from 2 back to 1 and erases
    // nothing, so the outer loop's indices still hold.
    ++postDepth;
    for (size_t i = 0; i < count; ++i) {
        // Looked up afresh on each turn, since a handler that registers an observer can reallocate
        // the vector.
        Entry* entry = entries[i].get();
        if (!entry->removed && entry->name == name) {
            entry->handler(object);
        }
    }
    if (--postDepth == 0) {
        compact();
    }
}

size_t NotificationCenter::getObserverCount() const {
    // Flagged entries can linger during a post, so the vector's size may be too high.
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->removed; }));
}

void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& matches) {
    for (auto& entry : entries) {
        if (!entry->removed && matches(*entry)) {
            entry->removed = true;
        }
    }
    if (postDepth == 0) {
        compact();
    }
}

void NotificationCenter::compact() {
    // Move the removed ones out before destroying them: a handler's captured
    // state may post or register again from its destructor.
    std::vector<std::unique_ptr<Entry>> dropped;
    // Stable, to preserve registration order: A, B (removed), C becomes A, C, then B.
    auto keepEnd = std::stable_partition(entries.begin(), entries.end(),
                                         [](const auto& e) { return !e->removed; });
    std::move(keepEnd, entries.end(), std::back_inserter(dropped));
    entries.erase(keepEnd, entries.end());
}

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Ref;

// Named, synchronous notifications. Observers run in the order they
// registered, before postNotification returns. An observer may add or remove
// observers (itself included) while a post runs: one removed is not called
// afterwards, one added is first called by the next post.
class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    // Forgets every observer; for tests.
    static void reset();

    // `observer` is only an identity for removal; it is not retained. The
    // same observer may register several handlers for one name.
    void addObserver(const void* observer, std::string_view name, Handler handler);
    void removeObserver(const void* observer, std::string_view name);
    void removeAllObservers(const void* observer);
    // The object is kept alive until every observer has run.
    void postNotification(std::string_view name, Ref* object = nullptr);

    size_t getObserverCount() const;

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
        bool removed = false;
    };

    void removeWhere(const std::function<bool(const Entry&)>& matches);
    void compact();

    // Entries are boxed so a handler being called stays put while others
    // register during the post.
    std::vector<std::unique_ptr<Entry>> entries;
    int postDepth = 0;
};

#pragma once

// Records by id, at most a fixed number of them: a full map forgets the
// record least recently found or put, so the records in use stay.
//
// A record's id is its key and never changes while it is held.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

template <class Record> class LruMap {
public:
    explicit LruMap(size_t capacity) : capacity(capacity) {}
    LruMap(const LruMap&) = delete;
    LruMap& operator=(const LruMap&) = delete;

    // The record, now the most recently used; null when not held.
    Record* find(const std::string& id) {
        auto it = index.find(id);
        if (it == index.end()) {
            return nullptr;
        }
        order.splice(order.begin(), order, it->second);
        return &*it->second;
    }

    // Holds `record` as the most recently used and hands back the record it
    // replaced, if one was held.
    std::optional<Record> put(Record record) {
        if (auto it = index.find(record.id); it != index.end()) {
            auto node = it->second;
            order.splice(order.begin(), order, node);
            // The new record brings its own id text: the key is made again.
            index.erase(it);
            std::optional<Record> previous = std::move(*node);
            *node = std::move(record);
            index.emplace(node->id, node);
            return previous;
        }
        if (order.size() >= capacity && !order.empty()) {
            index.erase(order.back().id);
            order.pop_back();
        }
        order.push_front(std::move(record));
        index.emplace(order.front().id, order.begin());
        return std::nullopt;
    }

    void erase(const std::string& id) {
        if (auto it = index.find(id); it != index.end()) {
            auto node = it->second;
            index.erase(it);
            order.erase(node);
        }
    }

    void clear() {
        index.clear();
        order.clear();
    }

    size_t size() const { return order.size(); }

private:
    size_t capacity;
    std::list<Record> order; // most recently used first
    // Keys view the ids inside `order`, whose nodes never move.
    std::unordered_map<std::string_view, typename std::list<Record>::iterator> index;
};

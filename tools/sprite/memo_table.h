#pragma once
// The results of one pure generator by its input, each made on its first use and kept for the rest of
// the process. The tools draw and encode the same pictures whenever they write a folder; a process that
// writes many folders (a test program, one folder per test) pays for each picture once. The generator
// must depend on its key alone, so that what it returns never depends on the order of the calls.
#include <map>
#include <mutex>
#include <utility>

template <typename Key, typename Value> class MemoTable {
  public:
    // The value of the key: `make()` the first time the key is asked for, the same value after that.
    // Safe to call from several threads; an exception from `make` leaves the key unmade.
    template <typename Make> const Value& get(const Key& key, Make&& make) {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto found = values_.find(key);
        if (found == values_.end())
            found = values_.emplace(key, std::forward<Make>(make)()).first;
        // Nodes of a map stay where they are, so the reference outlives later insertions.
        return found->second;
    }

  private:
    std::mutex mutex_;
    std::map<Key, Value> values_;
};

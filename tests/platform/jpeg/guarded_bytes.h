/*
 * Gives tests memory whose end coincides with the end of accessible pages. One constructor maps
 * and protects the pages, the other delegates to it and copies bytes in, and the destructor unmaps
 * everything.
 */
#pragma once
// A byte buffer whose last byte is followed by an inaccessible page: a read or write past its end
// stops the test program at once, sanitizers or not.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

class GuardedBytes {
  public:
    explicit GuardedBytes(size_t size) : size_(size) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: with 4096-byte pages, 5000 bytes take 8192. A size of 0 leaves
        // just the guard page.
        const size_t usable = (size + page - 1) / page * page;
        mappedSize_ = usable + page;
        void* mapped = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            ADD_FAILURE() << "cannot map " << mappedSize_ << " bytes";
            // After a failed mapping data() stays null, which the copying constructor checks.
            mappedSize_ = 0;
            return;
        }
        mapped_ = static_cast<uint8_t*>(mapped);
        if (mprotect(mapped_ + usable, page, PROT_NONE) != 0)
            ADD_FAILURE() << "cannot protect the guard page";
        // Shifted so the last byte touches the guard page; in the example the data starts at 3192.
        data_ = mapped_ + usable - size;
    }
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) : GuardedBytes(bytes.size()) {
        if (data_ != nullptr && !bytes.empty())
            std::memcpy(data_, bytes.data(), bytes.size());
    }
    ~GuardedBytes() {
        if (mapped_ != nullptr)
            munmap(mapped_, mappedSize_);
    }
    // A copy would unmap the same pages twice.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

  private:
    size_t size_ = 0;
    size_t mappedSize_ = 0;
    uint8_t* mapped_ = nullptr;
    uint8_t* data_ = nullptr;
};

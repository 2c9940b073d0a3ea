#pragma once
// An allocator for the few large buffers of a list read (the cell records of a worksheet, the
// windows and pieces that a part streams through, the rows read). A read fills megabytes of fresh
// memory at once, and the system hands it out a page of 4 KiB per fault; on a virtual machine such
// a fault costs as much as scanning tens of kilobytes. Blocks of 1 MiB and more are therefore
// mapped on their own, aligned to 2 MiB and offered to the kernel for transparent huge pages, so
// that one fault brings in 2 MiB. What is never written to still costs no memory. Smaller blocks,
// other systems and builds with AddressSanitizer (which must see every block) use the ordinary
// allocator. A buffer that grows is not cleared first: its users write before they read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TOLVEX_LARGE_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVEX_LARGE_PLAIN 1
#endif
#endif

namespace mem {

namespace large {

constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;
constexpr size_t LEAST_MAPPED_BYTES = size_t(1) << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(TOLVEX_LARGE_PLAIN)
inline size_t mapped_length(size_t bytes)
{
    return (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
}

inline void *map(size_t bytes)
{
    const size_t length = mapped_length(bytes);
    // Room to slide the block to a 2 MiB boundary; the slack on both sides is given back.
    void *raw = ::mmap(nullptr, length + HUGE_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~uintptr_t(HUGE_PAGE_BYTES - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const size_t tail = (start + length + HUGE_PAGE_BYTES) - (aligned + length))
        ::munmap(reinterpret_cast<void *>(aligned + length), tail);
    ::madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

inline void unmap(void *p, size_t bytes)
{
    ::munmap(p, mapped_length(bytes));
}
constexpr bool MAPPED = true;
#else
inline void *map(size_t) { return nullptr; }
inline void unmap(void *, size_t) {}
constexpr bool MAPPED = false;
#endif

} // namespace large

template <class T>
struct LargeAllocator
{
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U> &) noexcept {}

    T *allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        if (large::MAPPED && n * sizeof(T) >= large::LEAST_MAPPED_BYTES)
            return static_cast<T *>(large::map(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T *p, size_t n) noexcept
    {
        if (large::MAPPED && n * sizeof(T) >= large::LEAST_MAPPED_BYTES)
            large::unmap(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }

    // Growing a buffer leaves its new bytes as they are (resize() does not clear them): they are
    // written before they are read.
    template <class U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargeAllocator<U> &) const noexcept { return true; }
    template <class U>
    bool operator!=(const LargeAllocator<U> &) const noexcept { return false; }
};

} // namespace mem

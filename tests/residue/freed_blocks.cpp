#include "residue/freed_blocks.h"

#include <malloc.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// glibc's own allocator under its exported names: the functions below stand
// in for malloc and friends in the whole program, the C library and
// OpenSSL included, and hand the work on to these.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* memory);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

constexpr std::size_t kMaxHeld = 1 << 16;

// Fixed storage: the allocator must not allocate to keep its books.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
bool g_holding = false;
bool g_overflowed = false;
std::size_t g_heldCount = 0;
void* g_held[kMaxHeld];

// The live blocks: an open-addressing table with linear probing, sized far
// beyond what a test program holds at once.
constexpr std::size_t kLiveSlots = 1 << 20;
void* g_live[kLiveSlots];
std::size_t g_liveCount = 0;
bool g_liveOverflowed = false;

std::size_t SlotOf(const void* memory) {
    return (reinterpret_cast<std::uintptr_t>(memory) >> 4) * 0x9E3779B97F4A7C15u % kLiveSlots;
}

void AddLive(void* memory) {
    if (g_liveCount + 1 >= kLiveSlots / 2) {
        g_liveOverflowed = true;
        return;
    }
    std::size_t slot = SlotOf(memory);
    while (g_live[slot] != nullptr) {
        slot = (slot + 1) % kLiveSlots;
    }
    g_live[slot] = memory;
    ++g_liveCount;
}

// Backward-shift deletion: the entries after the hole move up where their
// probe sequence allows, so no search stops at the hole too early.
void RemoveLive(void* memory) {
    std::size_t slot = SlotOf(memory);
    while (g_live[slot] != nullptr && g_live[slot] != memory) {
        slot = (slot + 1) % kLiveSlots;
    }
    if (g_live[slot] == nullptr) {
        return;
    }
    --g_liveCount;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) % kLiveSlots; g_live[next] != nullptr; next = (next + 1) % kLiveSlots) {
        const std::size_t home = SlotOf(g_live[next]);
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            g_live[hole] = g_live[next];
            hole = next;
        }
    }
    g_live[hole] = nullptr;
}

// A test may step through an operation one instruction at a time (the
// trap flag); the allocator's own work is not what it looks for, and filling
// a large block one step per byte would take minutes, so the allocator runs
// with the flag off and puts it back as it was.
class Unstepped {
public:
#if defined(__x86_64__)
    Unstepped() { asm volatile("pushfq\n\tpopq %0\n\tpushfq\n\tandq $~0x100, (%%rsp)\n\tpopfq" : "=r"(m_flags)::"memory", "cc"); }
    ~Unstepped() {
        if ((m_flags & 0x100) != 0) {
            asm volatile("pushfq\n\torq $0x100, (%%rsp)\n\tpopfq" ::: "memory", "cc");
        }
    }

private:
    unsigned long m_flags = 0;
#endif
};

void* Fresh(void* memory, unsigned char fill) {
    if (memory != nullptr) {
        std::memset(memory, fill, malloc_usable_size(memory));
        pthread_mutex_lock(&g_lock);
        AddLive(memory);
        pthread_mutex_unlock(&g_lock);
    }
    return memory;
}

void Give(void* memory) {
    if (memory == nullptr) {
        return;
    }
    pthread_mutex_lock(&g_lock);
    RemoveLive(memory);
    if (g_holding) {
        if (g_heldCount < kMaxHeld) {
            g_held[g_heldCount++] = memory;
            pthread_mutex_unlock(&g_lock);
            return;
        }
        g_overflowed = true;
    }
    pthread_mutex_unlock(&g_lock);
    std::memset(memory, veskary::test::kUnusedPattern, malloc_usable_size(memory));
    __libc_free(memory);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    const Unstepped unstepped;
    return Fresh(__libc_malloc(size), veskary::test::kUnusedPattern);
}

void free(void* memory) {
    const Unstepped unstepped;
    Give(memory);
}

void* calloc(std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    const Unstepped unstepped;
    return Fresh(__libc_malloc(total), 0);
}

// Always a new block and the old one freed, so the old block is held back
// like any other instead of being grown in place or released unseen.
void* realloc(void* memory, std::size_t size) {
    if (memory == nullptr) {
        return malloc(size);
    }
    if (size == 0) {
        free(memory);
        return nullptr;
    }
    void* const moved = malloc(size);
    if (moved == nullptr) {
        return nullptr;
    }
    const std::size_t old = malloc_usable_size(memory);
    std::memcpy(moved, memory, old < size ? old : size);
    free(memory);
    return moved;
}

void* reallocarray(void* memory, std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(memory, total);
}

void* memalign(std::size_t alignment, std::size_t size) {
    const Unstepped unstepped;
    return Fresh(__libc_memalign(alignment, size), veskary::test::kUnusedPattern);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* const memory = memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *out = memory;
    return 0;
}

void* valloc(std::size_t size) { return memalign(4096, size); }

}  // extern "C"

namespace veskary::test {

void StartHoldingFreedBlocks() {
    pthread_mutex_lock(&g_lock);
    g_holding = true;
    g_overflowed = false;
    g_heldCount = 0;
    pthread_mutex_unlock(&g_lock);
}

bool ReleaseFreedBlocks(const std::function<void(const unsigned char*, std::size_t)>& visit) {
    pthread_mutex_lock(&g_lock);
    g_holding = false;
    const std::size_t count = g_heldCount;
    const bool complete = !g_overflowed;
    g_heldCount = 0;
    pthread_mutex_unlock(&g_lock);
    // No hold is on now, so visit may allocate; the blocks are still ours.
    for (std::size_t i = 0; i < count; ++i) {
        visit(static_cast<const unsigned char*>(g_held[i]), malloc_usable_size(g_held[i]));
    }
    for (std::size_t i = 0; i < count; ++i) {
        Give(g_held[i]);
    }
    return complete;
}

bool VisitLiveBlocks(const std::function<void(const unsigned char*, std::size_t)>& visit) {
    pthread_mutex_lock(&g_lock);
    for (void* const memory : g_live) {
        if (memory != nullptr) {
            visit(static_cast<const unsigned char*>(memory), malloc_usable_size(memory));
        }
    }
    const bool complete = !g_liveOverflowed;
    pthread_mutex_unlock(&g_lock);
    return complete;
}

}  // namespace veskary::test

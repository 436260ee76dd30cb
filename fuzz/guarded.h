// Buffers fenced by guard bytes, for the fuzz targets. A write past either
// end changes a guard, which guard_intact() finds in any build; under
// AddressSanitizer the guards are also poisoned, so that a read or a write
// of them is reported at the instruction that does it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_HAS_ASAN 1
#endif
#endif

#ifdef FUZZ_HAS_ASAN
#include <sanitizer/asan_interface.h>
#define FUZZ_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define FUZZ_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define FUZZ_POISON(address, size) ((void)(address), (void)(size))
#define FUZZ_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

constexpr std::size_t GUARD_SIZE = 32;  // a multiple of the 8-byte poisoning granule
constexpr unsigned char GUARD_BYTE = 0xA5;

// `size` usable bytes between two guards. Sizes used here are multiples of
// 8, so the guard after the data starts on a granule and is poisoned whole.
template <std::size_t SIZE>
struct Guarded {
    alignas(16) unsigned char bytes[GUARD_SIZE + SIZE + GUARD_SIZE];

    char *data() { return reinterpret_cast<char *>(bytes + GUARD_SIZE); }

    // Fills the data with `fill`, resets and poisons the guards.
    void arm(char fill)
    {
        release();
        std::memset(bytes, GUARD_BYTE, GUARD_SIZE);
        std::memset(bytes + GUARD_SIZE, fill, SIZE);
        std::memset(bytes + GUARD_SIZE + SIZE, GUARD_BYTE, GUARD_SIZE);
        FUZZ_POISON(bytes, GUARD_SIZE);
        FUZZ_POISON(bytes + GUARD_SIZE + SIZE, GUARD_SIZE);
    }

    // Tells whether both guards still hold their bytes; they stay poisoned.
    bool intact()
    {
        release();
        bool same = true;
        for (std::size_t i = 0; i < GUARD_SIZE; ++i)
            if (bytes[i] != GUARD_BYTE || bytes[GUARD_SIZE + SIZE + i] != GUARD_BYTE)
                same = false;
        FUZZ_POISON(bytes, GUARD_SIZE);
        FUZZ_POISON(bytes + GUARD_SIZE + SIZE, GUARD_SIZE);
        return same;
    }

    void release()
    {
        FUZZ_UNPOISON(bytes, GUARD_SIZE);
        FUZZ_UNPOISON(bytes + GUARD_SIZE + SIZE, GUARD_SIZE);
    }

    ~Guarded() { release(); }  // never leave poisoned memory behind
};

// Ends the run as a crash, so that libFuzzer keeps the input that did it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

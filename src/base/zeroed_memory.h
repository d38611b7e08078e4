// Zeroed memory that costs nothing until it is used. A large block from calloc comes straight from
// the system as untouched zero pages, which are only mapped in when first written; a vector of
// zeroes or a `new T[n]()` writes every byte at once instead. The screen-sized pictures, the
// script buffers and the read buffers made at start-up are megabytes each, most of it never
// touched in a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qvx {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// `bytes` zero bytes (at least one), or null when there is no memory.
using ZeroedBytes = std::unique_ptr<uint8_t[], FreeDeleter>;
inline ZeroedBytes AllocateZeroedBytes(size_t bytes) {
  return ZeroedBytes(static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1)));
}

// A vector allocator for plain values whose new elements are zero without being written: storage
// comes from calloc, and elements made without a value are left as calloc gave them. A vector with
// it reads as zeroes wherever std::vector would, as long as it never grows back into capacity it
// shrank from (those elements would keep their old values); the vectors using it are only made
// whole, grown, or overwritten.
template <typename T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  using value_type = T;

  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* p = std::calloc(n > 0 ? n : 1, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;  // default-initialised: calloc's zero stays
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const {
    return true;
  }
};

}  // namespace qvx

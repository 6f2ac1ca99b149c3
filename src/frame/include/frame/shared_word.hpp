// Record fields that functs on different threads share: every access is a
// single atomic load or store, so no reader sees a torn value and the
// compiler neither caches nor splits the access.
#pragma once

namespace frame {

// The generic builtins also take doubles (a 64-bit word: ldrexd/strexd on
// 32-bit ARM).
template <class T> inline T load_shared(const T &field) {
    T v;
    __atomic_load(&field, &v, __ATOMIC_ACQUIRE);
    return v;
}
template <class T> inline void store_shared(T &field, T value) { __atomic_store(&field, &value, __ATOMIC_RELEASE); }
template <class T> inline T add_shared(T &field, T delta) { return __atomic_add_fetch(&field, delta, __ATOMIC_RELAXED); }

} // namespace frame

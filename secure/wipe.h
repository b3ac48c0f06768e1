#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <type_traits>

// How Veskary handles secrets: card data, keys and key text, wherever they
// come from (a window, a terminal, a file, a caller of the library).
//
// 1. Secret text that is kept, grown or handed on lives in a SecureString
//    (secure/secure_string.h). Its memory is wiped whenever it is released,
//    so no copy stays behind when it grows, shrinks or goes out of scope.
//    Plain std::string never holds a secret.
// 2. A fixed-size secret on the stack (a key, an IV, a key schedule, a
//    chaining block, a read buffer) is wiped by a WipeOnExit declared right
//    after it, so every way out of the scope wipes it. An object that holds
//    such secrets as members wipes them with Wipe in its destructor.
// 3. A buffer that carries a stream of secrets one after another (lines of
//    input, chunks of a card text) is wiped with Wipe as soon as each is done
//    with, not only at the end.
// 4. Texts that arrive in a foreign type leave it once, into a SecureString,
//    and the foreign copy is wiped where its owner lets us.
// 5. The programs harden themselves before reading any secret, and clear the
//    unused stack once they are done (secure/process_hardening.h).
//
// Nothing secret is ever logged or shown, apart from the card text itself.
// All wiping goes through this folder, so there is one place to audit.
namespace veskary::secure {

// Overwrites memory in a way the compiler may not drop as a dead store.
inline void Wipe(void* memory, std::size_t size) noexcept { OPENSSL_cleanse(memory, size); }

// Wipes a secret held in plain bytes when the scope ends: the whole object,
// or only the bytes a call used of a large buffer, when wiping all of it
// would cost more than the work it guards.
class WipeOnExit {
public:
    template <typename T>
    explicit WipeOnExit(T& secret) noexcept : WipeOnExit(secret, sizeof secret) {}

    template <typename T>
    WipeOnExit(T& secret, std::size_t usedBytes) noexcept : m_memory(&secret), m_size(usedBytes) {
        // An object that owns memory elsewhere (a string, a vector) would
        // have only its bookkeeping wiped; such secrets live in SecureString.
        static_assert(std::is_trivially_copyable_v<T>, "WipeOnExit guards plain bytes only");
    }

    ~WipeOnExit() { Wipe(m_memory, m_size); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    void* m_memory;
    std::size_t m_size;
};

}  // namespace veskary::secure

#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace veskary::crypto {

// A zero-filled heap buffer for card data that is wiped before its memory is
// released. Allocation failure leaves it empty instead of throwing, because
// the C interface reports it as a result.
class WipedBuffer {
public:
    explicit WipedBuffer(std::size_t size)
        : m_data(static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1))), m_size(size) {}
    ~WipedBuffer() {
        if (m_data != nullptr) {
            OPENSSL_cleanse(m_data, m_size);
            std::free(m_data);
        }
    }
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    std::uint8_t* data() { return m_data; }
    std::size_t size() const { return m_size; }

private:
    std::uint8_t* m_data;
    std::size_t m_size;
};

// Wipes a fixed-size secret when it goes out of scope.
template <typename T>
class WipeOnExit {
public:
    explicit WipeOnExit(T& secret) : m_secret(secret) {}
    ~WipeOnExit() { OPENSSL_cleanse(&m_secret, sizeof m_secret); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    T& m_secret;
};

}  // namespace veskary::crypto

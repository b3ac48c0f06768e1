#pragma once

#include <openssl/crypto.h>

namespace veskary::crypto {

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

#include "secure/secure_string.h"
#include "secure/wipe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstddef>

namespace {

// Every wipe of this test binary passes through here: the binary's own
// definition comes before OpenSSL's for every caller, so a wipe done some
// other way (a plain memset, which the compiler may drop as a dead store)
// goes uncounted.
std::size_t g_cleansedBytes = 0;

}  // namespace

extern "C" void OPENSSL_cleanse(void* memory, std::size_t size) {
    using Cleanse = void (*)(void*, std::size_t);
    // OpenSSL's own, which the test calls beside it (CRYPTO_memcmp), so the
    // library is loaded.
    static const auto openssl = reinterpret_cast<Cleanse>(::dlsym(RTLD_NEXT, "OPENSSL_cleanse"));
    g_cleansedBytes += size;
    openssl(memory, size);
}

namespace veskary::test {
namespace {

TEST(Wipe, GoesThroughOpenSslCleanse) {
    std::array<unsigned char, 24> secret;
    secret.fill(0x5A);
    const std::size_t before = g_cleansedBytes;
    secure::Wipe(secret.data(), secret.size());
    EXPECT_EQ(g_cleansedBytes - before, secret.size());
    const std::array<unsigned char, 24> zeros{};
    EXPECT_EQ(CRYPTO_memcmp(secret.data(), zeros.data(), secret.size()), 0);
    {
        secret.fill(0x5A);
        const secure::WipeOnExit wipe(secret);
    }
    EXPECT_EQ(g_cleansedBytes - before, 2 * secret.size());
    {
        const secure::SecureString text(100, 'K');
    }
    EXPECT_GE(g_cleansedBytes - before, 2 * secret.size() + 100) << "a SecureString's memory is wiped when released";
}

}  // namespace
}  // namespace veskary::test

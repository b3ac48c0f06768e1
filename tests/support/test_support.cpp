/*
 * Gives the tests their files, their environment and a reference cipher. The scoped classes change
 * process or disk state in the constructor and undo it in the destructor, so they should be
 * destroyed in reverse order of creation. The cipher helpers go two ways: EncryptOrFail and
 * DecryptOrFail run the project's own code under one shared test key, while RawDesCbcHex computes
 * the expected result through RawDesCbc.
 */
#include "support/test_support.h"

#include "crypto/hex_text.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "support/raw_des.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace veskary::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskary-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern must be writable and holds the
    // real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100600
    // becomes 0600.
    return status.st_mode & 07777;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    // Remembers unset apart from set but empty, so the destructor can restore either. The old
    // value is copied before setenv, which may invalidate the pointer from getenv.
    m_hadValue = old != nullptr;
    if (m_hadValue) {
        m_oldValue = old;
    }
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_hadValue) {
        ::setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& path)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

std::filesystem::path WriteTestSettings(const TempDir& dir) {
    const auto path = dir / "veskary.conf";
    WriteFile(path, TestSettingsText());
    // Sets mode 0600 whatever the umask gave the new file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return path;
}

// Nothing restores the variable here, so it still names the file after dir has been removed.
void UseTestSettings(const TempDir& dir) { ::setenv("VESKARY_CONFIG", WriteTestSettings(dir).c_str(), 1); }

crypto::DefaultKey& TestDefaultKey() {
    static crypto::DefaultKey key([] { return crypto::ParseDeploymentSettings(TestSettingsText(), "test.conf"); });
    return key;
}

int EncryptUnderTestKey(const char* plainText, char* hexOut, int length, const char* keyHex, const char* ivHex) {
    return crypto::EncryptText(TestDefaultKey(), plainText, hexOut, length, keyHex, ivHex);
}

int DecryptUnderTestKey(char* plainOut, const char* hexIn, int hexLength, const char* keyHex, const char* ivHex) {
    return crypto::DecryptText(TestDefaultKey(), plainOut, hexIn, hexLength, keyHex, ivHex);
}

std::string RawDesCbcHex(std::string_view keyHex, std::string_view ivHex, std::string_view bytes) {
    // Longer key or IV text is accepted, but only its first 16 digits are used.
    if (bytes.size() % 8 != 0 || keyHex.size() < 16 || ivHex.size() < 16) {
        throw std::invalid_argument("RawDesCbcHex needs whole blocks and 16-digit key and IV");
    }
    std::uint8_t key[8];
    std::uint8_t iv[8];
    crypto::HexToBytes(keyHex.data(), key, 8);
    crypto::HexToBytes(ivHex.data(), iv, 8);
    std::vector<std::uint8_t> out(bytes.size());
    RawDesCbc(key, iv, reinterpret_cast<const std::uint8_t*>(bytes.data()), out.data(), bytes.size(), true);
    std::string hex(2 * out.size(), '\0');
    crypto::BytesToHex(out.data(), out.size(), hex.data());
    return hex;
}

std::string RawKeyCheckValue(std::string_view keyHex) {
    // One block of zero bytes is encrypted under a zero IV, and the first six hex digits, three
    // bytes, are the check value.
    return RawDesCbcHex(keyHex, "0000000000000000", std::string(8, '\0')).substr(0, 6);
}

std::string EncryptOrFail(std::string_view plain, const char* keyHex, const char* ivHex) {
    const std::string text(plain);
    std::string hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(text.size()), '\0');
    const int result = EncryptUnderTestKey(text.c_str(), hex.data(), static_cast<int>(text.size()), keyHex, ivHex);
    EXPECT_EQ(result, VESKARY_CRYPTO_OK);
    // Cuts the buffer at the terminator. A failed expectation does not stop the helper, so the
    // caller still gets a string.
    hex.resize(std::char_traits<char>::length(hex.c_str()));
    return hex;
}

std::string DecryptOrFail(std::string_view hex, const char* keyHex, const char* ivHex) {
    const std::string text(hex);
    // The filler is not zero, so a missing terminator shows up as extra characters in the result.
    std::string plain(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(text.size()), '\x7F');
    const int result = DecryptUnderTestKey(plain.data(), text.c_str(), static_cast<int>(text.size()), keyHex, ivHex);
    EXPECT_EQ(result, VESKARY_CRYPTO_OK);
    plain.resize(std::char_traits<char>::length(plain.c_str()));
    return plain;
}

}  // namespace veskary::test

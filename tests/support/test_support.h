#pragma once

#include "crypto/default_key.h"
#include "support/test_deployment.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace veskary::test {

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& path, std::string_view content);
// The file's bytes, or nothing when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The file's lines without their line breaks.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
// The permission bits of the file (a failed stat fails the test).
mode_t ModeOf(const std::filesystem::path& path);

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_oldValue;
    bool m_hadValue;
};

// Runs the scope in another working directory.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& path);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};

// Writes the test settings as dir/veskary.conf, readable by its owner only,
// and returns its path.
std::filesystem::path WriteTestSettings(const TempDir& dir);

// Writes the test settings into dir and points VESKARY_CONFIG at them, for
// code that finds its settings as a program does.
void UseTestSettings(const TempDir& dir);

// A default key whose settings are the test deployment's, whatever the
// process's own environment says.
crypto::DefaultKey& TestDefaultKey();

// EncryptString and DecryptString with TestDefaultKey() as the configured key.
int EncryptUnderTestKey(const char* plainText, char* hexOut, int length, const char* keyHex, const char* ivHex);
int DecryptUnderTestKey(char* plainOut, const char* hexIn, int hexLength, const char* keyHex, const char* ivHex);

// Reference DES-CBC over whole blocks straight from OpenSSL, as uppercase hex.
std::string RawDesCbcHex(std::string_view keyHex, std::string_view ivHex, std::string_view bytes);
// The DES key check value straight from OpenSSL: the first three bytes of a
// zero block encrypted under the key, in hex.
std::string RawKeyCheckValue(std::string_view keyHex);

// EncryptUnderTestKey and DecryptUnderTestKey with std::string and the
// result checked.
std::string EncryptOrFail(std::string_view plain, const char* keyHex, const char* ivHex);
std::string DecryptOrFail(std::string_view hex, const char* keyHex, const char* ivHex);

}  // namespace veskary::test

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace veskary::test {

// Key, IV and table of the deployment settings the tests write.
inline constexpr char kSettingsKeyHex[] = "133457799BBCDFF1";
inline constexpr char kSettingsIvHex[] = "0011223344556677";
inline constexpr char kSettingsScramble[] =
    "5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21";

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

// The text of a valid settings file with the test key, IV and table.
std::string TestSettingsText();

// Writes the test settings into dir and points VESKARY_CONFIG at them for
// the rest of the process (the settings are read once per process).
void UseTestSettings(const TempDir& dir);

// Reference DES-CBC over whole blocks straight from OpenSSL, as uppercase hex.
std::string RawDesCbcHex(std::string_view keyHex, std::string_view ivHex, std::string_view bytes);

// EncryptString and DecryptString with std::string and the result checked.
std::string EncryptOrFail(std::string_view plain, const char* keyHex, const char* ivHex);
std::string DecryptOrFail(std::string_view hex, const char* keyHex, const char* ivHex);

}  // namespace veskary::test

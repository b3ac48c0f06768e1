#include "crypto/hex_text.h"
#include "crypto/key_files.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "support/fault_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace veskary::test {
namespace {

constexpr char kWrapIv[] = "FEDCBA9876543210";
constexpr char kWrapKey[] = "0123456789ABCDEF";
constexpr char kProbe[] = "0915552022012345555555554444PAT";

// Distinct IV and key texts for each key line, numbered from 0 for line 2.
std::string LineIv(int number) {
    // Twelve constant digits and four from number make the 16 hex digits of an 8-byte IV; number
    // 100 ends in 0064.
    char text[32];
    std::snprintf(text, sizeof text, "A1B2C3D4E5F6%04X", number);
    return text;
}

// DES ignores the lowest bit of each key byte, so the keys for numbers 0 and 1 encrypt alike. The
// matching LineIv is what keeps their ciphertexts apart, so a check that tells lines apart by
// ciphertext needs both.
std::string LineKey(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "0F1E2D3C4B5A%04X", number);
    return text;
}

// Lays the index out as four bytes, lowest first, whatever the byte order of the machine. 259
// becomes 03 01 00 00, so a reader that took the first byte alone would see a valid 3; -5 becomes
// FB FF FF FF.
std::string IndexBytes(std::int32_t index) {
    const auto value = static_cast<std::uint32_t>(index);
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
            static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 24 & 0xFF)};
}

// A key material file made with the library's own cipher: line 1 wraps the
// key of lines 2 onwards under the deployment key.
std::string KeyMaterial(int keyLines, const char* lineEnd = "\n", const char* deploymentKey = TestKeyHex()) {
    std::string text = EncryptOrFail(std::string(kWrapIv) + kWrapKey, deploymentKey, TestIvHex()) + lineEnd;
    for (int number = 0; number < keyLines; ++number) {
        text += EncryptOrFail(LineIv(number) + LineKey(number), kWrapKey, kWrapIv) + lineEnd;
    }
    return text;
}

crypto::DeploymentSettingsLoad TestSettings() { return crypto::ParseDeploymentSettings(TestSettingsText(), "t.conf"); }

std::string EncryptUnder(crypto::DefaultKey& key, const std::string& plain) {
    std::string hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(plain.size()), '\0');
    // Null for key and IV makes the call use what the default key holds. A failure is recorded
    // without stopping, since a function that returns a value cannot use ASSERT.
    EXPECT_EQ(crypto::EncryptText(key, plain.c_str(), hex.data(), static_cast<int>(plain.size()), nullptr, nullptr),
              VESKARY_CRYPTO_OK);
    // Cuts the buffer at the terminator, so that spare room does not spoil a comparison with
    // EncryptOrFail's text. If nothing was written, the result is empty.
    hex.resize(std::char_traits<char>::length(hex.c_str()));
    return hex;
}

// A default key of its own, configured by the test settings, and key files
// in a folder of its own.
class KeyFiles : public ::testing::Test {
protected:
    void WriteIndex(const std::string& bytes) { WriteFile(m_dir / "VarData.ind", bytes); }
    void WriteKeyMaterial(const std::string& text) { WriteFile(m_dir / "VarData.kmd", text); }

    crypto::KeyFilesReport Load() {
        // LoadKeyFiles gets bare pointers, so the path strings need names that live until the call
        // returns.
        const auto index = (m_dir / "VarData.ind").string();
        const auto material = (m_dir / "VarData.kmd").string();
        return crypto::LoadKeyFiles(m_key, {index.c_str(), material.c_str()});
    }

    // Which key line the default key now comes from, if any.
    std::optional<int> SelectedLine() {
        const auto probe = EncryptUnder(m_key, kProbe);
        for (int number = 0; number <= 100; ++number) {
            if (probe == EncryptOrFail(kProbe, LineKey(number).c_str(), LineIv(number).c_str())) {
                return number + 2;
            }
        }
        // Returning nothing means that the deployment key is in use, so that is verified here.
        // Otherwise a key from nowhere would pass for a kept one.
        EXPECT_EQ(probe, EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()))
            << "the default key is neither a key line nor the deployment key";
        return std::nullopt;
    }

    TempDir m_dir;
    crypto::DefaultKey m_key{TestSettings};
};

using Outcome = crypto::KeyFilesReport::Outcome;

// One row of the selection table: the files to write, then the key and the report expected from
// them. index holds the raw bytes of the index file, or nothing for no file. material is a
// function so that the encryption runs inside the test and not while the table is built.
struct SelectionCase {
    const char* name;
    std::optional<std::string> index;
    // The key material file, or nothing for none.
    std::function<std::optional<std::string>()> material;
    std::optional<int> expectedLine;  // nothing: the deployment key stays
    Outcome outcome;
    int reportedLine;  // the line the report names as the key line, 0 for none
    std::optional<int> indexFromFile;  // nothing: the fallback index
    std::optional<crypto::KeyFilesFaultKind> fault = std::nullopt;  // KeyStays: why
};

// Without this, gtest would print a failing parameter as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class KeyFileSelection : public KeyFiles, public ::testing::WithParamInterface<SelectionCase> {};

// SelectedLine shows the key really in force, and the report shows what a user would be told. Each
// row states both, because either could be wrong while the other is right.
TEST_P(KeyFileSelection, TakesTheLineTheIndexSelectsOrKeepsTheDeploymentKey) {
    const auto& c = GetParam();
    if (c.index) {
        WriteIndex(*c.index);
    }
    if (const auto material = c.material()) {
        WriteKeyMaterial(*material);
    }
    const auto report = Load();
    EXPECT_EQ(SelectedLine(), c.expectedLine);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.materialLine, c.reportedLine);
    EXPECT_EQ(report.indexFromFile, c.indexFromFile.has_value());
    EXPECT_EQ(report.keyIndex, c.indexFromFile.value_or(17));
    EXPECT_EQ(report.fault ? std::optional(report.fault->kind) : std::nullopt, c.fault) << WordsOf(report.fault);
}

std::optional<std::string> FullFile() { return KeyMaterial(101); }

INSTANTIATE_TEST_SUITE_P(
    Index, KeyFileSelection,
    ::testing::Values(
        SelectionCase{"Zero", IndexBytes(0), FullFile, 2, Outcome::Loaded, 2, 0},
        SelectionCase{"Hundred", IndexBytes(100), FullFile, 102, Outcome::Loaded, 102, 100},
        SelectionCase{"HundredAndOne", IndexBytes(101), FullFile, 19, Outcome::Loaded, 19, std::nullopt},
        SelectionCase{"Negative", IndexBytes(-5), FullFile, 19, Outcome::Loaded, 19, std::nullopt},
        SelectionCase{"BeyondAByte", IndexBytes(256 + 3), FullFile, 19, Outcome::Loaded, 19, std::nullopt},
        SelectionCase{"ExtraBytesIgnored", IndexBytes(3) + "junk", FullFile, 5, Outcome::Loaded, 5, 3},
        SelectionCase{"NoIndexFile", std::nullopt, FullFile, 19, Outcome::Loaded, 19, std::nullopt},
        SelectionCase{"ShortIndexFile", std::string("\x03\0\0", 3), FullFile, 19, Outcome::Loaded, 19, std::nullopt},
        SelectionCase{"ShortFileReusesLastLine", IndexBytes(17), [] { return std::optional(KeyMaterial(9)); }, 10,
                      Outcome::Loaded, 10, 17},
        SelectionCase{"WindowsLineEnds", IndexBytes(5), [] { return std::optional(KeyMaterial(101, "\r\n")); }, 7,
                      Outcome::Loaded, 7, 5},
        SelectionCase{"LastLineWithoutLineBreak", IndexBytes(1),
                      [] {
                          auto text = KeyMaterial(2);
                          text.pop_back();
                          return std::optional(text);
                      },
                      3, Outcome::Loaded, 3, 1},
        SelectionCase{"NoKeyMaterial", IndexBytes(0), [] { return std::optional<std::string>(); }, std::nullopt,
                      Outcome::Absent, 0, std::nullopt},
        SelectionCase{"EmptyKeyMaterial", std::nullopt, [] { return std::optional<std::string>(""); }, std::nullopt,
                      Outcome::KeyStays, 0, std::nullopt, crypto::KeyFilesFaultKind::Empty},
        // Ciphertext of other text under the right wrapping key.
        SelectionCase{"LineNotHexWhenDecrypted", IndexBytes(0),
                      [] {
                          // The text is 32 characters long, just like a 16-digit IV and a 16-digit
                          // key, so its length gives nothing away and only the check for hex
                          // digits can refuse it.
                          return std::optional(KeyMaterial(0) +
                                               EncryptOrFail("not a key line, but 32 bytes....", kWrapKey, kWrapIv) +
                                               "\n");
                      },
                      std::nullopt, Outcome::KeyStays, 2, 0, crypto::KeyFilesFaultKind::KeyLineDoesNotDecrypt},
        SelectionCase{"WrappedForAnotherDeployment", IndexBytes(0),
                      [] { return std::optional(KeyMaterial(3, "\n", "1111111111111111")); }, std::nullopt,
                      Outcome::KeyStays, 0, 0, crypto::KeyFilesFaultKind::WrapLineDoesNotUnwrap}),
    [](const auto& info) { return std::string(info.param.name); });

// Key files are read with the settings file's guard: what is no small
// regular file of the reader, or sits where another user could swap it, is
// refused at once (never waited on), and the deployment key stays. A
// refused index file does not fall back to line 19 either.
TEST_F(KeyFiles, RefuseWhatIsNoSmallRegularFileOfTheReaderWithoutBlocking) {
    const auto index = (m_dir / "VarData.ind").string();
    const auto material = (m_dir / "VarData.kmd").string();
    using crypto::FileFaultKind;
    const auto fault = [](FileFaultKind kind, const std::string& path) {
        return crypto::FileFault{.kind = kind, .path = path, .role = crypto::kKeyFileRole};
    };
    const auto fifo = [&](const std::string& path) {
        auto file = fault(FileFaultKind::NotARegularFile, path);
        // Just the file type is expected in mode, without the 0600 that mkfifo is given below.
        file.mode = S_IFIFO;
        return file;
    };
    auto huge = fault(FileFaultKind::TooLarge, material);
    huge.limit = 64 * 1024;
    auto openFolder = fault(FileFaultKind::FolderOthersCanChange, material);
    // path goes on naming the key material file, and folder says which directory is the reason.
    openFolder.folder = m_dir.path().string();
    struct Case {
        const char* name;
        std::function<void()> make;
        crypto::FileFault file;
    };
    // Opening a FIFO to read normally waits for a writer, and none comes here, so a reader that
    // waits would hang the test. The index cases also write valid key material, which leaves the
    // index file as the one ground for refusal.
    const Case cases[] = {
        {"FIFO material", [&] { ASSERT_EQ(::mkfifo(material.c_str(), 0600), 0); }, fifo(material)},
        {"FIFO index",
         [&] {
             WriteKeyMaterial(KeyMaterial(3));
             ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
         },
         fifo(index)},
        {"group-writable index",
         [&] {
             WriteKeyMaterial(KeyMaterial(3));
             WriteIndex(IndexBytes(0));
             ::chmod(index.c_str(), 0620);
         },
         fault(FileFaultKind::OthersCanChange, index)},
        {"huge material",
         [&] {
             // The key lines are valid and only blank lines follow, so nothing but the size is
             // wrong: 65536 bytes plus the key lines themselves.
             WriteKeyMaterial(KeyMaterial(3) + std::string(64 * 1024, '\n'));
         },
         huge},
        {"folder open to all",
         [&] {
             WriteKeyMaterial(KeyMaterial(3));
             ::chmod(m_dir.path().c_str(), 0777);
         },
         openFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto report = Load();
        EXPECT_EQ(report.outcome, Outcome::KeyStays);
        // The expected value sets file alone, so the comparison also requires the other fields of
        // the fault to keep their defaults.
        EXPECT_EQ(report.fault, crypto::KeyFilesFault{.file = c.file});
        EXPECT_EQ(SelectedLine(), std::nullopt);
        ::chmod(m_dir.path().c_str(), 0700);
        // Each case must start with neither file present, or a later mkfifo would fail because the
        // name exists. remove returns false for a missing file, so cases that made just one of the
        // two need no special treatment.
        std::filesystem::remove(index);
        std::filesystem::remove(material);
    }
}

// A writer that swaps pairs as keyfiles --force does (the key material
// loses its name before the index changes) while a reader reads them over
// and over: each key the reader takes is the one its own pair selects,
// never a line that one pair's index selects in the other pair's material.
TEST_F(KeyFiles, AReaderNeverTakesAKeyFromTwoPairsBeingSwapped) {
    // Pair A selects key line number 0, pair B number 6; mixed, they would
    // select 1 or 5.
    const auto materialOf = [](int first) {
        // Both materials start with the same wrap line, so a mixed pair still unwraps and decrypts
        // without any fault. Nothing in the contents gives the mix away; the reader has to notice
        // that the files changed.
        std::string text = EncryptOrFail(std::string(kWrapIv) + kWrapKey, TestKeyHex(), TestIvHex()) + "\n";
        for (int number = first; number < first + 3; ++number) {
            text += EncryptOrFail(LineIv(number) + LineKey(number), kWrapKey, kWrapIv) + "\n";
        }
        return text;
    };
    // Index 1 in pair B means its second key line, number 5 + 1 = 6. The same index in pair A's
    // material would give 1, and index 0 in pair B's would give 5.
    const std::string pairs[2][2] = {{IndexBytes(0), materialOf(0)}, {IndexBytes(1), materialOf(5)}};
    const auto index = m_dir / "VarData.ind";
    const auto material = m_dir / "VarData.kmd";
    // Writes beside the target and renames over it. The rename replaces the name in one step, so
    // the reader meets a complete old or new file and never a half-written one.
    const auto put = [&](const std::filesystem::path& path, const std::string& text) {
        const auto temporary = path.string() + ".tmp";
        WriteFile(temporary, text);
        std::filesystem::rename(temporary, path);
    };
    put(index, pairs[0][0]);
    put(material, pairs[0][1]);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        // Pair A is already in place, so turn 1 begins with pair B and each later turn changes to
        // the other pair.
        for (int turn = 1; !stop; ++turn) {
            std::filesystem::remove(material);
            put(index, pairs[turn % 2][0]);
            put(material, pairs[turn % 2][1]);
            // Mostly a whole pair, swapped often.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::uint8_t keys[8][crypto::kDesKeySize];
    for (int number = 0; number < 8; ++number) {
        crypto::HexToBytes(LineKey(number).c_str(), keys[number], crypto::kDesKeySize);
    }
    const auto indexPath = index.string();
    const auto materialPath = material.string();
    int loaded = 0;
    for (int read = 0; read < 20000; ++read) {
        const auto report = crypto::ReadKeyFiles(m_key, {indexPath.c_str(), materialPath.c_str()});
        // Other outcomes are allowed here, since the key material is missing for part of each
        // turn. What counts is that a key, when one is taken, is not from a mix.
        if (report.outcome == Outcome::Loaded) {
            ++loaded;
            const bool ownPair = std::memcmp(report.key.data(), keys[0], crypto::kDesKeySize) == 0 ||
                                 std::memcmp(report.key.data(), keys[6], crypto::kDesKeySize) == 0;
            // This must not be an ASSERT: returning from the test with the writer still joinable
            // would end the whole process. The break leads to the stop and join below instead.
            EXPECT_TRUE(ownPair) << "a key from a mixed pair, line " << report.materialLine;
            if (!ownPair) {
                break;
            }
        }
    }
    // The writer looks at stop only between turns, so after the join both files are present and
    // belong to the same pair.
    stop = true;
    writer.join();
    // Once the pair stands still it is taken: the reader does not just
    // give up whenever pairs change.
    const auto settled = crypto::ReadKeyFiles(m_key, {indexPath.c_str(), materialPath.c_str()});
    EXPECT_EQ(settled.outcome, Outcome::Loaded) << WordsOf(settled.fault);
    // The count depends on timing, so it is recorded for reading and not checked against a
    // minimum.
    RecordProperty("loaded_while_swapping", loaded);
}

// Asked for while the settings are refused (or reading them runs out of
// memory), the key files are read once the settings are valid, and then
// never again.
TEST(KeyFilesOnce, WaitForValidSettingsThenReadOnce) {
    TempDir dir;
    const auto settings = WriteTestSettings(dir).string();
    ::chmod(settings.c_str(), 0664);
    bool runOutOfMemory = false;
    // exchange clears the flag before the throw, so one load fails and the next one reads the
    // file. The lambda holds references to settings and runOutOfMemory, which therefore have to
    // outlive key.
    crypto::DefaultKey key([&] {
        if (std::exchange(runOutOfMemory, false)) {
            throw std::bad_alloc();
        }
        return crypto::ReadDeploymentSettingsFile(settings);
    });
    const auto index = (dir / "VarData.ind").string();
    const auto material = (dir / "VarData.kmd").string();
    WriteFile(index, IndexBytes(0));
    WriteFile(material, KeyMaterial(3));
    crypto::KeyFilesOnce keyFiles(key, {index.c_str(), material.c_str()});
    keyFiles.Settle();  // nothing asked for yet
    keyFiles.Request();
    char out[64];
    // Mode 0664 lets the group write to the settings file, so it is refused, and the waiting key
    // files must not supply a key either.
    EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_KEY);
    ::chmod(settings.c_str(), 0600);
    runOutOfMemory = true;
    // The first call runs into the out-of-memory failure and has to keep the request; the second
    // finds valid settings and reads the key files. If the request were dropped, the next check
    // would see the deployment key.
    keyFiles.Settle();
    keyFiles.Settle();
    EXPECT_EQ(EncryptUnder(key, kProbe), EncryptOrFail(kProbe, LineKey(0).c_str(), LineIv(0).c_str()));
    WriteFile(index, IndexBytes(1));
    keyFiles.Request();
    keyFiles.Settle();
    EXPECT_EQ(EncryptUnder(key, kProbe), EncryptOrFail(kProbe, LineKey(0).c_str(), LineIv(0).c_str()));
}

TEST(DefaultKey, IsReadAgainUntilValidThenKeptWithoutLookingAtTheFile) {
    TempDir dir;
    const auto path = (dir / "veskary.conf").string();
    int loads = 0;
    crypto::DefaultKey key([&] {
        ++loads;
        return crypto::ReadDeploymentSettingsFile(path);
    });
    char out[64];
    EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_KEY);
    // The file now exists with the right mode but gives only a key, which does not make valid
    // settings, so the next call must try again.
    WriteFile(path, "key = " + std::string(TestKeyHex()) + "\n");
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_KEY);
    WriteFile(path, TestSettingsText());
    EXPECT_EQ(EncryptUnder(key, kProbe), EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()));
    WriteFile(path, "broken");
    EXPECT_EQ(EncryptUnder(key, kProbe), EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()));
    // The missing file, the incomplete file and the valid file cost one load each. The call made
    // after the file was overwritten with "broken" adds none, because the key is already kept.
    EXPECT_EQ(loads, 3);
}

TEST(DefaultKey, RunningOutOfMemoryWhileLoadingIsReportedAndTriedAgain) {
    bool fail = true;
    crypto::DefaultKey key([&] {
        // Only the first load throws. The exception must not escape from EncryptText but become a
        // status of its own, distinct from NO_KEY, and the next call must load again.
        if (std::exchange(fail, false)) {
            throw std::bad_alloc();
        }
        return TestSettings();
    });
    char out[64];
    EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_MEMORY);
    EXPECT_EQ(EncryptUnder(key, kProbe), EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()));
}

TEST(DefaultKey, WithoutSettingsNothingIsEncryptedUnderAnUnsetKey) {
    TempDir dir;
    crypto::DefaultKey key([] {
        return crypto::DeploymentSettingsLoad{
            std::nullopt, crypto::SettingsFault{.kind = crypto::SettingsFaultKind::NoSettingsFile}, {}, {}};
    });
    char out[64];
    // Each pair leaves the key, the IV or both to the settings. A half given by the caller must
    // not be combined with an unset other half.
    for (const auto& [keyHex, ivHex] : {std::pair<const char*, const char*>{nullptr, nullptr},
                                        {kWrapKey, nullptr},
                                        {nullptr, kWrapIv}}) {
        // The marker is set again for each pair, so a refused call that wrote even a terminator
        // would show in out[0].
        std::memset(out, 0x7F, sizeof out);
        EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, keyHex, ivHex), VESKARY_CRYPTO_NO_KEY);
        EXPECT_EQ(crypto::DecryptText(key, out, "00112233", 8, keyHex, ivHex), VESKARY_CRYPTO_NO_KEY);
        EXPECT_EQ(out[0], '\x7F');
    }
    // Key files cannot help: their first line needs the deployment key.
    WriteFile(dir / "VarData.kmd", KeyMaterial(3));
    const auto material = (dir / "VarData.kmd").string();
    const auto report = crypto::LoadKeyFiles(key, {"/nonexistent/VarData.ind", material.c_str()});
    EXPECT_EQ(report.outcome, Outcome::KeyStays);
    EXPECT_EQ(crypto::EncryptText(key, kProbe, out, 8, nullptr, nullptr), VESKARY_CRYPTO_NO_KEY);
}

// The exported functions use the process's own default key, found through
// the environment as a sending program finds it.
TEST(ExportedInterface, NullKeyAndIvUseTheDeploymentSettingsAndGivenOnesOverrideForOneCall) {
    TempDir dir;
    UseTestSettings(dir);
    const auto encrypt = [](const char* keyHex, const char* ivHex) {
        char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kProbe)];
        EXPECT_EQ(EncryptString(kProbe, hex, static_cast<int>(std::strlen(kProbe)), keyHex, ivHex), VESKARY_CRYPTO_OK);
        return std::string(hex);
    };
    const auto viaDefault = encrypt(nullptr, nullptr);
    EXPECT_EQ(viaDefault, EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()));
    // Each argument is replaced separately: a null key still comes from the settings when an IV is
    // given, and the other way round.
    EXPECT_EQ(encrypt(nullptr, kWrapIv), EncryptOrFail(kProbe, TestKeyHex(), kWrapIv));
    EXPECT_EQ(encrypt(kWrapKey, nullptr), EncryptOrFail(kProbe, kWrapKey, TestIvHex()));
    char plain[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(128)];
    // This call comes after the two that gave a key or an IV, so decrypting with nulls also shows
    // that those were not kept.
    ASSERT_EQ(DecryptString(plain, viaDefault.c_str(), static_cast<int>(viaDefault.size()), nullptr, nullptr),
              VESKARY_CRYPTO_OK);
    EXPECT_STREQ(plain, kProbe);
}

TEST(ExportedInterface, OnlyTheFirstInitializeReadsTheKeyFiles) {
    TempDir dir;
    UseTestSettings(dir);
    ScopedWorkingDirectory here(dir.path());
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    WriteFile(dir / "VarData.ind", IndexBytes(0));
    WriteFile(dir / "VarData.kmd", KeyMaterial(3));
    EXPECT_EQ(InitializeCryptoInterface(), VESKARY_CRYPTO_OK);
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kProbe)];
    ASSERT_EQ(EncryptString(kProbe, hex, static_cast<int>(std::strlen(kProbe)), nullptr, nullptr), VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(hex), EncryptOrFail(kProbe, TestKeyHex(), TestIvHex()));
}

// The process reads its key and key files once: a test of what happens
// the first time runs in a fresh process, where gtest's own checks do not
// reach. run returns the faults it found, one a line; none passes.
void ExpectNoFaultsInAFreshProcess(std::string (*run)()) {
    // In this style the child starts the test program afresh and runs just this test up to the
    // statement below, so it inherits no key that earlier tests loaded in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto faults = run();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Notes each check that does not hold, for ExpectNoFaultsInAFreshProcess.
struct Faults {
    // Adds a line and carries on, so one run can report several faults. The text stays empty as
    // long as each check holds.
    void Expect(bool holds, const char* what) { text += holds ? "" : std::string(what) + "\n"; }
    std::string text;
};

// As a sending program meets it: the settings file is fixed after
// InitializeCryptoInterface, and the next call already uses the key files.
std::string InitializeBeforeTheSettingsAreValid() {
    TempDir dir;
    UseTestSettings(dir);
    const auto settings = (dir / "veskary.conf").string();
    ::chmod(settings.c_str(), 0664);
    ScopedWorkingDirectory here(dir.path());
    WriteFile(dir / "VarData.ind", IndexBytes(2));
    WriteFile(dir / "VarData.kmd", KeyMaterial(3));
    Faults faults;
    // Initialising succeeds although the settings are refused at this point; the trouble shows
    // only in the status of the first encryption.
    faults.Expect(InitializeCryptoInterface() == VESKARY_CRYPTO_OK, "InitializeCryptoInterface did not return OK");
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kProbe)];
    const int length = static_cast<int>(std::strlen(kProbe));
    faults.Expect(EncryptString(kProbe, hex, length, nullptr, nullptr) == VESKARY_CRYPTO_NO_KEY,
                  "a key was used while the settings were not valid");
    ::chmod(settings.c_str(), 0600);
    faults.Expect(EncryptString(kProbe, hex, length, nullptr, nullptr) == VESKARY_CRYPTO_OK &&
                      std::string(hex) == EncryptOrFail(kProbe, LineKey(2).c_str(), LineIv(2).c_str()),
                  "once the settings were valid, the key files' key was not used");
    return faults.text;
}

TEST(ExportedInterface, InitializeBeforeTheSettingsAreValidLoadsTheKeyFilesOnceTheyAre) {
    ExpectNoFaultsInAFreshProcess(InitializeBeforeTheSettingsAreValid);
}

// Settings for the authenticated format hold no DES key: the exported DES
// functions then have no configured key, and key files cannot give one.
std::string DesInterfaceUnderAuthenticatedSettings() {
    TempDir dir;
    WriteFile(dir / "veskary.conf", AesTestSettingsText());
    ::chmod((dir / "veskary.conf").c_str(), 0600);
    // The exported functions take no path, so the variable leads them to this settings file. It
    // has to stay set for the whole function, as the settings are looked up on first use.
    ScopedEnv config("VESKARY_CONFIG", (dir / "veskary.conf").c_str());
    ScopedWorkingDirectory here(dir.path());
    WriteFile(dir / "VarData.ind", IndexBytes(0));
    WriteFile(dir / "VarData.kmd", KeyMaterial(3));
    Faults faults;
    faults.Expect(InitializeCryptoInterface() == VESKARY_CRYPTO_OK, "InitializeCryptoInterface did not return OK");
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kProbe)];
    const int length = static_cast<int>(std::strlen(kProbe));
    std::memset(hex, 0x7F, sizeof hex);
    faults.Expect(EncryptString(kProbe, hex, length, nullptr, nullptr) == VESKARY_CRYPTO_NO_KEY, "no key: not NO_KEY");
    // The caller's key is not enough by itself: the missing IV would have to come from the
    // settings, which hold none for DES.
    faults.Expect(EncryptString(kProbe, hex, length, kWrapKey, nullptr) == VESKARY_CRYPTO_NO_KEY, "no IV: not NO_KEY");
    faults.Expect(hex[0] == '\x7F', "output written without a key");
    char plain[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(sizeof hex)];
    faults.Expect(DecryptString(plain, "0011223344556677", 16, nullptr, nullptr) == VESKARY_CRYPTO_NO_KEY,
                  "decrypt without a key: not NO_KEY");
    // With both halves given, no settings are needed. The expected value encrypts the text
    // together with its terminating zero byte, because that byte is part of what EncryptString
    // encrypts.
    faults.Expect(EncryptString(kProbe, hex, length, kWrapKey, kWrapIv) == VESKARY_CRYPTO_OK &&
                      std::string(hex) == RawDesCbcHex(kWrapKey, kWrapIv, std::string(kProbe) + std::string(1, '\0')),
                  "a given key and IV do not encrypt as DES-CBC");
    const int hexLength = static_cast<int>(std::strlen(hex));
    faults.Expect(DecryptString(plain, hex, hexLength, kWrapKey, kWrapIv) == VESKARY_CRYPTO_OK &&
                      std::string(plain) == kProbe,
                  "a given key and IV do not decrypt");
    return faults.text;
}

TEST(ExportedInterface, AuthenticatedFormatSettingsLeaveTheDesInterfaceWithoutAKey) {
    ExpectNoFaultsInAFreshProcess(DesInterfaceUnderAuthenticatedSettings);
}

// What veskary-cli check and decode and KeyFilesStatus show for each fault
// of the key files, word for word.
TEST(KeyFilesFault, SaysEachFaultInTheWordsUsersRead) {
    using Kind = crypto::KeyFilesFaultKind;
    // Each case fills in just the fields its sentence uses. The last two set file instead of a
    // kind, and their words then come from that file's fault.
    const struct {
        crypto::KeyFilesFault fault;
        std::string words;
    } cases[] = {
        {{.kind = Kind::Empty, .materialPath = "./VarData.kmd"}, "./VarData.kmd is empty"},
        {{.kind = Kind::NoDeploymentKey, .materialPath = "./VarData.kmd"},
         "./VarData.kmd: no deployment key to unwrap it with"},
        {{.kind = Kind::WrapLineDoesNotUnwrap, .materialPath = "./VarData.kmd", .line = 1},
         "./VarData.kmd: line 1 does not unwrap under the deployment key"},
        {{.kind = Kind::KeyLineDoesNotDecrypt, .materialPath = "./VarData.kmd", .line = 19},
         "./VarData.kmd: line 19 does not decrypt to an IV and key of 16 hex digits each"},
        {{.kind = Kind::ReplacedWhileRead, .materialPath = "./VarData.kmd", .indexPath = "./VarData.ind"},
         "./VarData.kmd and ./VarData.ind were being replaced while read"},
        {{.file = crypto::FileFault{.kind = crypto::FileFaultKind::NotARegularFile,
                                    .path = "./VarData.ind",
                                    .role = crypto::kKeyFileRole,
                                    .mode = S_IFIFO}},
         "./VarData.ind is a FIFO, not a key file"},
        {{.file = crypto::FileFault{.kind = crypto::FileFaultKind::TooLarge,
                                    .path = "./VarData.kmd",
                                    .role = crypto::kKeyFileRole,
                                    .limit = 64 * 1024}},
         "./VarData.kmd is larger than 64 KiB, not a key file"},
    };
    for (const auto& c : cases) {
        // The faults are plain values, so no files are needed, and the whole sentence is compared:
        // a limit of 65536 bytes, for example, must read as 64 KiB.
        EXPECT_EQ(crypto::KeyFilesFaultText(c.fault), c.words);
    }
}

}  // namespace
}  // namespace veskary::test

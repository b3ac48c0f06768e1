/*
 * Builds a wrapped key hierarchy in memory and hands it, with a small binary index, to
 * WritePrivateFiles as one pair. Option ranges are checked at parse time; the run step then checks
 * how the two numbers relate, loads the deployment key, generates the lines and writes last, so a
 * failure before that leaves no new file. Key texts travel as hex in wiped strings, and only their
 * encrypted form reaches the material. Failures inside the helpers come back as empty results or
 * false, which the run step turns into one message and an exit status.
 */
#include "cli/keyfiles_command.h"

#include "cardtext/card_text_format.h"
#include "cli/exit_status.h"
#include "cli/message_prefix.h"
#include "cli/non_empty_path.h"
#include "cli/private_file.h"
#include "cli/secure_random.h"
#include "cli/standard_streams.h"
#include "cli/write_fault_text.h"
#include "crypto/deployment_settings.h"
#include "crypto/des_cbc.h"
#include "crypto/file_fault_text.h"
#include "crypto/file_names.h"
#include "crypto/hex_text.h"
#include "crypto/key_files.h"
#include "crypto/little_endian.h"
#include "crypto/settings_fault_text.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace veskary::cli {
namespace {

// Held by the run that writes the pair, so two runs never mix theirs.
constexpr char kLockFileName[] = "VarData.lock";
// The loader reads key lines 2 to 102 only (index 0..100).
constexpr int kMaxKeyLines = crypto::kMaxKeyIndex + 1;
// EncryptLine passes this length to the cipher without looking at the plaintext's own size, so an
// IV text and key text joined must hold at least this many characters.
constexpr int kLinePlainLength = crypto::kKeyLineLength;

// The hex text of one key line's plaintext under key, or nothing when the
// cipher fails.
std::optional<std::string> EncryptLine(const secure::SecureString& plain, const crypto::DesCbcKey& key) {
    std::string hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(kLinePlainLength), '\0');
    if (crypto::EncryptWithKey(key, plain.c_str(), hex.data(), kLinePlainLength) != VESKARY_CRYPTO_OK) {
        return std::nullopt;
    }
    // The buffer's last character is the terminator; left in, it would put a zero byte before the
    // line break in the material.
    hex.pop_back();
    return hex;
}

// The same under the key and IV written as hex text.
std::optional<std::string> EncryptLine(const secure::SecureString& plain, const secure::SecureString& keyHex,
                                       const secure::SecureString& ivHex) {
    std::uint8_t keyBytes[crypto::kDesKeySize];
    std::uint8_t ivBytes[crypto::kDesBlockSize];
    crypto::DesCbcKey key;
    // The guards stand before the buffers are filled and run after the returned call has finished,
    // so the raw key is wiped on success and failure alike.
    const secure::WipeOnExit wipeKeyBytes(keyBytes);
    const secure::WipeOnExit wipeIvBytes(ivBytes);
    const secure::WipeOnExit wipeKey(key);
    crypto::HexToBytes(keyHex.c_str(), keyBytes, sizeof keyBytes);
    crypto::HexToBytes(ivHex.c_str(), ivBytes, sizeof ivBytes);
    crypto::BuildDesCbcKey(keyBytes, ivBytes, &key);
    return EncryptLine(plain, key);
}

// The key texts this command builds, wiped however it ends.
struct KeyTexts {
    secure::SecureString wrapIv;
    secure::SecureString wrapKey;
    secure::SecureString material;
};

// Line 1 wraps a fresh IV and key under the deployment key; every further
// line is a fresh IV and key under the wrapping ones. Builds texts.material.
bool BuildKeyMaterial(int keyLines, const crypto::DesCbcKey& deploymentKey, KeyTexts& texts) {
    auto wrapIv = RandomKeyHex();
    auto wrapKey = RandomDesKeyHex();
    if (!wrapIv || !wrapKey) {
        return false;
    }
    texts.wrapIv = std::move(*wrapIv);
    texts.wrapKey = std::move(*wrapKey);
    const auto wrapLine = EncryptLine(texts.wrapIv + texts.wrapKey, deploymentKey);
    if (!wrapLine) {
        return false;
    }
    texts.material = secure::SecureString(*wrapLine) + "\n";
    for (int line = 0; line < keyLines; ++line) {
        auto iv = RandomKeyHex();
        auto key = RandomDesKeyHex();
        if (!iv || !key) {
            return false;
        }
        // The plaintext puts the IV first, while the parameters take the key first; swapping
        // either order would make lines that don't decrypt as intended.
        const auto keyLine = EncryptLine(*iv + *key, texts.wrapKey, texts.wrapIv);
        if (!keyLine) {
            return false;
        }
        texts.material += *keyLine;
        texts.material += '\n';
    }
    return true;
}

// The index is stored as four raw bytes, lowest first: 5 becomes 05 00 00 00. The explicit length
// keeps the zero bytes, at which a plain C string would end.
std::string IndexBytes(int index) {
    unsigned char bytes[4];
    crypto::WriteLittleEndian32(static_cast<std::uint32_t>(index), bytes);
    return {reinterpret_cast<const char*>(bytes), sizeof bytes};
}

int Fail(const std::string& why) {
    std::cerr << MessagePrefix("keyfiles") << why << '\n';
    return kExitFailure;
}

}  // namespace

CLI::App* AddKeyFilesCommand(CLI::App& parent, KeyFilesOptions& options) {
    const std::string index = crypto::kKeyIndexFileName;
    const std::string material = crypto::kKeyMaterialFileName;
    auto* command =
        parent.add_subcommand("keyfiles", "Write " + index + " and " + material + " for InitializeCryptoInterface");
    command->footer(
        index + " holds the index; " + material + " holds line 1, a fresh wrapping IV and key under the\n"
        "deployment key, then the key lines, fresh IVs and keys under the wrapping ones. Both files are\n"
        "readable by their owner only. Prints the two paths, never a key.");
    command->add_option("--index", options.index, "The key line a sending program will take (0 to 100)")
        ->required()
        ->check(CLI::Range(0, crypto::kMaxKeyIndex));
    // This range looks at one option alone; whether the count covers the chosen index is checked
    // in RunKeyFilesCommand, once both are known.
    command->add_option("--lines", options.lines, "Key lines after line 1 (at least index + 1, at most 101)")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxKeyLines));
    command->add_option("--dir", options.dir, "Folder to write them to (created when missing)")
        ->capture_default_str()
        ->check(NonEmptyPath());
    command->add_flag("--force", options.force, "Replace existing files");
    return command;
}

int RunKeyFilesCommand(const KeyFilesOptions& options) {
    // The index counts from 0, so index 5 needs at least 6 lines; with 5 the run stops here as a
    // usage error, before any settings are read.
    if (options.lines < options.index + 1) {
        std::cerr << MessagePrefix("keyfiles") << "--lines " << options.lines << " is too few for --index "
                  << options.index << ", which selects key line " << options.index + 1 << "\n"
                  << "Run with --help for more information.\n";
        return kExitUsage;
    }
    // A warning is printed and the run goes on; only absent settings end it, and the fault is read
    // only then.
    const auto settings = crypto::FindDeploymentSettings();
    if (settings.warning) {
        std::cerr << MessagePrefix("keyfiles") << "warning: " << crypto::FileFaultText(*settings.warning) << '\n';
    }
    if (!settings.settings) {
        return Fail("encryption key is not configured: " + crypto::SettingsFaultText(*settings.fault));
    }
    const auto format = cardtext::CardTextFormatOf(*settings.settings);
    const auto* deploymentKey = format->KeyFilesDeploymentKey();
    if (deploymentKey == nullptr) {
        return Fail(settings.path + " selects format " + format->Name() +
                    ": key files are wrapped under a DES deployment key, which it does not have");
    }
    // Both files and the lock share one folder, which matters because WritePrivateFiles syncs just
    // the folder of the first file.
    const std::filesystem::path dir(options.dir);
    const auto indexPath = dir / crypto::kKeyIndexFileName;
    const auto materialPath = dir / crypto::kKeyMaterialFileName;
    KeyTexts texts;
    if (!BuildKeyMaterial(options.lines, *deploymentKey, texts)) {
        return Fail("the random generator or the cipher failed; nothing was written");
    }
    // The key material goes last: a reader looks for it first, and finds
    // its index beside it (see WritePrivateFiles).
    const std::string index = IndexBytes(options.index);
    // With --force, the last entry also loses its old name before the index changes, so old
    // material never stands beside a new index.
    const PrivateFileContent files[] = {{indexPath, index}, {materialPath, texts.material}};
    // Files whose paths nobody saw are taken back (see RunInitCommand).
    const auto failure = WritePrivateFiles(files, options.force, dir / kLockFileName, [&] {
        std::cout << indexPath.string() << '\n' << materialPath.string() << '\n';
        // The result decides whether the pair stays: a fault returned here makes WritePrivateFiles
        // undo the new names while it still holds the lock.
        return StandardOutputFault(CloseStandardOutput());
    });
    // Standard output may already be closed by now, so the failure is told on standard error.
    return failure ? Fail(WriteFailureText(*failure)) : kExitSuccess;
}

}  // namespace veskary::cli

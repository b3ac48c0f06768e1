#include "gui/help_file.h"

#include "crypto/settings_file.h"

#include <cerrno>
#include <utility>

namespace veskary::gui {
namespace {

constexpr crypto::FileRole kHelpFileRole{"help file", "their own help text"};

struct FileStart {
    std::string text;
    bool cut = false;
};

// Up to limit bytes of the file, and whether there was more; or why it was
// not read, nothing when there is no such file.
struct FileRead {
    std::optional<FileStart> start;
    std::optional<crypto::FileFault> refused;
};

FileRead ReadTrustedTextFile(const std::filesystem::path& path, std::size_t limit) {
    const auto opened = crypto::OpenTrustedFile(path.string(), kHelpFileRole);
    if (opened.fault) {
        return {std::nullopt, crypto::IsMissingFile(*opened.fault) ? std::nullopt : opened.fault};
    }
    std::string content(limit + 1, '\0');
    const ssize_t size = crypto::ReadFully(opened.file.get(), content.data(), content.size());
    if (size < 0) {
        return {std::nullopt, crypto::FileFault{.kind = crypto::FileFaultKind::CannotRead,
                                                .path = path.string(),
                                                .role = kHelpFileRole,
                                                .error = errno}};
    }
    content.resize(static_cast<std::size_t>(size));
    const bool cut = content.size() > limit;
    if (cut) {
        // Whole lines only, so no character is cut in half.
        const auto lastLineEnd = content.rfind('\n', limit - 1);
        content.resize(lastLineEnd == std::string::npos ? limit : lastLineEnd + 1);
    }
    return {FileStart{std::move(content), cut}, {}};
}

// The file may come from a Windows machine, where lines end in CR LF.
std::string WithUnixLineEnds(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines.push_back(text[i]);
    }
    return lines;
}

}  // namespace

std::vector<std::filesystem::path> HelpFileFolders(const std::filesystem::path& programFolder) {
    // "." rather than the current path: the working directory is looked at
    // when the file is read, and may have been removed meanwhile.
    return {".", programFolder / VESKARY_DATA_DIR_FROM_PROGRAM, programFolder};
}

HelpText ReadHelpText(const std::vector<std::filesystem::path>& folders) {
    HelpText help;
    for (const auto& folder : folders) {
        auto file = ReadTrustedTextFile(folder / kHelpFileName, kHelpTextLimit);
        if (!file.start) {
            if (file.refused) {
                help.refused.push_back(std::move(*file.refused));
            }
            continue;
        }
        std::string text = WithUnixLineEnds(file.start->text);
        if (file.start->cut) {
            if (!text.empty() && text.back() != '\n') {
                text.push_back('\n');
            }
            text += kHelpTextCut;
            text.push_back('\n');
        }
        help.text = std::move(text);
        return help;
    }
    return help;
}

std::string HelpFoldersLine(const std::vector<std::filesystem::path>& folders) {
    std::string line = "Looked in:";
    const char* separator = " ";
    for (const auto& folder : folders) {
        std::error_code error;
        auto shown = std::filesystem::absolute(folder, error).lexically_normal();
        if (error) {
            shown = folder;
        } else if (!shown.has_filename() && shown != shown.root_path()) {
            shown = shown.parent_path();  // "/work/." reads "/work/" once normal
        }
        line += separator;
        line += shown.string();
        separator = ", ";
    }
    return line;
}

}  // namespace veskary::gui

#include "gui/help_file.h"

#include <fstream>
#include <utility>

namespace veskary::gui {
namespace {

struct FileStart {
    std::string text;
    bool cut = false;
};

// Up to limit bytes of the file, and whether there was more.
std::optional<FileStart> ReadTextFile(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content(limit + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    content.resize(static_cast<std::size_t>(in.gcount()));
    const bool cut = content.size() > limit;
    if (cut) {
        // Whole lines only, so no character is cut in half.
        const auto lastLineEnd = content.rfind('\n', limit - 1);
        content.resize(lastLineEnd == std::string::npos ? limit : lastLineEnd + 1);
    }
    return FileStart{std::move(content), cut};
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

std::optional<std::string> ReadHelpText(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        if (auto file = ReadTextFile(folder / kHelpFileName, kHelpTextLimit)) {
            std::string text = WithUnixLineEnds(file->text);
            if (file->cut) {
                if (!text.empty() && text.back() != '\n') {
                    text.push_back('\n');
                }
                text += kHelpTextCut;
                text.push_back('\n');
            }
            return text;
        }
    }
    return std::nullopt;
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

#include "gui/help_file.h"

#include <fstream>
#include <sstream>

namespace veskary::gui {
namespace {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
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
        if (auto text = ReadTextFile(folder / kHelpFileName)) {
            return WithUnixLineEnds(*text);
        }
    }
    return std::nullopt;
}

}  // namespace veskary::gui

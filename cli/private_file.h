#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace veskary::cli {

// Creates whichever folders above path are missing, each open to its owner
// only. Returns why not, or an empty text.
std::string CreateParentFolders(const std::filesystem::path& path);

// A file of key material that only its owner may read, written whole and
// synced before it gets its name, so that whatever happens to the program a
// reader finds the file absent, the old one, or the whole new one. Where the
// file system allows it the file has no name at all until then; elsewhere it
// has a temporary name beside its own, and every failure removes it.
//
// Every step returns why it failed, or an empty text.
class PrivateFile {
public:
    explicit PrivateFile(std::filesystem::path path);
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes content into a new file in path's folder and syncs it.
    std::string Write(std::string_view content);

    // Gives the written file its name; fails when the name is taken.
    std::string NameNew();

    // Puts the written file in place of whatever has the name, keeping the
    // old file aside until Commit or PutBack.
    std::string Replace();
    // Undoes Replace as far as the file system allows.
    void PutBack();
    // Lets the old file go and makes the new name last.
    std::string Commit();

private:
    std::string LinkUnder(const std::filesystem::path& name);
    std::string SyncFolder();
    void RemoveTemporary();

    std::filesystem::path m_path;
    int m_fd = -1;
    // The file's name while it is not yet m_path (or, after Replace, the old
    // file's name); empty when there is none.
    std::filesystem::path m_temporary;
    bool m_temporaryHoldsOld = false;
    bool m_replacedNothing = false;
};

struct PrivateFileContent {
    std::filesystem::path path;
    std::string_view content;
};

// Writes every file in full before naming any, then names them in order, so
// the last one appears only when all the others are there. An existing file
// is an error unless replace is set. On failure no new file keeps its name
// and, where the file system can swap names, every old file is left as it
// was. Returns why not, or an empty text.
std::string WritePrivateFiles(std::span<const PrivateFileContent> files, bool replace);

}  // namespace veskary::cli

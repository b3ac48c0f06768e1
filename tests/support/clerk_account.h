#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace veskary::test {

// A user account that belongs to a team group besides its own, for the life
// of the object: a clerk of a team that shares one settings file. Only root
// can make one; made() says whether it was made. The names carry the
// process id, so tests running side by side never meet.
class ClerkAccount {
public:
    ClerkAccount();
    ~ClerkAccount();
    ClerkAccount(const ClerkAccount&) = delete;
    ClerkAccount& operator=(const ClerkAccount&) = delete;

    bool made() const { return m_made; }
    const std::string& user() const { return m_user; }
    const std::string& team() const { return m_team; }
    gid_t teamGid() const { return m_teamGid; }

    // The exit status of work run as the clerk (with the clerk's groups) in
    // a child process; -1 when the child could not become the clerk.
    int RunAs(const std::function<int()>& work) const;

private:
    std::string m_user;
    std::string m_team;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    gid_t m_teamGid = 0;
    bool m_made = false;
};

}  // namespace veskary::test

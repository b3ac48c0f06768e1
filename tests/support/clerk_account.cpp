#include "support/clerk_account.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace veskary::test {
namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

ClerkAccount::ClerkAccount()
    : m_user("veskary-clerk-" + std::to_string(::getpid())), m_team("veskary-team-" + std::to_string(::getpid())) {
    if (::geteuid() != 0 || !Run("groupadd --system " + m_team)) {
        return;
    }
    if (!Run("useradd --system --no-create-home --user-group --shell /usr/sbin/nologin --groups " + m_team + " " +
             m_user)) {
        Run("groupdel " + m_team);
        return;
    }
    const struct passwd* account = ::getpwnam(m_user.c_str());
    const struct group* team = ::getgrnam(m_team.c_str());
    if (account == nullptr || team == nullptr) {
        return;
    }
    m_uid = account->pw_uid;
    m_gid = account->pw_gid;
    m_teamGid = team->gr_gid;
    m_made = true;
}

ClerkAccount::~ClerkAccount() {
    if (::geteuid() == 0) {
        Run("userdel " + m_user);
        Run("groupdel " + m_team);
    }
}

int ClerkAccount::RunAs(const std::function<int()>& work) const {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::initgroups(m_user.c_str(), m_gid) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0) {
            ::_exit(255);
        }
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace veskary::test

/*
 * Turns the system clock into the local year and month.
 */
#include "cardentry/calendar_date.h"

#include <ctime>

namespace veskary::cardentry {

CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1};
}

}  // namespace veskary::cardentry

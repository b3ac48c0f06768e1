#pragma once

namespace veskary::cardentry {

// Cards expire at the end of a month: the day never matters.
struct CalendarDate {
    int year = 0;
    int month = 0;
};

// Today's date where the user is, on the system clock, local time: the one
// clock every front end reads, so each tells expiry by the same date.
CalendarDate LocalToday();

}  // namespace veskary::cardentry

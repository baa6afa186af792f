// Date-times as stored in profile stamps: days since 1899-12-30, the fraction is the time of day.
#pragma once

namespace profile {

// The stamp for a calendar date and time (proleptic Gregorian calendar, no time zone).
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond);

}  // namespace profile

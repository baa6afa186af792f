/*
 * Converts a calendar date and time into a day count since 1899-12-30, with the time of day as the
 * fraction. It works by taking the difference of two absolute day numbers.
 */
#include "profile/date_time.h"

namespace profile {
namespace {

// Days from 0000-03-01 in the proleptic Gregorian calendar (civil-from-days inverse).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Floor division, so years before 0 fall into the correct 400-year era.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are counted from March, so February's leap day comes last. Example: m=3 gives 0, and
  // m=1 gives (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe);
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
  // Example: 1899-12-30 gives 0 days, and 1900-01-01 gives 2.
  const long long days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
      DaysFromCivil(1899, 12, 30);
  const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
  // Example: 12:00:00.000 is 43,200,000 ms, so a day count of 1 becomes 1.5.
  return static_cast<double>(days) + ms / 86400000.0;
}

}  // namespace profile

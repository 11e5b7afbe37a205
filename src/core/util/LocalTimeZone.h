#pragma once
// The process's local time zone, read once.

namespace brivon {

// Without TZ, the C library looks at /etc/localtime again on every
// conversion to or from local time, which a run does for every row it dates.
// Pointing TZ at the same file makes it read the zone once; a zone changed
// while the program runs is seen after a restart. A TZ already set is kept.
// Call first thing in main, before any thread starts.
void pinLocalTimeZone();

} // namespace brivon

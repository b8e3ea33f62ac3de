// Dates stored in the profile ("YYYY-MM-DD 00:00:00").
#include "core/local_date.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(local_date) {
    if (auto d = LocalDate::FromText(fuzz::Text(data, size))) {
        // A date read is a date that can be counted from and written.
        (void)LocalDate::DaysBetween(*d, LocalDate{2024, 2, 29});
        (void)d->ToText();
    }
    return 0;
}

// Facts of the user's locale that the add-in writes numbers with.
#pragma once

namespace corvane::platform {

// The decimal separator of the user's locale (Windows: LOCALE_SDECIMAL; POSIX: localeconv
// after setlocale(LC_NUMERIC, "")).
char UserDecimalSeparator();

}  // namespace corvane::platform

// Stored amounts as users have left them in the year file, and the one form
// every printout and screen shows them in: "####0.00" of the figure counted
// when the whole text reads as an amount, any other text as it stands.
#pragma once

#include <QString>

namespace testing_support {

struct StoredAmount {
    const char* stored;
    const char* shown;
    bool positive;   // read as more than nothing
};

inline constexpr StoredAmount kStoredAmounts[] = {
    {"$20", "20.00", true},     {"1e3", "1000.00", true}, {" 12.5 ", "12.50", true}, {"12.50", "12.50", true},
    {"", "", false},            {"abc", "abc", false},    {"-5", "-5.00", false},    {"1,000", "1000.00", true},
};

inline QString stored_of(const StoredAmount& a) { return QString::fromUtf8(a.stored); }
inline QString shown_of(const StoredAmount& a) { return QString::fromUtf8(a.shown); }

}  // namespace testing_support

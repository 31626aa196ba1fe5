// Remote settings are outside input: a number is taken only when it lies in its range as the
// number it is, however the JSON writes it.
#include <gtest/gtest.h>

#include <string>

#include "core/RemoteSettings.h"

namespace {

// The accepted range includes both ends of a 32-bit int, and the first value past either end is
// refused.
TEST(RemoteSettings, LevelGroupIDIsTakenOnlyInsideThe32BitRange) {
    struct Case {
        const char* value;
        bool ok;
        int id;
    };
    // The lowest id is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    const Case cases[] = {
        {"4", true, 4},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        // Unsigned in JSON: cast to 64 bits signed they would read as -12, -1 and 0.
        {"18446744073709551604", false, 0},
        {"18446744073709551615", false, 0},
        {"9223372036854775808", false, 0},
        {"18446744073709551616", false, 0},
        {"4.0", false, 0},
        {"true", false, 0},
    };
    for (const Case& c : cases) {
        // The value goes into the JSON without quotes, so 4.0 arrives as a fraction and true as a
        // boolean.
        const RemoteSettings::ParseResult r =
            RemoteSettings::parseText(std::string("{\"levelGroupID\": ") + c.value + "}", "r.json");
        // A mismatch must end the test here, since the next step reads through the optional
        // settings.
        ASSERT_EQ(r.settings.has_value(), c.ok) << c.value << ": " << r.error;
        if (c.ok) {
            EXPECT_EQ(*r.settings->levelGroupID, c.id) << c.value;
        } else {
            // The message leads with the source name passed to parseText, then the key.
            EXPECT_NE(r.error.find("r.json: levelGroupID: expected an integer"), std::string::npos)
                << r.error;
        }
    }
}

TEST(RemoteSettings, SwitchesTakeOnlyZeroOneTrueAndFalse) {
    struct Case {
        const char* value;
        bool ok;
        bool on;
    };
    // The value ending in 617 is two to the 64th plus one: cut to 64 bits it would read as 1 and
    // switch the setting on.
    const Case cases[] = {
        {"1", true, true},
        {"0", true, false},
        {"true", true, true},
        {"false", true, false},
        {"2", false, false},
        {"-1", false, false},
        {"18446744073709551615", false, false},
        {"18446744073709551617", false, false},
        {"1.0", false, false},
    };
    for (const Case& c : cases) {
        const RemoteSettings::ParseResult r = RemoteSettings::parseText(
            std::string("{\"Bonus3ActiveStatus\": ") + c.value + "}", "r.json");
        ASSERT_EQ(r.settings.has_value(), c.ok) << c.value << ": " << r.error;
        if (c.ok) {
            EXPECT_EQ(*r.settings->Bonus3ActiveStatus, c.on) << c.value;
        }
    }
}

}  // namespace

#pragma once

// Numbers in JSON text, each with whether JUCE 7.0.5's JSON reader may be given it (editor/JsonGuard) and what it
// reads as: for the guard's own test and for the settings file's, which reads them end to end.

#include <limits>
#include <string>
#include <vector>

namespace test
{

struct JsonNumberCase
{
    std::string token; // a JSON value
    bool readable;
    double value = 0.0; // what it reads as, when readable
    // Unreadable, but not through the guard: no number starts there, and JUCE's reader itself refuses the text.
    bool refusedByTheReader = false;
};

inline const std::vector<JsonNumberCase>& jsonNumberCases()
{
    const std::string longFraction = "0." + std::string (1000, '3');
    const double inf = std::numeric_limits<double>::infinity();
    static const std::vector<JsonNumberCase> cases = {
        // integer part: 18 digits fit, 19 do not, with or without a sign, fraction or exponent
        { "123456789012345678", true, 123456789012345678.0 },
        { "999999999999999999", true, 999999999999999999.0 },
        { "-123456789012345678", true, -123456789012345678.0 },
        { "1234567890123456789", false },
        { "12345678901234567890", false },
        { "-1234567890123456789", false },
        { "123456789012345678.5", true, 123456789012345678.5 },
        { "-1234567890123456789.5", false },
        { "1234567890123456789e2", false },
        { "[66666666666666666666666661,2]", false },
        // fractions: any length
        { "1.2345678901234567890123", true, 1.2345678901234567890123 },
        { longFraction, true, 1.0 / 3.0 },
        { "-0.0000000000000001", true, -1e-16 },                    // 17 digits: all kept
        { "0.1234567890123456789", true, 0.1234567890123456789 },   // digits dropped, 18 significant kept
        { "0.01234567890123456789", true, 0.01234567890123456789 }, // 17 significant kept
        { "0.001234567890123456789", false },                       // 16: refused rather than read wrong
        { "-0.000000000000000000000000000001", false },             // would read as 0
        // exponents: 9 significant digits fit, 10 do not; leading zeros do not count
        { "1e999999999", true, inf },
        { "-1E+999999999", true, -inf },
        { "1e-999999999", true, 0.0 },
        { "2.5e-3", true, 0.0025 },
        { "1e0000000000000000000002", true, 100.0 },
        { "1e1000000000", false },
        { "1e-1000000000", false },
        { "6666E6666666666", false },
        { "[6666E6666666666]", false },
        // zero and signs
        { "0", true, 0.0 },
        { "-0", true, 0.0 },
        { "0.5", true, 0.5 },
        { "-7", true, -7.0 },
        // not JSON numbers
        { "007", false },
        { "-01", false },
        { "00.5", false },
        { ".5", false, 0.0, true },
        { "1.", false },
        { "1.e5", false },
        { "1e", false },
        { "1e+", false },
        { "-", false },
        { "- 1", false },
        { "--1", false },
        { "1e5e5", false },
        { "1-2", false },
        // a single quote (no JSON) could hide a number from the check: JUCE reads single-quoted strings
        { R"(['a"',12345678901234567890123,'"'])", false },
        { "'x'", false },
        // digits in a text are no number
        { R"("12345678901234567890123")", true },
        // escapes: an escaped quote does not end a text, an escaped backslash does not escape the quote after it
        { R"("\"12345678901234567890123\"")", true },
        { R"(["\\\"12345678901234567890123"])", true },
        { R"(["a\\",12345678901234567890123])", false },
        { R"(["\\\"",12345678901234567890123])", false },
    };
    return cases;
}

} // namespace test

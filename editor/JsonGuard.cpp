#include "editor/JsonGuard.h"

#include <vector>

namespace my
{

namespace
{
// Calls `visit` with every character outside the contents of JSON strings (the quotes themselves included), in
// order, until it returns false; returns false then.
template <typename Visit>
bool visitOutsideStrings (const juce::String& text, Visit&& visit)
{
    bool inString = false, escaped = false;
    for (auto c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            if (inString)
                continue;
        }
        else if (c == '"')
        {
            inString = true;
        }

        if (! visit (c))
            return false;
    }
    return true;
}

} // namespace

bool nestsAtMost (const juce::String& text, int maxNesting)
{
    int depth = 0;
    return visitOutsideStrings (text,
                                [&depth, maxNesting] (juce::juce_wchar c)
                                {
                                    if (c == '[' || c == '{')
                                        return ++depth <= maxNesting;
                                    if (c == ']' || c == '}')
                                        --depth;
                                    return true;
                                });
}

namespace
{
// What JUCE 7.0.5's JSON reader holds without overflowing (undefined behaviour), from its code:
// - JSONParser::parseNumber gathers the integer part's digits in a signed 64-bit integer before it looks for a
//   fraction or an exponent, so at most 18 digits (10^18 - 1 < 2^63); a number with a fraction or an exponent
//   is then read again from its start by CharacterFunctions::readDoubleValue.
// - readDoubleValue keeps the first 18 digits of the mantissa in a fixed buffer and counts the integer digits
//   beyond them in an int (none are left with at most 18); fraction digits beyond them are dropped. It skips
//   only the integer part's leading zeros, so in 0.000…0123… the fraction's zeros use up those 18 places: with
//   more than one of them and digits dropped, fewer than the 17 significant digits a double needs are kept
//   (0.0000000000000000001 reads as 0), and such a number is refused rather than read wrong.
// - It gathers the exponent in an int, skipping leading zeros: at most 9 significant digits (999 999 999 <
//   2^31 - 1); anything far outside a double's range then reads as 0 or infinity.
// - parseAny takes a '-' followed by whitespace, and strings in single quotes.
// Rather than patching one case after another, every number outside strings must be a JSON number (RFC 8259:
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?) within those limits, and a single quote outside strings (no
// JSON at all, and a way to hide a number from this check) is refused too. Such a file reads as damaged
// through JUCE only: nlohmann reads such numbers safely, so a write keeps the members of a valid object.
constexpr size_t maxIntegerDigits = 18;
constexpr size_t mantissaDigits = 18;
constexpr size_t significantDigits = 17;
constexpr size_t maxExponentDigits = 9;

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool isNumberCharacter (juce::juce_wchar c)
{
    return isDigit (c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// One number token (a maximal run of number characters that starts with '-' or a digit).
bool juceReadsNumber (const std::vector<juce::juce_wchar>& token)
{
    size_t i = 0;
    const auto at = [&token] (size_t k) { return k < token.size() ? token[k] : juce::juce_wchar (0); };
    const auto digitsFrom = [&] (size_t k)
    {
        auto end = k;
        while (isDigit (at (end)))
            ++end;
        return end - k;
    };

    if (at (i) == '-')
        ++i;
    const auto integerDigits = digitsFrom (i);
    if (integerDigits == 0 || integerDigits > maxIntegerDigits || (at (i) == '0' && integerDigits > 1))
        return false;
    i += integerDigits;

    if (at (i) == '.')
    {
        const auto fractionDigits = digitsFrom (++i);
        if (fractionDigits == 0)
            return false;

        const bool zeroInteger = integerDigits == 1 && at (i - 2) == '0';
        const auto keptDigits = zeroInteger ? fractionDigits : integerDigits + fractionDigits;
        auto fractionZeros = size_t { 0 };
        while (zeroInteger && fractionZeros < fractionDigits && at (i + fractionZeros) == '0')
            ++fractionZeros;
        if (keptDigits > mantissaDigits && fractionZeros > mantissaDigits - significantDigits)
            return false;
        i += fractionDigits;
    }

    if (at (i) == 'e' || at (i) == 'E')
    {
        ++i;
        if (at (i) == '+' || at (i) == '-')
            ++i;
        const auto exponentDigits = digitsFrom (i);
        if (exponentDigits == 0)
            return false;
        auto leadingZeros = size_t { 0 };
        while (leadingZeros < exponentDigits && at (i + leadingZeros) == '0')
            ++leadingZeros;
        if (exponentDigits - leadingZeros > maxExponentDigits)
            return false;
        i += exponentDigits;
    }

    return i == token.size();
}

} // namespace

bool juceReadsEveryNumber (const juce::String& text)
{
    std::vector<juce::juce_wchar> token;
    bool inToken = false;
    const auto tokenEnds = [&]
    {
        inToken = false;
        return juceReadsNumber (token);
    };

    const bool allRead = visitOutsideStrings (text,
                                              [&] (juce::juce_wchar c)
                                              {
                                                  if (c == '\'')
                                                      return false;
                                                  if (inToken && isNumberCharacter (c))
                                                  {
                                                      token.push_back (c);
                                                      return true;
                                                  }
                                                  if (inToken && ! tokenEnds())
                                                      return false;
                                                  if (isDigit (c) || c == '-')
                                                  {
                                                      inToken = true;
                                                      token.assign (1, c);
                                                  }
                                                  return true;
                                              });
    return allRead && (! inToken || tokenEnds());
}

} // namespace my

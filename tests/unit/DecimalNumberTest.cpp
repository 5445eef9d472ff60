/*
 * Tests DataInternal::parseDecimalFloat, which reports whether a token is a finite decimal number
 * and writes the nearest float only then. A fixed table pins exact bits for ties, overflow,
 * underflow to subnormals and to zero, and for refused spellings. Then 200000 random tokens must
 * get the same decision and the same bits as boost's lexical conversion to float, with non-finite
 * results counted as refusals.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include "data/DecimalNumberInternal.h"

namespace {

// Bits are compared so that -0 and 0 differ and no tolerance can hide a rounding error.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct DecimalCase {
    const char* token;
    bool valid;
    float value;
};

// Every form the phenotype files have always accepted, with the float
// nearest to it, and every near miss refused.
TEST(DecimalFloat, TakesDecimalNumbersOnlyRoundedToTheNearestFloat) {
    // For example, 16777217 is 2^24 + 1, halfway between the floats 2^24 and 2^24 + 2, so it goes
    // to the even 16777216. 16777219 lies halfway between 16777218 and 16777220 and goes to
    // 16777220. Refused tokens carry 0, which the loop ignores.
    const DecimalCase cases[] = {
        {"0", true, 0.0f},
        {"-0", true, -0.0f},
        {"+0", true, 0.0f},
        {"+1", true, 1.0f},
        {".5", true, 0.5f},
        {"+.5", true, 0.5f},
        {"-5.", true, -5.0f},
        {"5.e5", true, 500000.0f},
        {"1E5", true, 100000.0f},
        {"1e+5", true, 100000.0f},
        {"1e-5", true, 0x1.4f8b58p-17f},
        {"00012", true, 12.0f},
        {"0.1", true, 0x1.99999ap-4f},
        {"123456789012345678901234567890", true, 0x1.8ee91p+96f},
        // Halfway between two floats goes to the even one; a digit beyond
        // halfway, however far down, goes up.
        {"16777217", true, 16777216.0f},
        {"16777219", true, 16777220.0f},
        {"16777217.000000000000000000001", true, 16777218.0f},
        {"1.000000059604644775390625", true, 1.0f},
        {"1.000000059604644775390626", true, 0x1.000002p+0f},
        // The largest float, and what still rounds to it.
        {"3.4028235e38", true, 0x1.fffffep+127f},
        {"3.40282356e38", true, 0x1.fffffep+127f},
        // Subnormals, and what lies below half the smallest of them: 0.
        {"1e-38", true, 0x1.b38fb8p-127f},
        {"1e-45", true, 0x1p-149f},
        {"7.1e-46", true, 0x1p-149f},
        {"7e-46", true, 0.0f},
        {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-"
         "46",
         true, 0.0f},
        {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015626e-"
         "46",
         true, 0x1p-149f},
        {"-1e-50", true, -0.0f},
        {"1e-99999999999999999999", true, 0.0f},
        {"0.00000000000000000000000000000000000000000000000000000000000000001e-99999999999999999999", true, 0.0f},
        {"0e99999999999999999999", true, 0.0f},
        {"100000000000000000000000000000000000000000000000000000e-99999999999999999999", true, 0.0f},
        // Beyond the largest float.
        {"3.40282357e38", false, 0},
        {"1e39", false, 0},
        {"-1e39", false, 0},
        {"0.000000000000000000000000000000000000001e99999999999999999999", false, 0},
        {"1e99999999999999999999", false, 0},
        // No number.
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"+.", false, 0},
        {"e5", false, 0},
        {".e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1E-", false, 0},
        {"+-5", false, 0},
        {"-+5", false, 0},
        {"++5", false, 0},
        {"--5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"5-", false, 0},
        {"1.5x", false, 0},
        {"1,5", false, 0},
        {"1.2.3", false, 0},
        {"1e5.5", false, 0},
        {"0x10", false, 0},
        {"0x1p3", false, 0},
        // Not finite.
        {"inf", false, 0},
        {"-inf", false, 0},
        {"+Inf", false, 0},
        {"infinity", false, 0},
        {"INFINITY", false, 0},
        {"nan", false, 0},
        {"-NaN", false, 0},
        {"nan(1)", false, 0},
    };
    // The value starts at 12345, so a refused token must leave the float untouched, and a valid
    // token must overwrite it exactly.
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.token);
        float value = 12345.0f;
        EXPECT_EQ(DataInternal::parseDecimalFloat(c.token, value), c.valid);
        EXPECT_EQ(bitsOf(value), bitsOf(c.valid ? c.value : 12345.0f));
    }
}

// Tokens from the characters of numbers, numbers in every written form, and
// the exact decimal forms of the points halfway between neighbouring floats
// and of their neighbours.
std::string randomToken(std::mt19937_64& random) {
    // Mixes digits, signs, the point, exponent letters and the letters of hexadecimal, inf and
    // nan, so short random strings hit many near misses.
    const std::string characters = "0123456789.eE+-xXainfINFN";
    std::string token;
    switch (random() % 4) {
    case 0:
        for (std::size_t length = random() % 9; length > 0; --length) {
            token += characters[random() % characters.size()];
        }
        return token;
    case 1: {
        const char* signs[] = {"", "+", "-"};
        token = signs[random() % 3];
        // Up to 29 integer digits, possibly none, then an optional fraction and an optional signed
        // exponent of up to 3 digits; bare signs, points and exponents come out of this too.
        for (std::size_t digits = random() % 30; digits > 0; --digits) {
            token += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2) {
            token += '.';
            for (std::size_t digits = random() % 30; digits > 0; --digits) {
                token += static_cast<char>('0' + random() % 10);
            }
        }
        if (random() % 2) {
            token += random() % 2 ? "e" : "E";
            token += signs[random() % 3];
            for (std::size_t digits = random() % 4; digits > 0; --digits) {
                token += static_cast<char>('0' + random() % 10);
            }
        }
        return token;
    }
    case 2: {
        char text[64];
        // random() >> 11 keeps 53 bits, which a double holds exactly, scaled by 2 to a power from
        // -213 to 106. This gives values from far below the smallest subnormal float to 2^159, far
        // above the largest float.
        const double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 320) - 213);
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(1 + random() % 17), value);
        return text;
    }
    default: {
        const std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7f7fffffu;
        float low = 0;
        std::memcpy(&low, &bits, sizeof low);
        // The sum of two neighbouring floats, and half of it, are exact in double, so halfway is
        // the true midpoint between low and the next float up.
        const double halfway = (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
        // Rounding must tie at the midpoint, go down just below it and go up just above it.
        const double nearby[] = {halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, 1e300)};
        char text[1200];
        // 1100 digits after the point write each of these doubles exactly, so the token carries
        // the exact tie or the exact near-tie.
        std::snprintf(text, sizeof text, "%.1100e", nearby[random() % 3]);
        return text;
    }
    }
}

// The phenotype files have been read through boost::lexical_cast<float>;
// every token read the same way since gives the same decision and the same
// float.
TEST(DecimalFloat, AgreesWithTheStreamConversionOnRandomTokens) {
    std::mt19937_64 random(20260101);
    for (int trial = 0; trial < 200000; ++trial) {
        const std::string token = randomToken(random);
        float expected = 0;
        // A conversion that succeeds but gives a non-finite float counts as a refusal, because the
        // parser refuses infinities.
        const bool expectedValid =
            boost::conversion::try_lexical_convert(token, expected) && std::isfinite(expected);
        float value = 0;
        // ASSERT ends the test at the first disagreement and prints the token.
        ASSERT_EQ(DataInternal::parseDecimalFloat(token, value), expectedValid) << token;
        if (expectedValid) {
            ASSERT_EQ(bitsOf(value), bitsOf(expected)) << token;
        }
    }
}

} // namespace

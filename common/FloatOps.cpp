/*
 * Wraps math calls so that invalid operands or NaN results throw RuntimeError instead of passing
 * on silently.
 */
#include "common/FloatOps.h"

#include "common/RuntimeError.h"

#include <cmath>
#include <limits>

namespace common::fp {

namespace {
[[noreturn]] void invalid()
{
    throw RuntimeError(msg::invalidFloatOperation());
}
} // namespace

double checked(double x)
{
    if (std::isnan(x))
        invalid();
    return x;
}

double divide(double numerator, double denominator)
{
    if (denominator == 0) {
        // A zero denominator of either sign reaches here. 0/0 and NaN/0 are invalid operations;
        // any other numerator, infinity included, is a division by zero.
        if (numerator == 0 || std::isnan(numerator))
            invalid();
        throw RuntimeError(msg::floatDivisionByZero());
    }
    return checked(numerator / denominator);
}

double acos(double x)
{
    // The test is written negated so that NaN also fails it; asin and sqrt use the same form.
    if (!(x >= -1 && x <= 1))
        invalid();
    return std::acos(x);
}

double asin(double x)
{
    if (!(x >= -1 && x <= 1))
        invalid();
    return std::asin(x);
}

double sqrt(double x)
{
    if (!(x >= 0))
        invalid();
    return std::sqrt(x);
}

double tan(double x)
{
    return checked(std::tan(checked(x)));
}

double atan(double x)
{
    return checked(std::atan(checked(x)));
}

float store(double x)
{
    checked(x);
    // Infinity passes through unchanged; only a finite value that float cannot hold, such as 1e39,
    // is rejected.
    if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max())
        invalid();
    return static_cast<float>(x);
}

} // namespace common::fp

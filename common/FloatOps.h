#pragma once

// Floating-point steps that fail the way the runtime's FPU traps do:
// x/0 with x != 0 throws "Gleitkommadivision durch Null"; 0/0, acos or asin outside
// -1..1, the root of a negative number and any NaN throw "Ungültige Gleitkommaoperation".
// Each step computes in double; callers store named results as float.

namespace common::fp {

double divide(double numerator, double denominator);
double acos(double x);
double asin(double x);
double sqrt(double x);
double tan(double x);
double atan(double x);
// Checks a computed value: NaN is an invalid operation.
double checked(double x);
// Stores a step's result at 32-bit width, as a named intermediate; a result out of
// float range is the runtime's overflow, reported as an invalid operation.
float store(double x);

} // namespace common::fp

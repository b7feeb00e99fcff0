// The process-wide pseudo-random generator: values 0 to 32767, like the C library's rand().
#pragma once

constexpr int RANDOM_MAX = 32767;

// Next value, 0..RANDOM_MAX.
int RandomNext();
// Restarts the sequence; GetUniqueFileName seeds with the current time, tests with fixed values.
void RandomSeed(unsigned int seed);

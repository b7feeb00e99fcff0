#include "services/Random.h"

#include <mutex>

namespace {
std::mutex& RandomLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
unsigned int g_state = 1;
}  // namespace

// Linear congruential generator with the classic C library constants.
int RandomNext() {
  std::lock_guard<std::mutex> guard(RandomLock());
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void RandomSeed(unsigned int seed) {
  std::lock_guard<std::mutex> guard(RandomLock());
  g_state = seed;
}

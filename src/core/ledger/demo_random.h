#pragma once

// The small random generator of the demo and benchmark data: our own, as the
// standard distributions differ between libraries, and the generated ledgers
// and invoices must be the same everywhere.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ravelto::ledger {

class DemoRandom {
  public:
    explicit DemoRandom(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T& Pick(const std::array<T, N>& a) {
        return a[Below(static_cast<int>(N))];
    }

  private:
    uint64_t s_;
};

}  // namespace ravelto::ledger

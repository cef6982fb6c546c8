#pragma once
// A small seeded random source with its own arithmetic, so the artwork is the same with
// every standard library (the std distributions are not specified bit for bit).

#include <cmath>
#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed)
        : FState(seed) {}

    uint64_t Next() {
        // splitmix64
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Range(double low, double high) { return low + (high - low) * Uniform(); }
    int Below(int n) { return static_cast<int>(Uniform() * n); }
    bool Chance(double p) { return Uniform() < p; }
    double Gauss() {
        const double u = 1.0 - Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
    }

private:
    uint64_t FState;
};

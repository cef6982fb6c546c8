#pragma once
// Order statistics of a bench's samples.

#include <algorithm>
#include <vector>

// The q-quantile (0 to 1), interpolating between neighbouring samples.
inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    if (below + 1 >= values.size()) return values.back();
    return values[below] + (position - below) * (values[below + 1] - values[below]);
}

inline double Median(const std::vector<double> &values) {
    return Quantile(values, 0.5);
}

#pragma once
#include <algorithm>
#include <vector>

namespace bench::support {

// The middle of `values` (of an even count, the mean of the middle two): what rounds of a
// measurement taken in turns report, so that neither a lucky nor an unlucky round decides.
// `values` must not be empty.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

}  // namespace bench::support

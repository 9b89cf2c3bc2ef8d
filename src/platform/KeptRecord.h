#pragma once
// A record of what happened, kept for tests and tools (messages shown, scores sent, names asked
// for): it keeps the latest entries and lets the oldest go, so that a long session holds no list
// that grows with play. Once it holds 2 x keep entries the oldest half goes in one move, so an
// entry costs no shifting of the list on average; the latest `keep` entries are always there.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace eng {

template <class T, class U>
void keepLatest(std::vector<T>& record, U&& entry, size_t keep) {
    if (keep > 0 && record.size() >= 2 * keep)
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() - keep));
    record.push_back(std::forward<U>(entry));
}

}  // namespace eng

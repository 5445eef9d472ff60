#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "analysis/core/SelectedList.h"

using Gwas::Vorq::SelectedList;

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

// An offer names its combination by one letter: the SNP indices are the
// letter's code and that code plus one.
struct Offer {
    char name;
    float value;
};

std::string namesOf(const SelectedList& list) {
    std::string names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Gwas::Vorq::SnpCombination combination = list.combination(i);
        names += static_cast<char>(*combination.begin());
        EXPECT_EQ(*combination.rbegin(), *combination.begin() + 1);
    }
    return names;
}

void offer(SelectedList& list, char name, float value) {
    const std::uint32_t combination[] = {static_cast<std::uint32_t>(name), static_cast<std::uint32_t>(name) + 1};
    list.offer(combination, value);
}

struct SelectedListCase : NamedCase {
    std::uint32_t capacity;
    std::vector<Offer> offers;
    const char* expected;
};

class SelectedListRule : public testing::TestWithParam<SelectedListCase> {};

// A newcomer goes before the first entry whose value it is at or above, else
// at the end; then the entry beyond capacity is dropped. No comparison with a
// NaN holds, whichever side it is on.
TEST_P(SelectedListRule, KeepsTheEntriesThatTheRuleKeeps) {
    const SelectedListCase& c = GetParam();
    SelectedList list(c.capacity, 2);
    for (const Offer& o : c.offers) {
        offer(list, o.name, o.value);
    }
    EXPECT_EQ(namesOf(list), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedListRule,
    testing::Values(
        SelectedListCase{{"BestFirst"}, 3, {{'A', 2}, {'B', 7}, {'C', 5}}, "BCA"},
        SelectedListCase{{"EqualValuesNewestFirst"}, 3, {{'A', 5}, {'B', 5}, {'C', 5}}, "CBA"},
        SelectedListCase{{"ZeroAndNegativeZeroAreEqual"}, 2, {{'A', 0.0f}, {'B', -0.0f}}, "BA"},
        SelectedListCase{{"FullListDropsTheLast"}, 2, {{'A', 5}, {'B', 4}, {'C', 6}}, "CA"},
        SelectedListCase{{"FullListTakesAnEqualOfTheLast"}, 2, {{'A', 5}, {'B', 4}, {'C', 4}}, "AC"},
        SelectedListCase{{"FullListRefusesALowerValue"}, 2, {{'A', 5}, {'B', 4}, {'C', 3}}, "AB"},
        SelectedListCase{{"CapacityOneKeepsTheLatestBest"}, 1, {{'A', 5}, {'B', 4}, {'C', 5}, {'D', 1}}, "C"},
        SelectedListCase{{"CapacityZeroKeepsNothing"}, 0, {{'A', 5}, {'B', nan}}, ""},
        SelectedListCase{{"NaNEntryIsPassedOver"}, 2, {{'A', 5}, {'B', nan}, {'C', 6}}, "CA"},
        SelectedListCase{{"NaNEntryIsPassedOverByALowerValue"}, 3, {{'A', 5}, {'B', nan}, {'C', 4}}, "ABC"},
        SelectedListCase{{"ValueGoesBeforeTheFirstEntryItReachesPastANaN"},
                         4,
                         {{'A', 5}, {'B', nan}, {'C', 3}, {'D', 4}},
                         "ABDC"},
        SelectedListCase{{"NaNNewcomerGoesLast"}, 3, {{'A', 5}, {'B', nan}, {'C', 6}}, "CAB"},
        SelectedListCase{{"NaNNewcomerToAFullListIsDropped"}, 2, {{'A', 5}, {'B', 4}, {'C', nan}}, "AB"},
        SelectedListCase{{"OnlyNaNEntries"}, 2, {{'A', nan}, {'B', nan}, {'C', 1}}, "AB"},
        SelectedListCase{{"InfinitiesCompareAsNumbers"},
                         3,
                         {{'A', -std::numeric_limits<float>::infinity()},
                          {'B', std::numeric_limits<float>::infinity()},
                          {'C', 1}},
                         "BCA"}),
    CaseName());

// The rule written out literally: a list of (name, value) pairs.
std::string offerLiterally(std::vector<std::pair<char, float>>& list, std::uint32_t capacity, char name,
                           float value) {
    auto at = list.begin();
    while (at != list.end() && !(value >= at->second)) {
        ++at;
    }
    list.insert(at, std::make_pair(name, value));
    if (list.size() > capacity) {
        list.pop_back();
    }
    std::string names;
    for (const auto& entry : list) {
        names += entry.first;
    }
    return names;
}

// Long runs of offers drawn from a few values, NaN and ties among them, agree
// with the literal rule after every offer.
TEST(SelectedListRule, AgreesWithTheLiteralRuleOnRandomOffers) {
    const float values[] = {nan, 1, 2, 2, 3, nan, -1, 0};
    std::srand(7);
    for (std::uint32_t capacity = 0; capacity <= 5; ++capacity) {
        SelectedList list(capacity, 2);
        std::vector<std::pair<char, float>> literal;
        for (int k = 0; k < 400; ++k) {
            const char name = static_cast<char>('A' + k % 58);
            const float value = values[std::rand() % 8];
            offer(list, name, value);
            ASSERT_EQ(namesOf(list), offerLiterally(literal, capacity, name, value))
                << "capacity " << capacity << ", offer " << k;
        }
    }
}

} // namespace

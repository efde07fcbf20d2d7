// Random integers and the per-mille arithmetic of game values (damage, cures and rates are
// held x1000 and divided back with random rounding).
#pragma once
#include <cstdint>
#include <span>

// In [0, n); 0 without drawing when n is 0. Unsigned: a negative n acts as a large number.
int32_t Fun_Random(uint32_t n);
// In [a, b], both ends included. b < a is a broken invariant and ends the program.
int32_t Fun_RandomRange(int32_t a, int32_t b);
// Between the per-mille points lPermilleLow and lPermilleHigh of [lStart, lEnd]
// (200 and 800 give the middle 60 %). Callers pass low <= high and start <= end.
int32_t Fun_RandomPermille(int32_t lStart, int32_t lEnd, int32_t lPermilleLow, int32_t lPermilleHigh);
// v / 1000, the remainder rounded away from zero with probability |remainder| / 1000,
// so the expected result is exactly v / 1000.
int32_t Fun_DivThousandRand(int64_t v);
// An index into the list: from a random start, each candidate is accepted with probability
// weight / lScale and the last one visited always. Candidates are the weights above 0, or,
// when there are none, the weights of exactly 0. A list of 0 or 1 entries gives 0; a longer
// list with only negative weights is a broken invariant and ends the program.
int32_t Fun_RandomWeighted(std::span<const int32_t> vWeights, int32_t lScale);

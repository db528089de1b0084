// Costs of the algebra requests on formulas of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"

namespace {

// A product of N two-term sums, asked to be simplified.
std::string ProductOfSums(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += "a" + std::to_string(i) + ",b" + std::to_string(i) + ",+,";
    if (i > 0) s += "*.,";
  }
  return s + "s?,=,";
}

// The derivative of an N-fold nested function of a product.
std::string NestedDerivative(int n) {
  std::string s = "x,2,^,x,sin(),*,";
  for (int i = 0; i < n; ++i) s += i % 2 == 0 ? "ln()," : "exp(),";
  return s + "x,dd(1;2),rund(),";
}

// Runs the request on a fresh copy of the input at every iteration; an abandoned request counts too.
void RunRequest(benchmark::State& state, void (*request)(std::string&), const std::string& input) {
  for (auto _ : state) {
    std::string s = input;
    try {
      request(s);
    } catch (const orbalin::RenderAbandoned&) {
    }
    benchmark::DoNotOptimize(s);
  }
}

void BM_SimplifyProductOfSums(benchmark::State& state) {
  const std::string input = ProductOfSums(static_cast<int>(state.range(0)));
  RunRequest(state, orbalin::Simplify, input);
}
BENCHMARK(BM_SimplifyProductOfSums)->DenseRange(2, 12, 2);

void BM_DifferentiateNested(benchmark::State& state) {
  const std::string input = NestedDerivative(static_cast<int>(state.range(0)));
  RunRequest(state, orbalin::Differentiate, input);
}
BENCHMARK(BM_DifferentiateNested)->RangeMultiplier(2)->Range(1, 64);

void BM_DifferentiateHighOrder(benchmark::State& state) {
  const std::string input =
      "x,2,^,x,sin(),*,x," + std::to_string(state.range(0)) + ",^,df(1;2),rund(),";
  RunRequest(state, orbalin::Differentiate, input);
}
BENCHMARK(BM_DifferentiateHighOrder)->DenseRange(1, 13, 4);

}  // namespace

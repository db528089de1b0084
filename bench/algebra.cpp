// Costs of the algebra requests on formulas of growing size; the worst requests, in the process and
// through the command line, and the worst documents of requests, whose algebra shares one budget (with the
// units of it each spends, and whether an ordinary request after the heavy ones is answered), each taking
// turns with a render of the one-fraction document made the same way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/text.h"
#include "bench/baseline.h"
#include "bench/documents.h"
#include "bench/process.h"
#include "engine/algebra/algebra.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"

namespace {

const std::string kFolder = ORBALIN_BENCH_OUTPUT;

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

// ---- the worst requests and documents ----------------------------------------------------------

// a+b+...+z.
std::string SumOfLetters() {
  std::string sum;
  for (char c = 'a'; c <= 'z'; ++c) sum += std::string(c == 'a' ? "" : "+") + c;
  return sum;
}

struct WorstRequest {
  const char* name;
  std::string formula;  // as typed in a document
  void (*request)(std::string&);
  std::string postfix;  // as the formula pass hands it to the algebra
};

// The square of a 26-term sum, simplified (676 products); the 20th derivative of a product of three
// functions (beyond the length an answer may have, so it stays as written).
const std::vector<WorstRequest>& WorstRequests() {
  static const std::vector<WorstRequest> requests = [] {
    std::string sum = "a,";
    for (char c = 'b'; c <= 'z'; ++c) sum += std::string(1, c) + ",+,";
    const std::string square = "(" + SumOfLetters() + ")*(" + SumOfLetters() + ")=s,";
    return std::vector<WorstRequest>{
        {"square_of_26_terms", square, orbalin::Simplify, sum + sum + "*,s?,=,"},
        {"derivative_20_of_three", "df(sin(x)*cos(x)*exp(x),x^20)=d,", orbalin::Differentiate,
         "x,sin(),x,cos(),*,x,exp(),*,x,20,^,df(1;2),d?,=,"},
    };
  }();
  return requests;
}

// The one-fraction document rendered through the command line, as a process: the baseline of the worst
// requests through the command line. Each call runs it once and returns its seconds.
class CliFractionRender {
 public:
  CliFractionRender() {
    std::ofstream(document_, std::ios::binary) << bench::OneFormulaDocument(bench::TypicalFormulas()[0].text) << "\n";
  }
  ~CliFractionRender() {
    std::remove(document_.c_str());
    std::remove(picture_.c_str());
  }
  double operator()() const { return bench::TimedSeconds([this] { bench::RunProcess(render_); }); }

 private:
  const std::string document_ = kFolder + "/bench_algebra_fraction.txt";
  const std::string picture_ = kFolder + "/bench_algebra_fraction.png";
  const std::vector<std::string> render_ = {ORBALIN_CLI, "render", "--width", "800", document_, "-o", picture_};
};

// Each worst request on its own, in the process, taking turns with a one-formula render in the process.
void BM_WorstRequest(benchmark::State& state) {
  const WorstRequest& worst = WorstRequests()[static_cast<size_t>(state.range(0))];
  bench::RunInTurns(state, bench::OneFormulaRender(), [&] {
    std::string s = worst.postfix;
    worst.request(s);
    benchmark::DoNotOptimize(s);
  });
  state.SetLabel(worst.name);
}
BENCHMARK(BM_WorstRequest)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Each worst request through the command line, as a process (`orbalin postfix` of a document of the
// request alone), taking turns with the one-fraction command-line render.
void BM_WorstRequestCli(benchmark::State& state) {
  const WorstRequest& worst = WorstRequests()[static_cast<size_t>(state.range(0))];
  const std::string document = kFolder + "/bench_algebra_" + worst.name + ".txt";
  std::ofstream(document, std::ios::binary) << bench::OneFormulaDocument(worst.formula) << "\n";
  const std::vector<std::string> postfix = {ORBALIN_CLI, "postfix", document};
  bench::RunInTurns(state, CliFractionRender(), [&] {
    if (!bench::RunProcess(postfix)) state.SkipWithError("orbalin postfix failed");
  });
  state.SetLabel(worst.name);
  std::remove(document.c_str());
}
BENCHMARK(BM_WorstRequestCli)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Documents of the most algebra work that fits: Count requests (all that fit in the first 65535
// characters, where formula marks may stand, when Count is 0) over at most 100 lines. A document that
// holds all that fit grows past that reach once its answers are written, and its render abandons; one
// request to a line for 100 lines is drawn.
std::string DocumentOf(const std::string& formula, int lines, int count = 0) {
  constexpr std::size_t kFormulaReach = 65000;
  const std::string mark = "$$";
  std::string document = " ";
  int line = 1;
  for (int n = 0; count == 0 || n < count; ++n) {
    if (document.size() + formula.size() + 2 * mark.size() >= kFormulaReach) break;
    document += mark + formula + mark;
    if (line < lines) {
      document += "\r";
      ++line;
    }
  }
  return document;
}

// A document of 4 MiB: the worst formulas first, then plain text to the limit, in long lines.
std::string FullSizeDocument(const std::string& formula) {
  constexpr std::size_t kMaxDocument = 4 * 1024 * 1024;
  std::string document = DocumentOf(formula, 50);
  const std::string line = "\r" + std::string(40000, 'w');
  while (document.size() + line.size() <= kMaxDocument) document += line;
  return document;
}

// An ordinary request, as typed and as answered in the processed document.
const std::string kOrdinaryRequest = "$$dd(x^2,x)=d,$$";
const std::string kOrdinaryAnswered = "$$x,2,^,x,dd(1;2),2,x,*.,=,$$";

// Count copies of Formula, one to a line, and the ordinary request on a line after them.
std::string CopiesThenOrdinary(const std::string& formula, int count) {
  return DocumentOf(formula, count + 1, count) + kOrdinaryRequest;  // each copy ends its line
}

// A*B*... of Count two-term sums, asked to be simplified.
std::string ProductOfSumsFormula(int count) {
  std::string product;
  for (int i = 0; i < count; ++i) {
    const char a = static_cast<char>('a' + 2 * i);
    product += std::string(i == 0 ? "" : "*") + "(" + a + "+" + static_cast<char>(a + 1) + ")";
  }
  return product + "=s,";
}

struct WorstDocument {
  const char* name;
  std::string text;
};

const std::vector<WorstDocument>& WorstDocuments() {
  static const std::vector<WorstDocument> documents = [] {
    const std::string sum = SumOfLetters();
    const std::string overLimitSquare = "(" + sum + ")*(" + sum + ")*0=s,";
    const std::string square = "(" + sum + ")*(" + sum + ")=s,";
    const std::string derivative = WorstRequests()[1].formula;
    const std::string smallDerivative = "df(x^2*sin(x)*ln(x),x^9)=d,";
    std::string ones = "1";
    for (int i = 0; i < 120; ++i) ones += "+1";
    return std::vector<WorstDocument>{
        {"squares_over_limit_100_lines", DocumentOf(overLimitSquare, 100, 100)},
        {"derivatives_20_100_lines", DocumentOf(derivative, 100, 100)},
        {"squares_over_limit", DocumentOf(overLimitSquare, 100)},
        {"squares_answered", DocumentOf(square, 100)},
        {"derivatives_20", DocumentOf(derivative, 100)},
        {"derivatives_9", DocumentOf(smallDerivative, 100)},
        {"sums_of_ones", DocumentOf(ones + "=s,", 100)},
        {"full_size_squares", FullSizeDocument(overLimitSquare)},
        // Requests that meet their own limits (the product of eight sums) or take long (the 20th
        // derivatives), or are answered (six sums), and an ordinary request after them.
        {"products_of_8_sums_then_ordinary", CopiesThenOrdinary(ProductOfSumsFormula(8), 99)},
        {"products_of_6_sums_then_ordinary", CopiesThenOrdinary(ProductOfSumsFormula(6), 20)},
        {"derivatives_20_then_ordinary", CopiesThenOrdinary(derivative, 99)},
        // Answers too large to lay out, each tried by the typesetter and left as written; the second
        // tidies its answer at length.
        {"derivatives_too_large_to_lay_out", DocumentOf("df(1/x,x^6)=d,", 100)},
        {"derivatives_too_large_tidied_at_length", DocumentOf("df(cos(x)/x,x^6)=d,", 100)},
    };
  }();
  return documents;
}

// The whole render of each worst document (every keystroke of the editor pays one), taking turns with a
// one-formula render in the process, whether the render ends in a drawing or abandons.
void BM_WorstDocument(benchmark::State& state) {
  const WorstDocument& worst = WorstDocuments()[static_cast<size_t>(state.range(0))];
  bool abandoned = false, ordinaryAnswered = false;
  orbalin::Engine engine;
  bench::RunInTurns(state, bench::OneFormulaRender(), [&] {
    std::string text = worst.text;
    orbalin::RenderRequest request;
    request.Width = 800;
    const orbalin::RenderScope render(engine, text, request);
    abandoned = render.Outcome().Abandoned.has_value();
    ordinaryAnswered = orbalin::EndsWith(text, kOrdinaryAnswered);
  });
  state.counters["algebra_units"] =
      static_cast<double>(orbalin::kDocumentAlgebraWork - engine.Document.AlgebraWork.Left());
  const bool endsWithOrdinary = orbalin::EndsWith(worst.text, kOrdinaryRequest);
  std::string label = std::string(worst.name) + (abandoned ? " (abandoned" : " (drawn");
  if (endsWithOrdinary) label += ordinaryAnswered ? ", ordinary answered" : ", ordinary as written";
  state.SetLabel(label + ")");
}
BENCHMARK(BM_WorstDocument)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

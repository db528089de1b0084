#include "engine/document/driver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/completion.h"
#include "engine/document/formula_tokenizer.h"
#include "engine/document/layout.h"
#include "engine/document/parser.h"
#include "engine/document/preparation.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/typesetter.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

namespace {

constexpr uint16_t kStartUnit = 10;
// The curves' colours, each standing out on a white page and apart from the others. Entries 5 and 8
// once named entries of the display's palette, which the canvas's 24 colour bits would show as white
// and orange: entry 5 is black, entry 8 teal. Entry 9 is olive, a yellow dark enough to see. Entry 10,
// once an orange like entry 6, is purple.
constexpr int32_t kPlotPalette[11] = {0,       0xFF0000,  0xFF,     0x8000, 0xFF00FF, 0x000000,
                                      0x80FF,  0xFF8000,  0x808000, 0x8080, 0x800080};
// Document positions are 16-bit: a formula mark further on abandons the render.
constexpr int kMaxMarkPosition = 65535;
// The end of a document line, where the layout splits the document.
constexpr char kLineEnd[] = "\r";

// Shorthands of the derivative commands, applied in the vocabulary's order.
std::vector<TextRewrite> DerivativeShorthands() {
  std::vector<TextRewrite> shorthands;
  for (const FunctionWord& word : FunctionWords())
    if (word.Shorthand != nullptr) shorthands.push_back({word.Shorthand, word.Name});
  return shorthands;
}
const std::vector<TextRewrite> kDerivativeShorthands = DerivativeShorthands();

void ResetRenderState(Engine& engine, const RenderRequest& request) {
  engine.Document.DocWidth = request.Width;
  engine.Document.BreakWidth = request.Width;
  engine.Document.ContentWidth = 20;
  engine.Document.ContentHeight = 20;
  engine.Document.EditorMode = request.EditorMinHeight ? 1 : 0;
  engine.Document.EditorMinHeight = request.EditorMinHeight.value_or(0);
  engine.Document.KeepRunRecords = request.KeepRunRecords;
  engine.Figures.FigureScale = gfx::kScreenPixelsPerInch / 2.54;
  const double unitsPerPixel = 2.54 / gfx::kScreenPixelsPerInch;  // centimetres
  engine.Plots.PlotStep = 1.0001 * unitsPerPixel;
  engine.Document.LineUnit = kStartUnit;
  engine.Document.CharUnit = kStartUnit;
  for (int i = 0; i < 11; ++i) engine.Plots.PlotPalette[i] = kPlotPalette[i];
}

// Kept, restarted as a new bitmap of Width x Height in the background colour, or a new one.
std::unique_ptr<gfx::Bitmap> FilledBitmap(Engine& engine, std::unique_ptr<gfx::Bitmap> kept, int width, int height) {
  std::unique_ptr<gfx::Bitmap> bitmap = std::move(kept);
  if (bitmap == nullptr) {
    bitmap = std::make_unique<gfx::Bitmap>();
    bitmap->UsePixelPool(engine.Pixels);
  }
  bitmap->Restart(width, height, engine.Painting.BackColor);
  gfx::Canvas& canvas = bitmap->GetCanvas();
  canvas.fontCache = &engine.Fonts;
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Solid;
  return bitmap;
}

void CreateRenderBitmaps(Engine& engine, int32_t width) {
  if (width < 0) Abandon(reason::kNegativeDrawingWidth, {std::to_string(width)});
  PaintState& painting = engine.Painting;
  // A drawing the host has not released yet goes the way a released one would.
  if (painting.OutputBitmap != nullptr) painting.KeptDrawing = std::move(painting.OutputBitmap);
  painting.OffscreenBitmap = FilledBitmap(engine, std::move(painting.KeptStrip), kWorkStripWidth, kWorkStripHeight);
  painting.OffscreenBitmap->GetCanvas().brush.style = gfx::BrushStyle::Clear;
  // What is written before any colour is set (a diagram's first labels) is in the colour of plain text.
  painting.OffscreenBitmap->GetCanvas().font.color = painting.PlainTextColor;
  painting.OutputBitmap = FilledBitmap(engine, std::move(painting.KeptDrawing), width, kDrawingStartHeight);
}

char SetLetterCode(char letter) {
  for (const notation::SetLetterCode& entry : notation::kSetLetterCodes)
    if (entry.Letter == letter) return entry.Code;
  return '\0';
}

void RequireMarkPosition(std::size_t position) {
  Require(position <= static_cast<std::size_t>(kMaxMarkPosition), reason::kFormulaMarkBeyond16Bits);
}

// The document from the scan position of the formula pass on, with room in front of it: a formula's
// postfix form goes back in front of the rest without moving the rest, so the pass is linear in the
// document's length. Indexes count from the scan position.
class TextAhead {
 public:
  // The room in front is as long as the text: a postfix form is longer than its formula by about its
  // number of tokens, so the room seldom runs out.
  explicit TextAhead(const std::string& text) : start_(text.size()) {
    text_.reserve(2 * text.size());
    text_.assign(start_, ' ');
    text_ += text;
  }

  std::size_t Size() const { return text_.size() - start_; }
  std::string Front(std::size_t count) const { return text_.substr(start_, count); }
  char& operator[](std::size_t at) { return text_[start_ + at]; }

  std::size_t Find(const char* what, std::size_t from) const {
    const std::size_t at = text_.find(what, start_ + from);
    return at == std::string::npos ? at : at - start_;
  }

  // How many times C occurs before index End.
  std::size_t Count(char c, std::size_t end) const {
    const auto begin = text_.begin() + static_cast<std::ptrdiff_t>(start_);
    return static_cast<std::size_t>(std::count(begin, begin + static_cast<std::ptrdiff_t>(end), c));
  }

  void InsertChar(std::size_t at, char c) { text_.insert(start_ + at, 1, c); }

  // Appends the first Count characters to Out and drops them.
  void MoveFrontTo(std::string& out, std::size_t count) {
    out.append(text_, start_, count);
    start_ += count;
  }

  std::string TakeFront(std::size_t count) {
    std::string front = text_.substr(start_, count);
    start_ += count;
    return front;
  }

  void PutInFront(const std::string& front) {
    if (front.size() > start_) {
      // Room for at least as much again as the text holds, so that growing is amortised.
      const std::size_t room = front.size() + Size();
      text_.replace(0, start_, room, ' ');
      start_ = room;
    }
    start_ -= front.size();
    text_.replace(start_, front.size(), front);
  }

 private:
  std::string text_;
  std::size_t start_ = 0;  // the scan position in Text
};

}  // namespace

namespace {

// Blank removal that never joins two "$" into a formula mark: where blanks alone separate two "$",
// one blank stays. In place: a blank is kept only for one or more taken away, so the text kept never
// overtakes the text read.
void RemoveFormulaBlanks(std::string& formula) {
  if (formula.find(' ') == std::string::npos) return;
  std::size_t kept = 0;
  bool blankAfterDollar = false;
  for (const char c : formula) {
    if (c == ' ') {
      blankAfterDollar = blankAfterDollar || (kept > 0 && formula[kept - 1] == '$');
      continue;
    }
    if (blankAfterDollar && c == '$') formula[kept++] = ' ';
    blankAfterDollar = false;
    formula[kept++] = c;
  }
  formula.resize(kept);
}

}  // namespace

std::string StripFormulaBlanks(const std::string& formula) {
  std::string result = formula;
  RemoveFormulaBlanks(result);
  return result;
}

namespace {

// The calls whose second argument names the variables of a partial derivative.
const std::string kPartialCalls[] = {WordToken(WordRole::PartialDerivative, "("),
                                     WordToken(WordRole::CyrillicPartialDerivative, "(")};

// The first and last positions of the second argument of the call whose "(" stands at Open, or
// {0, 0} when the call has none: from after the first comma at the call's own level to before the
// next one or the closing bracket.
std::pair<int, int> SecondArgument(const std::string& f, int open) {
  int depth = 0;
  int first = 0;
  for (int i = open + 1; i <= Length(f); ++i) {
    const char c = CharAt(f, i);
    if (notation::IsOpener(c)) {
      ++depth;
    } else if (notation::IsCloser(c) && depth-- == 0) {
      return first > 0 ? std::pair<int, int>{first, i - 1} : std::pair<int, int>{0, 0};
    } else if (c == ',' && depth == 0) {
      if (first > 0) return {first, i - 1};
      first = i + 1;
    }
  }
  return first > 0 ? std::pair<int, int>{first, Length(f)} : std::pair<int, int>{0, 0};
}

}  // namespace

// A product typed with "*" in the variables of a partial derivative gets the partial sign between its
// factors ("*" becomes "*" + the partial sign + "*"), so that every variable is drawn after its own sign.
void MarkPartialProducts(std::string& f) {
  std::vector<bool> marked(f.size() + 1, false);
  bool any = false;
  for (const std::string& call : kPartialCalls) {
    for (int at = Pos(call, f); at > 0; at = PosFrom(call, f, at + 1)) {
      const auto [first, last] = SecondArgument(f, at + Length(call) - 1);
      for (int i = first; first > 0 && i <= last; ++i) {
        if (CharAt(f, i) != '*') continue;
        marked[static_cast<std::size_t>(i)] = true;
        any = true;
      }
    }
  }
  if (!any) return;
  std::string result;
  for (int i = 1; i <= Length(f); ++i) {
    if (marked[static_cast<std::size_t>(i)]) result += std::string("*") + notation::kCurlyD;
    result += CharAt(f, i);
  }
  f = result;
}

void ExpandDerivativeShorthands(std::string& f) {
  if (f.find('@') == std::string::npos) return;  // every shorthand begins with it
  for (const TextRewrite& shorthand : kDerivativeShorthands) ReplaceUntilGone(f, shorthand.from, shorthand.to);
}

// Each round shortens the text by two, so the rewriting ends. The set character put in is no "S",
// so the next "S." cannot start before it.
void ReplaceSetLetters(std::string& f) {
  for (int s = Pos("S.", f); s > 1; s = PosFrom("S.", f, s - 1)) {
    const char code = SetLetterCode(CharAt(f, s - 1));
    if (code == '\0') return;
    Delete(f, s, 2);
    SetCharAt(f, s - 1, code);
  }
}

// "d?," after "=" asks for the derivative of the left side; "rund()" for that of the whole formula.
// Without a derivative to take, the answer slot shows the left side again and "rund()" is dropped.
void AnswerDerivativeRequests(std::string& postfix, WorkBudget& algebraWork, const AnswerFits& fits) {
  if (!Contains(postfix, "d?,=,") && !Contains(postfix, "rund()")) return;
  if (HasDerivativeToken(postfix)) {
    Differentiate(postfix, algebraWork, fits);
    return;
  }
  const int slot = Pos("d?,=,", postfix);
  if (slot > 0) {
    Delete(postfix, slot, 3);
    const int equals = Pos(",=", postfix);
    if (equals > 0) Insert(Copy(postfix, 1, equals), postfix, slot);
  }
  const int whole = Pos(",rund()", postfix);
  if (whole > 0) postfix = Copy(postfix, 1, whole);
}

void ApplyPrefixForms(std::string& text) {
  if (StartsWith(text, notation::kFormulaMark)) {
    text = " " + text;
    return;
  }
  if (!IsWrappedDocument(text)) return;
  const int p = Pos(">", text);
  const int q = Pos(notation::kWrapperEnd, text);
  if (q > 0) text = Copy(text, 1, q - 1);
  Delete(text, 1, p);
  // Deleting CR LF pairs until none is left: an LF that follows a deleted pair may meet a CR before it.
  std::string joined;
  joined.reserve(text.size());
  for (char c : text) {
    if (c == '\n' && !joined.empty() && joined.back() == '\r')
      joined.pop_back();
    else
      joined += c;
  }
  text = joined;
  if (!Contains(text, notation::kFormulaMark))
    text = std::string(" ") + notation::kFormulaMark + text + notation::kFormulaMark;
}

void ApplyCleanUps(std::string& text) {
  // Deleting "<br />" until none is left, in one pass: a deletion can only join the text before it
  // with the text after it, so the end of the text kept so far is checked after every character.
  static const std::string lineBreak = notation::kLineBreakTag;
  if (text.find('\\') == std::string::npos && text.find(lineBreak) == std::string::npos) return;
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c == '\\' && !kept.empty() && kept.back() == '\\') continue;
    kept += c;
    if (c == lineBreak.back() && EndsWith(kept, lineBreak)) kept.resize(kept.size() - lineBreak.size());
  }
  text = kept;
}

namespace {

// The names in a piece of formula: the runs of name characters between its operators and separators that
// begin with a letter.
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names;
  std::string run;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    const char c = at < text.size() ? text[at] : ',';
    if (!IsOperatorChar(c) && c != ',' && c != ';') {
      run += c;
      continue;
    }
    if (!run.empty() && IsNameLetter(run.front())) names.push_back(run);
    run.clear();
  }
  return names;
}

// The derivative words, each with its "(".
std::vector<std::string> DerivativeCalls() {
  std::vector<std::string> calls;
  for (const std::string& token : DerivativeTokens()) {
    const std::string call = Copy(token, 1, Pos("(", token));
    if (std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
  }
  return calls;
}

// The characters a derivative word begins with.
std::array<bool, 256> DerivativeCallStarts(const std::vector<std::string>& calls) {
  std::array<bool, 256> starts{};
  for (const std::string& call : calls) starts[static_cast<unsigned char>(call.front())] = true;
  return starts;
}

// Whether Call is written in F from the 0-based position At.
bool CallStandsAt(const std::string& f, std::size_t at, const std::string& call) {
  if (f.size() - at < call.size()) return false;
  for (std::size_t k = 0; k < call.size(); ++k)
    if (f[at + k] != call[k]) return false;
  return true;
}

// Adds the names of the formula's derivative requests' variables: the names in the second argument of
// each request, which gives the variable, its power for a higher derivative ("x^2") or a product of them.
// An argument that holds a bracket names no variable. One pass: every bracket is entered and left once.
void AddDerivativeVariables(const std::string& f, std::vector<std::string>& variables) {
  static const std::vector<std::string> calls = DerivativeCalls();
  static const std::array<bool, 256> callStarts = DerivativeCallStarts(calls);
  // Most formulas hold no derivative word: one look at each character, and a comparison where one may
  // begin, tells.
  const auto callAt = [&f](std::size_t at) {
    const auto standsAt = [&f, at](const std::string& call) { return CallStandsAt(f, at, call); };
    return callStarts[static_cast<unsigned char>(f[at])] && std::any_of(calls.begin(), calls.end(), standsAt);
  };
  std::size_t first = 0;
  while (first < f.size() && !callAt(first)) ++first;
  if (first == f.size()) return;
  struct Open {
    bool request;        // the bracket of a derivative request
    int separators = 0;  // separators met inside it so far
    int argument = 0;    // where its second argument begins, while it holds no bracket
  };
  std::vector<Open> open;
  const auto takeArgument = [&](Open& bracket, int end) {
    if (!bracket.request || bracket.argument == 0) return;
    for (const std::string& name : NamesIn(Copy(f, bracket.argument, end - bracket.argument)))
      if (std::find(variables.begin(), variables.end(), name) == variables.end()) variables.push_back(name);
    bracket.argument = 0;
  };
  for (int at = 1; at <= Length(f); ++at) {
    const char c = CharAt(f, at);
    if (notation::IsOpener(c)) {
      if (!open.empty()) open.back().argument = 0;
      bool request = false;
      for (const std::string& call : calls) {
        const int start = at - Length(call) + 1;
        request = request || (start >= 1 && CallStandsAt(f, static_cast<std::size_t>(start - 1), call) &&
                              (start == 1 || !IsNameLetter(CharAt(f, start - 1))));
      }
      open.push_back({request});
    } else if (notation::IsCloser(c) && !open.empty()) {
      takeArgument(open.back(), at);
      open.pop_back();
      if (!open.empty()) open.back().argument = 0;
    } else if ((c == ',' || c == ';') && !open.empty()) {
      Open& bracket = open.back();
      takeArgument(bracket, at);
      if (++bracket.separators == 1) bracket.argument = at + 1;
    }
  }
}

// The names that a bracket written against them multiplies: the variables of the formula's derivative
// requests and, in a plot's formula, the curve's free variable (x of "y=...", y of "x=...").
std::vector<std::string> ProductVariables(const std::string& f, bool plotFormula) {
  std::vector<std::string> variables;
  if (plotFormula && StartsWith(f, "y=")) variables.push_back("x");
  if (plotFormula && StartsWith(f, "x=")) variables.push_back("y");
  AddDerivativeVariables(f, variables);
  return variables;
}

// Typesets formulas trial-wise, as the layout will: in the render's own tables and at its width, which
// a trial leaves as it found them; outside a render (the formula pass alone) in an engine of its own,
// made at the first trial and set up as a render of the default request.
class LayoutTrial {
 public:
  explicit LayoutTrial(Engine& engine) : engine_(engine) {}

  // False when typesetting Postfix passes one of the typesetter's limits (more parts than a run's
  // tables hold, a part wider than its measures).
  bool Fits(const std::string& postfix) {
    Engine& engine = TrialEngine();
    TypesetState& ts = engine.Typesetting;
    // The layout is to find the tables as created and the root of the formula typeset before.
    const uint16_t root = ts.OperandA;
    const uint16_t slot = ts.FormulaSlot;
    ts.FormulaSlot = 1;
    bool fits = true;
    try {
      TypesetFormula(engine, postfix);
    } catch (const RenderAbandoned& abandoned) {
      if (abandoned.Kind() != AbandonKind::EngineLimit) throw;
      fits = false;
    }
    ts.CreateTables();
    ts.OperandA = root;
    ts.FormulaSlot = slot;
    return fits;
  }

 private:
  Engine& TrialEngine() {
    const bool rendering = engine_.Typesetting.FormulaNodes.Allocated() && engine_.Painting.OffscreenBitmap != nullptr;
    if (rendering) return engine_;
    if (own_ == nullptr) {
      own_ = std::make_unique<Engine>();
      PrepareRender(*own_, RenderRequest());
    }
    return *own_;
  }

  Engine& engine_;
  std::unique_ptr<Engine> own_;
};

// ProcessFormula's steps, leaving the postfix form in PostfixFormula. A plot's formula is read in the
// plot's variable. A request whose answer the layout could not typeset stays as written.
void AnswerFormula(Engine& engine, std::string f, LayoutTrial& trial, bool plotFormula = false) {
  RemoveFormulaBlanks(f);
  MarkPartialProducts(f);
  std::string source = CompleteFormula(f);  // the formula being prepared, the input of the parser
  source = OpenClosedBrackets(CloseOpenBrackets(source));
  source = CompleteFormula(source);
  ExpandDerivativeShorthands(source);
  ReplaceSetLetters(source);
  const std::vector<std::string> variables = ProductVariables(source, plotFormula);
  ParseFormula(engine, std::move(source), variables);
  std::string& postfix = engine.Document.PostfixFormula;
  if (Contains(postfix, "\\(),")) ReplaceUntilGone(postfix, "\\(),", "\\,");
  const AnswerFits fits = [&trial](const std::string& answered) { return trial.Fits(answered); };
  AnswerDerivativeRequests(postfix, engine.Document.AlgebraWork, fits);
  if (Contains(postfix, "s?,")) Simplify(postfix, engine.Document.AlgebraWork, fits);
}

// Whether the formula whose opening mark follows Before, itself after Done, stands on a plot line.
bool OnPlotLine(const std::string& done, const std::string& before) {
  const std::size_t lineBreak = before.find_last_of("\r\n");
  if (lineBreak != std::string::npos) return Contains(before.substr(lineBreak + 1), notation::kPlotMark);
  const std::size_t doneBreak = done.find_last_of("\r\n");
  const std::size_t lineStart = doneBreak == std::string::npos ? 0 : doneBreak + 1;
  return Contains(done.substr(lineStart) + before, notation::kPlotMark);
}

// Every processed formula's marks "$%" become "$$" again: the same length, so in place.
static_assert(notation::kProcessedFormulaMark[0] == notation::kFormulaMark[0],
              "the marks differ in their second character only");
void RestoreFormulaMarks(std::string& document) {
  const std::string_view processed = notation::kProcessedFormulaMark;
  for (std::size_t at = document.find(processed); at != std::string::npos; at = document.find(processed, at + 2))
    document[at + 1] = notation::kFormulaMark[1];
}

}  // namespace

std::string ProcessFormula(Engine& engine, const std::string& formula) {
  LayoutTrial trial(engine);
  AnswerFormula(engine, formula, trial);
  return engine.Document.PostfixFormula;
}

void RunFormulaPass(Engine& engine, std::string& document) {
  // A processed formula is enclosed in "$%" marks, and the search for the next "$$" goes on from the
  // start of its postfix form. The opening mark moves forward in every round and may not pass position
  // 65535, so the pass ends. The line of each formula is counted on from the one before.
  engine.Document.LineAtWork = 1;
  engine.Document.AlgebraWork = WorkBudget(kDocumentAlgebraWork);  // the document's requests share it
  std::string done;  // the processed document before the scan position
  const bool anyPlot = Contains(document, notation::kPlotMark);
  TextAhead ahead(document);
  LayoutTrial trial(engine);
  for (;;) {
    const std::size_t p = ahead.Find(notation::kFormulaMark, 0);
    if (p == std::string::npos) break;
    engine.Document.LineAtWork += static_cast<int32_t>(ahead.Count('\r', p));
    RequireMarkPosition(done.size() + p + 2);
    ahead[p + 1] = '%';
    std::size_t q = ahead.Find(notation::kFormulaMark, p + 2);
    if (q == std::string::npos) {
      ahead[p + 1] = '$';
      break;
    }
    // A formula never spans a line break: a mark whose partner is on a later line stays plain text,
    // and the search goes on after it.
    const std::size_t lineEnd = ahead.Find(kLineEnd, p + 2);
    if (lineEnd < q) {
      ahead[p + 1] = '$';
      ahead.MoveFrontTo(done, p + 2);
      continue;
    }
    RequireMarkPosition(done.size() + q + 2);
    if (done.size() + q + 1 == 3) ahead.InsertChar(q++, notation::kEmptyFormula[0]);
    ahead[q + 1] = '%';
    const bool plotFormula = anyPlot && OnPlotLine(done, ahead.Front(p));
    ahead.MoveFrontTo(done, p + 2);
    AnswerFormula(engine, ahead.TakeFront(q - p - 2), trial, plotFormula);
    ahead.PutInFront(engine.Document.PostfixFormula);
  }
  engine.Document.LineAtWork = 0;
  ahead.MoveFrontTo(done, ahead.Size());
  RestoreFormulaMarks(done);
  document = std::move(done);
}

void PrepareRender(Engine& engine, const RenderRequest& request) {
  engine.Painting.BackColor = static_cast<gfx::Color>(ToPlatformColor(request.BackgroundColor));
  engine.Painting.ForeColor = static_cast<gfx::Color>(ToPlatformColor(request.TextColor));
  engine.Painting.PlainTextColor = static_cast<gfx::Color>(ToPlatformColor(request.PlainTextColor));
  ResetRenderState(engine, request);
  CreateRenderBitmaps(engine, request.Width);
  engine.Typesetting.CreateTables();
  engine.Plots.CreateSamples();
}

}  // namespace orbalin

#include "engine/document/driver.h"

#include <algorithm>
#include <utility>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/completion.h"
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

// In a formula with a partial derivative, a product typed with "*" gets the partial sign between its
// factors ("*" becomes "*" + the partial sign + "*"), from the end of the formula back to its second comma from the end.
void MarkPartialProducts(std::string& f) {
  static const std::string kPartialDerivative = WordToken(WordRole::PartialDerivative, "(");
  if (!Contains(f, kPartialDerivative)) return;
  int stop = 1;  // the scan runs from the end down to the position after Stop
  for (int i = Length(f), commas = 0; i > stop; --i)
    if (CharAt(f, i) == ',' && ++commas == 2) stop = i;
  std::string marked;
  for (int i = 1; i <= Length(f); ++i) {
    const char c = CharAt(f, i);
    if (c == '*' && i > stop) marked += std::string("*") + notation::kCurlyD;
    marked += c;
  }
  f = marked;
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
void AnswerDerivativeRequests(std::string& postfix, WorkBudget& algebraWork) {
  if (!Contains(postfix, "d?,=,") && !Contains(postfix, "rund()")) return;
  if (HasDerivativeToken(postfix)) {
    Differentiate(postfix, algebraWork);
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

// ProcessFormula's steps, leaving the postfix form in PostfixFormula.
void AnswerFormula(Engine& engine, std::string f) {
  RemoveFormulaBlanks(f);
  MarkPartialProducts(f);
  std::string source = CompleteFormula(f);  // the formula being prepared, the input of the parser
  source = OpenClosedBrackets(CloseOpenBrackets(source));
  source = CompleteFormula(source);
  ExpandDerivativeShorthands(source);
  ReplaceSetLetters(source);
  ParseFormula(engine, std::move(source));
  std::string& postfix = engine.Document.PostfixFormula;
  if (Contains(postfix, "\\(),")) ReplaceUntilGone(postfix, "\\(),", "\\,");
  AnswerDerivativeRequests(postfix, engine.Document.AlgebraWork);
  if (Contains(postfix, "s?,")) Simplify(postfix, engine.Document.AlgebraWork);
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
  AnswerFormula(engine, formula);
  return engine.Document.PostfixFormula;
}

void RunFormulaPass(Engine& engine, std::string& document) {
  // A processed formula is enclosed in "$%" marks, and the search for the next "$$" goes on from the
  // start of its postfix form. The opening mark moves forward in every round and may not pass position
  // 65535, so the pass ends. The line of each formula is counted on from the one before.
  engine.Document.LineAtWork = 1;
  engine.Document.AlgebraWork = WorkBudget(kDocumentAlgebraWork);  // the document's requests share it
  std::string done;  // the processed document before the scan position
  TextAhead ahead(document);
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
    RequireMarkPosition(done.size() + q + 2);
    if (done.size() + q + 1 == 3) ahead.InsertChar(q++, notation::kEmptyFormula[0]);
    ahead[q + 1] = '%';
    ahead.MoveFrontTo(done, p + 2);
    AnswerFormula(engine, ahead.TakeFront(q - p - 2));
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
